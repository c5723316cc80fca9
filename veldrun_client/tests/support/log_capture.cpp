/*
 * Routes Qt's single message handler to the innermost live capture; an outer one gets nothing
 * until the inner one ends, so captures must end in reverse order of creation.
 */
#include "veldrun_client/tests/support/log_capture.h"

namespace veldrun::testing {

namespace {
LogCapture* active = nullptr;
} // namespace

LogCapture::LogCapture() : outer_(active)
{
    active = this;
    previous_ = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous_);
    active = outer_;
}

bool LogCapture::contains(const QString& text) const
{
    return count(text) > 0;
}

int LogCapture::count(const QString& text) const
{
    int n = 0;
    for (const QString& line : lines_) {
        n += line.contains(text) ? 1 : 0;
    }
    return n;
}

void LogCapture::handler(QtMsgType /*type*/, const QMessageLogContext& context, const QString& message)
{
    if (active != nullptr) {
        // The category comes first, so contains() and count() can match on it too; a null category
        // leaves just the space.
        active->lines_.append(QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') +
                              message);
    }
}

} // namespace veldrun::testing
