/*
 * Runs the AI report dialog against a service double and checks what the reader sees while the
 * answer streams in, after it ends, when it fails and once the dialog is closed. A test scripts
 * the double's pieces, pause or fault before opening the dialog, since opening sends the request.
 * The stream arrives in real time, so the tests poll the provider's state for it, while rendering
 * and scrolling run on hand-driven time that settleScroll moves. Checks on rendered text therefore
 * follow a wait and then a settleScroll.
 */
#include "veldrun_client/src/widget/ai_report_dialog.h"

#include "testing/test_main/manual_animation_driver.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/widget/markdown_report_view.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <chrono>

namespace veldrun {
namespace {

using namespace std::chrono_literals;
using service_double::Fault;

const QString kChatPath = QStringLiteral("/api/v1/app/llm/chat");

// A report piece long enough to need scrolling.
QByteArray longPiece(const char* word)
{
    QByteArray piece;
    for (int i = 0; i < 80; ++i) {
        piece += QByteArray(word) + " line " + QByteArray::number(i) + "\n\n";
    }
    return piece;
}

class AIReportDialogTest : public testing::PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        code_ = double_.state().stockCodes().front();
        time_ = std::make_unique<testing::ManualAnimationDriver>();
    }
    void TearDown() override
    {
        PageFixture::TearDown();
        time_.reset();
    }

    AIReportDialog* open(LLMTaskType type = LLMTaskType::perspective, QString code = {})
    {
        // A null code stands for the default stock. An empty but non-null one, such as
        // QString(""), passes through unchanged, which is how a test asks for no stock; isEmpty()
        // here would turn it into code_.
        AIReportDialog::open(context(), QStringLiteral("AI report"), type, code.isNull() ? code_ : code,
                             QColor(0xFF2196F3u), currentPage());
        QCoreApplication::processEvents();
        return dialog();
    }
    AIReportDialog* dialog() const { return find<AIReportDialog>(QStringLiteral("aiReportDialog")); }
    const LLMState& llm() { return root_->read(llmProvider); }
    // Waits for the report to hold more than `length` characters.
    bool waitLonger(qsizetype length)
    {
        return waitUntil([&] { return root_->contains(llmProvider) && llm().content.size() > length; }, 5000);
    }
    bool waitDone()
    {
        // Also true once a stream has failed, since loading ends then too. A provider that does
        // not exist yet counts as not done.
        return waitUntil([&] { return root_->contains(llmProvider) && !llm().isLoading; }, 5000);
    }
    // Lets the text render and the glide run to its end; twice, since on a
    // slow machine a piece may land in two reads, the second while the
    // first one's glide runs.
    void settleScroll()
    {
        for (int round = 0; round < 2; ++round) {
            // The text has to be rendered before there is a new end to glide to, so the render
            // interval goes first and the full scroll duration last.
            clock->advance(MarkdownReportView::kRenderInterval);
            time_->advanceBy(0);
            time_->advanceBy(AIReportDialog::kScrollDurationMs);
        }
    }
    static QScrollBar* bar(AIReportDialog* d) { return d->reportScroll()->verticalScrollBar(); }

    QString code_;
    std::unique_ptr<testing::ManualAnimationDriver> time_;
};

