/*
 * Checks how often a markdown report view renders text that arrives in growing pieces, and that
 * its links and images reach nothing outside. Time comes from a manual clock handed to the view,
 * so the interval passes only when a test advances it. The render counter shows when work
 * happened, and the plain text shows which piece won.
 */
#include "veldrun_client/src/widget/markdown_report_view.h"

#include "toolkit/src/page_clock.h"

#include <QSignalSpy>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <chrono>

namespace veldrun {
namespace {

using namespace std::chrono_literals;

TEST(MarkdownReportViewTest, PiecesRenderAtMostOncePerInterval)
{
    toolkit::ManualPageClock clock;
    MarkdownReportView view(clock);
    view.setReport(QStringLiteral("# Title"));
    EXPECT_EQ(view.renderCount(), 1) << "the first piece shows at once";
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Title")));

    view.setReport(QStringLiteral("# Title\n\nOne"));
    view.setReport(QStringLiteral("# Title\n\nOne two"));
    // Both pieces came inside the interval, so neither is rendered yet; the first of them is
    // dropped unseen.
    EXPECT_EQ(view.renderCount(), 1);
    clock.advance(10ms);
    EXPECT_EQ(view.renderCount(), 1);
    // 10 ms was too early and 30 ms in total is enough, so the interval ends somewhere between the
    // two.
    clock.advance(20ms);
    EXPECT_EQ(view.renderCount(), 2) << "the latest text once the interval is over";
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("One two")));

    clock.advance(100ms);
    EXPECT_EQ(view.renderCount(), 2) << "nothing new, no render";
    view.setReport(QStringLiteral("**bold** and [a link](https://example.invalid/x)"));
    // The interval ran out during the idle 100 ms, so this piece renders at once, like the first.
    EXPECT_EQ(view.renderCount(), 3);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("bold and a link"));
}

TEST(MarkdownReportViewTest, LinksAndOutsideResourcesStayInert)
{
    toolkit::ManualPageClock clock;
    MarkdownReportView view(clock);
    EXPECT_FALSE(view.openLinks());
    EXPECT_FALSE(view.openExternalLinks());
    view.setReport(QStringLiteral("![x](https://example.invalid/a.png) ![y](file:///etc/hostname)"));
    // An invalid variant means no image data; a web address and a local file are refused alike.
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("https://example.invalid/a.png")))
                     .isValid());
    EXPECT_FALSE(
        view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).isValid());
}

} // namespace
} // namespace veldrun
