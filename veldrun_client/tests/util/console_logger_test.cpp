/*
 * Checks what log text reaches the output and when none does. ConsoleLogger takes an on/off flag
 * and a writer callback, so the tests collect its output instead of printing it. LogPrintImpl is
 * tested through a chart object whose debug text must not even be built while debugging is off.
 */
#include "veldrun_client/src/util/console_logger.h"

#include <gtest/gtest.h>

namespace veldrun {
namespace {

TEST(ConsoleLogger, FramesEachEventInABox)
{
    QStringList written;
    ConsoleLogger logger(true, [&written](const QString& text) { written << text; });
    logger.w(QStringLiteral("getModelList error: bad\nsecond line"));
    ASSERT_EQ(written.size(), 1);
    // trimmed() drops any newline around the box, which split() would turn into extra empty
    // entries.
    const QStringList lines = written.front().trimmed().split(QLatin1Char('\n'));
    // Two borders, the level line, one line below it and the two message lines.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.front().size(), ConsoleLogger::kLineLength);
    EXPECT_EQ(lines.back().size(), ConsoleLogger::kLineLength);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("│ WARNING ")));
    EXPECT_EQ(lines[3], QStringLiteral("│ getModelList error: bad"));
    EXPECT_EQ(lines[4], QStringLiteral("│ second line"));
}

TEST(ConsoleLogger, ReleaseBuildPrintsNothing)
{
    int writes = 0;
    ConsoleLogger logger(false, [&writes](const QString&) { ++writes; });
    logger.e(QStringLiteral("x"));
    logger.d(QStringLiteral("y"));
    EXPECT_EQ(writes, 0);
}

} // namespace
} // namespace veldrun

#include "lumo_kline/src/utils/logger/kline_log.h"
#include "veldrun_client/src/util/log_print_impl.h"

#include <memory>

namespace veldrun {
namespace {

struct ChartPart : lumo_kline::KlineLog {
    explicit ChartPart(std::shared_ptr<lumo_kline::ILogger> logger) : KlineLog(std::move(logger)) {}
};

TEST(LogPrintImpl, ChartsBuildNoDebugMessages)
{
    const ChartPart part(std::make_shared<LogPrintImpl>());
    EXPECT_FALSE(part.isDebug());
    bool built = false;
    // logd() takes a function, so the flag reveals whether the text was built.
    part.logd([&built] {
        built = true;
        return QStringLiteral("candles");
    });
    EXPECT_FALSE(built);
}

} // namespace
} // namespace veldrun