TEST_F(AIReportDialogTest, TheReportGrowsPieceByPieceAndStaysScrolledToItsEnd)
{
    double_.state().setAiPieces({longPiece("alpha"), longPiece("beta"), longPiece("gamma")});
    double_.state().setAiPause(400);
    AIReportDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("aiReportTitle"))->text(), "AI report");
    EXPECT_EQ(d->width(), app->width()) << "as wide as the window";
    ASSERT_TRUE(double_.waitForRequests(kChatPath));
    const auto request = double_.requestsTo(kChatPath).front();
    EXPECT_EQ(request.queryValue(QStringLiteral("task_type")), "perspective");
    EXPECT_EQ(request.queryValue(QStringLiteral("ts_code")), code_);

    ASSERT_TRUE(llm().isLoading);
    EXPECT_TRUE(d->loadingSection()->isVisible()) << "nothing has arrived yet";
    EXPECT_EQ(d->reportView()->report(), AIReportDialog::kCursorMark);

    qsizetype length = 0;
    for (const char* word : {"alpha", "beta", "gamma"}) {
        SCOPED_TRACE(word);
        // Each turn waits for more text than the last one saw. With whole pieces the limits are 0,
        // then 1190 for alpha (10 lines of 14 characters and 70 of 15), then 2300 with beta's 1110
        // added.
        ASSERT_TRUE(waitLonger(length));
        length = llm().content.size();
        if (std::string_view(word) == "beta") {
            // The beta text has arrived but is not rendered yet, so the settle below has to bring
            // the view back from the top.
            bar(d)->setValue(0); // the reader scrolled back up
        }
        settleScroll();
        EXPECT_FALSE(d->loadingSection()->isVisible());
        EXPECT_TRUE(d->reportView()->toPlainText().contains(QStringLiteral("%1 line 79").arg(word)));
        // After gamma the stream may already have ended, so the mark is expected only while
        // loading.
        if (llm().isLoading) {
            EXPECT_TRUE(d->reportView()->renderedReport().endsWith(AIReportDialog::kCursorMark));
        }
        // Without this, a report too short to scroll would pass the next check with 0 equal to 0.
        EXPECT_GT(bar(d)->maximum(), 0);
        EXPECT_EQ(bar(d)->value(), bar(d)->maximum()) << "scrolled to the end";
    }
    ASSERT_TRUE(waitDone());
    settleScroll();
    EXPECT_EQ(d->reportView()->renderedReport(), llm().content) << "no cursor mark once written";
    EXPECT_FALSE(d->errorLabel()->isVisible());
}

// 中 is E4 B8 AD in UTF-8 and 文 is E6 96 87. The first piece stops after B8, so decoding each piece
// on its own would give replacement characters; the leftover bytes have to wait for the AD that
// opens the second piece.
TEST_F(AIReportDialogTest, ACharacterSplitAcrossPiecesShowsWhole)
{
    // "中文" with the first character's bytes split over two pieces.
    double_.state().setAiPieces({"\xe4\xb8", "\xad\xe6\x96\x87"});
    AIReportDialog* d = open(LLMTaskType::watchlist, QString(""));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(double_.waitForRequests(kChatPath));
    EXPECT_EQ(double_.requestsTo(kChatPath).front().queryValue(QStringLiteral("ts_code")), "")
        << "the watchlist scan names no stock";
    ASSERT_TRUE(waitDone());
    settleScroll();
    EXPECT_EQ(d->reportView()->toPlainText(), QStringLiteral("中文"));
}

TEST_F(AIReportDialogTest, AFailedStreamShowsTheRedErrorLineAndNoReport)
{
    double_.addFault("GET", kChatPath, Fault::withStatus(500, "model offline"));
    AIReportDialog* d = open();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(waitDone());
    settleScroll();
    EXPECT_FALSE(d->loadingSection()->isVisible());
    EXPECT_TRUE(d->reportView()->toPlainText().isEmpty());
    ASSERT_TRUE(d->errorLabel()->isVisible());
    EXPECT_EQ(d->errorLabel()->text(), "Analysis Exception: Connection failed:model offline");
    EXPECT_EQ(d->errorLabel()->palette().color(QPalette::WindowText), QColor(0xFFF44336u));
}

TEST_F(AIReportDialogTest, ALinkInTheReportOpensNothing)
{
    double_.state().setAiPieces({"[open me](https://example.invalid/x)"});
    AIReportDialog* d = open();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(waitDone());
    settleScroll();
    MarkdownReportView* view = d->reportView();
    ASSERT_EQ(view->toPlainText(), "open me");
    QTextCursor cursor(view->document()->firstBlock());
    cursor.setPosition(2);
    // cursorRect gives viewport coordinates, which is why the click goes to the viewport. Position
    // 2 lies inside "open me", between the p and the e.
    const QPoint onLink = view->cursorRect(cursor).center();
    // Proves the point is on the link; a click beside it would pass the checks below without
    // testing anything.
    ASSERT_FALSE(view->anchorAt(onLink).isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLink);
    QCoreApplication::processEvents();
    EXPECT_TRUE(feedback->opened.empty());
    EXPECT_TRUE(view->source().isEmpty());
    EXPECT_EQ(view->toPlainText(), "open me");
}

