/*
 * Points CacheUtil at a settings file in the test's own temporary folder, and searches the files
 * below a folder for given bytes.
 */
#include "veldrun_client/tests/support/preferences_fixture.h"

#include <QDirIterator>
#include <QFile>

#include <qcoro/qcorotask.h>

namespace veldrun::testing {

void PreferencesFixture::SetUp()
{
    // A failed ASSERT_TRUE returns from here, so no store is opened without a folder.
    ASSERT_TRUE(dir_.isValid());
    reopen();
}

void PreferencesFixture::reopen()
{
    QCoro::waitFor(CacheUtil::init({settingsPath(), secrets_}));
}

QString PreferencesFixture::settingsPath() const
{
    return dir_.filePath(QStringLiteral("preferences.ini"));
}

bool PreferencesFixture::anyFileContains(const QByteArray& bytes) const
{
    return filesContain(dir_.path(), bytes);
}

bool filesContain(const QString& root, const QByteArray& bytes)
{
    // QDir::Files alone would pass over hidden files.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes)) {
            return true;
        }
    }
    return false;
}

} // namespace veldrun::testing
