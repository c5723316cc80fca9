// Failures that only a log can show.
#include "toolkit/src/guard.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <stdexcept>

namespace toolkit {
namespace {

// Global because a Qt message handler is a plain function and cannot capture a local list.
QStringList logged;

void collect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    logged << QString::fromLatin1(context.category) + QLatin1Char(' ') + text;
}

TEST(GuardTest, DroppedFailuresAreLogged)
{
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const bool finished = guard([] { throw std::runtime_error("no scope"); }, Dropped{"reloading the user"});
    // Put back before the checks, so that a failing one cannot leave the collector installed.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(finished);
    // The category comes from collect(), the words from Dropped, the end from the exception.
    EXPECT_EQ(logged, QStringList{QStringLiteral("toolkit.dropped reloading the user failed: no scope")});
}

} // namespace
} // namespace toolkit
