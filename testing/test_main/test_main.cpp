// Test entry point shared by every test binary: a QApplication on the
// offscreen platform (so widgets and painting work headless), then GoogleTest.
// A Qt warning or critical message during a test fails that test unless the
// test expects it (ExpectQtWarning).
#include "testing/test_main/expect_qt_warning.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

namespace veldrun::testing {

// Holds the handler and the list of live expectations for the whole process. Qt may call the
// handler from any thread, so the list and the counters are touched only under the mutex.
class QtMessageGuard {
public:
    // Must run only once. A second call would store handle itself as the previous handler, and
    // passing a message on would then recurse without end.
    static void install() { previous() = qInstallMessageHandler(&QtMessageGuard::handle); }

    static void add(ExpectQtWarning* expectation)
    {
        const std::lock_guard lock(mutex());
        expectations().push_back(expectation);
    }

    // Matching runs under the same lock, so once this returns no thread can still reach the
    // expectation, and it may be destroyed.
    static void remove(ExpectQtWarning* expectation)
    {
        const std::lock_guard lock(mutex());
        auto& list = expectations();
        list.erase(std::remove(list.begin(), list.end(), expectation), list.end());
    }

    static int count(const ExpectQtWarning& expectation)
    {
        const std::lock_guard lock(mutex());
        return expectation.count_;
    }

private:
    // The order matters: expectations come before platform noise, so a test can also expect one of
    // the noise texts. Debug, info and fatal messages go straight to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type != QtWarningMsg && type != QtCriticalMsg) {
            previous()(type, context, message);
            return;
        }
        if (expected(message)) {
            return;
        }
        if (platformNoise(message)) {
            // Passed on as a debug message, so it can still be seen but fails nothing.
            previous()(QtDebugMsg, context, message);
            return;
        }
        const char* kind = type == QtWarningMsg ? "warning" : "critical message";
        // Qt calls the category "default" when the code named none, so only other names are worth
        // printing.
        const bool named = context.category != nullptr && qstrcmp(context.category, "default") != 0;
        // Qt leaves the file out of the context in builds without message locations.
        const QString where = context.file != nullptr
            ? QStringLiteral(" at %1:%2").arg(QString::fromUtf8(context.file)).arg(context.line)
            : QString();
        // Gives text such as "Unexpected Qt warning [qt.network] at a.cpp:12: message". The single
        // arg call with several values fills all places in one pass, so a "%1" inside the message
        // stays as it is.
        const std::string text = QStringLiteral("Unexpected Qt %1%2%3: %4")
                                     .arg(QLatin1String(kind),
                                          named ? QStringLiteral(" [%1]").arg(QLatin1String(context.category))
                                                : QString(),
                                          where, message)
                                     .toStdString();
        // Outside a running test there is none to blame, so the message only goes to stderr.
        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
            ADD_FAILURE() << text
                          << "\n(a test that expects it says so with ExpectQtWarning, "
                             "testing/test_main/expect_qt_warning.h)";
            return;
        }
        std::fprintf(stderr, "Qt %s outside any test: %s\n", kind, qPrintable(message));
        std::fflush(stderr);
    }

    // Said by the headless platform, the environment or Qt's own threads,
    // not by the code under test.
    static bool platformNoise(const QString& message)
    {
        static const char* const texts[] = {
            "This plugin does not support propagateSizeHints()",
            "QStandardPaths: XDG_RUNTIME_DIR not set",
            // A reply aborted while its failure is still on its way from
            // Qt's network thread: Qt drops the late failure and says so.
            "QNetworkReplyImplPrivate::error: Internal problem, this method must only be called once.",
        };
        return std::any_of(std::begin(texts), std::end(texts),
                           [&](const char* text) { return message.contains(QLatin1String(text)); });
    }

    static bool expected(const QString& message)
    {
        const std::lock_guard lock(mutex());
        auto& list = expectations();
        // The innermost expectation takes the message.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            // Only one expectation counts a message, so of two nested ones with the same text the
            // outer still needs a message of its own.
            if (message.contains((*it)->text_)) {
                ++(*it)->count_;
                return true;
            }
        }
        return false;
    }

    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<ExpectQtWarning*>& expectations()
    {
        // Pointers only: each expectation lives in its test's scope and takes itself off the list
        // when destroyed.
        static std::vector<ExpectQtWarning*> list;
        return list;
    }
};

ExpectQtWarning::ExpectQtWarning(QString text) : text_(std::move(text))
{
    QtMessageGuard::add(this);
}

ExpectQtWarning::~ExpectQtWarning()
{
    // Leaves the list first, so count_ can no longer change and is read without the lock.
    QtMessageGuard::remove(this);
    if (count_ == 0) {
        ADD_FAILURE() << "Expected a Qt warning containing \"" << text_.toStdString() << "\"; none came";
    }
}

int ExpectQtWarning::count() const
{
    return QtMessageGuard::count(*this);
}

} // namespace veldrun::testing

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        // Has to be set before the QApplication is built, which reads it. A platform already
        // chosen in the environment is kept.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Installed before the QApplication so that messages from its start-up pass through the guard
    // too.
    veldrun::testing::QtMessageGuard::install();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