TEST_F(AIReportDialogTest, ClosingMidStreamStopsItAndReopeningStartsEmpty)
{
    double_.state().setAiPieces({"one ", "two ", "three ", "four"});
    double_.state().setAiPause(150);
    AIReportDialog* d = open();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(waitLonger(0));
    const QPointer<MarkdownReportView> view(d->reportView());
    ASSERT_TRUE(click(d->closeButton()));
    // The QPointer turns null when the view is destroyed, so this waits for the real deletion and
    // the provider's release, not just for the dialog to leave the screen.
    ASSERT_TRUE(waitUntil([&] { return view.isNull() && !root_->contains(llmProvider); }, 2000))
        << "the dialog goes and the report is released";
    EXPECT_EQ(context().overlay().dialogCount(), 0);

    double_.state().setAiPieces({"fresh"});
    double_.state().setAiPause(300);
    AIReportDialog* again = open();
    ASSERT_NE(again, nullptr);
    // Either is right, depending on whether loading has begun; the pause holds the new text back
    // meanwhile.
    EXPECT_TRUE(again->reportView()->report().isEmpty() || again->reportView()->report() == AIReportDialog::kCursorMark)
        << "nothing of the closed report";
    ASSERT_TRUE(waitDone());
    settleScroll();
    EXPECT_EQ(again->reportView()->toPlainText(), "fresh");

    ASSERT_TRUE(click(again->doneButton()));
    EXPECT_TRUE(waitUntil([&] { return context().overlay().dialogCount() == 0; }, 2000));
}

// Esc, Alt+Left and the Back key close the dialog and only the dialog: the
// page under it stays. So they do once a click has put the keyboard in the
// report's text.
TEST_F(AIReportDialogTest, TheBackKeysCloseItOverItsPage)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Esc", Qt::Key_Escape, Qt::NoModifier},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier},
        {"Back", Qt::Key_Back, Qt::NoModifier},
    };
    double_.state().setAiPieces({"one"});
    const QString location = AppLocations::stockDetail(code_);
    QWidget* page = push(location);
    ASSERT_NE(page, nullptr);
    for (const auto& key : keys) {
        for (const bool clickedText : {false, true}) {
            SCOPED_TRACE(std::string(key.name) + (clickedText ? " after a click on the text" : ""));
            AIReportDialog::open(context(), QStringLiteral("AI report"), LLMTaskType::perspective, code_,
                                 QColor(0xFF2196F3u), page);
            QCoreApplication::processEvents();
            AIReportDialog* shown = dialog();
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(waitDone());
            settleLayout(shown);
            // Qt reports a focus widget only while a window of the application is active, and the
            // focus check below relies on that.
            QApplication::setActiveWindow(app.get());
            if (clickedText) {
                MarkdownReportView* text = shown->reportView();
                ASSERT_TRUE(clickAt(text->viewport(), QPoint(4, 4)));
                ASSERT_EQ(QApplication::focusWidget(), text);
            }
            // Sent to the window and not to a widget, so the key takes the normal route through
            // whichever widget has the focus.
            QTest::keyClick(app->windowHandle(), key.key, key.modifiers);
            EXPECT_TRUE(waitUntil([&] { return context().overlay().dialogCount() == 0; }, 2000));
            EXPECT_EQ(router().location(), location);
            // The overlay's count can reach zero before the widget is deleted, and the next turn's
            // lookup by name must not find the old dialog.
            ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }, 2000));
        }
    }
}

} // namespace
} // namespace veldrun
