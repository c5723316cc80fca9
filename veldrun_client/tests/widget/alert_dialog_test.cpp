// A question's answers: side by side while the row holds them, else one
// under the other, never cut, in every family and window.
#include "veldrun_client/src/widget/alert_dialog.h"

#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/src/widget/button_row.h"
#include "veldrun_client/tests/support/clipped_texts.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

// Puts the dialogs over a bare label page and sets the window back to 393 by 852 afterwards.
class AlertDialogTest : public testing::PageFixture {
protected:
    static inline const QString kPage = QStringLiteral("/alert-dialog-page");

    std::vector<toolkit::Router::Route> standInRoutes() const override
    {
        return {{kPage, [](const toolkit::RouteMatch&) -> QWidget* { return new QLabel(QStringLiteral("page")); }}};
    }
    void TearDown() override
    {
        // An ASSERT that returns early can leave the window 1200 wide, so the size is set back
        // here and not at the end of the test. The null check covers a setup that made no window.
        if (app != nullptr) {
            app->resize(393, 852);
            QApplication::processEvents();
        }
        PageFixture::TearDown();
    }
};

TEST_F(AlertDialogTest, AnswersStackWhenTheRowWouldCutALabel)
{
    QWidget* page = push(kPage);
    ASSERT_NE(page, nullptr);
    const QString shortQuiet = QStringLiteral("No");
    const QString shortMain = QStringLiteral("Yes");
    const QString longQuiet = QStringLiteral("Keep everything as it is");
    const QString longMain = QStringLiteral("Throw it all away now");
    // In the plain style the same long pair stacks at 393 and fits side by side at 1200, so the
    // width decides. The choice style stacks it even at 1200, so the expected layout is written
    // out for each case.
    const struct {
        const char* name;
        AlertDialog::Style style;
        int window;
        bool longLabels;
        bool stacked;
    } cases[] = {
        {"plain, short labels", AlertDialog::plain(), 393, false, false},
        {"plain, long labels, narrow", AlertDialog::plain(), 393, true, true},
        {"plain, long labels, wide", AlertDialog::plain(), 1200, true, false},
        {"arena, short labels", AlertDialog::arena(), 1200, false, false},
        {"arena, long labels, narrow", AlertDialog::arena(), 393, true, true},
        {"choice, long labels", AlertDialog::choice(), 1200, true, true},
        {"light, short labels", AlertDialog::light(), 393, false, false},
        {"light, long labels", AlertDialog::light(), 393, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resized before the dialog is built, so it is laid out for the case's width from the
        // start.
        app->resize(c.window, 852);
        settleLayout(page);
        auto* dialog = new AlertDialog(context(), &S::prompt, &S::confirmCloseTicket, c.style);
        AppButton* quiet = dialog->addButton(nullptr, QStringLiteral("quiet"));
        AppButton* main = dialog->addButton(nullptr, QStringLiteral("main"), std::nullopt, AlertDialog::Role::main);
        // Texts are set by hand and before opening, so their lengths do not hang on a translation
        // and the dialog opens with its final labels.
        quiet->setPlainText(c.longLabels ? longQuiet : shortQuiet);
        main->setPlainText(c.longLabels ? longMain : shortMain);
        const QPointer<toolkit::OverlayDialog> shown = AlertDialog::open(context(), dialog, page);
        ASSERT_FALSE(shown.isNull());
        settleLayout(main);

        auto* row = dialog->findChild<ButtonRow*>(QStringLiteral("alertButtons"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->isStacked(), c.stacked);
        // Both boxes are mapped to the dialog, so they can be compared with each other and with
        // the dialog's own rectangle.
        const QRect quietBox(quiet->mapTo(dialog, QPoint(0, 0)), quiet->size());
        const QRect mainBox(main->mapTo(dialog, QPoint(0, 0)), main->size());
        if (c.stacked) {
            // First on top, both ending where the row ends.
            EXPECT_LE(quietBox.bottom(), mainBox.top());
            EXPECT_EQ(quietBox.right(), mainBox.right());
        } else {
            // right() is left + width - 1: a box at 0 that is 100 wide ends at 99, and a neighbour
            // starting at 100 passes.
            EXPECT_LE(quietBox.right(), mainBox.left());
            EXPECT_EQ(quietBox.center().y(), mainBox.center().y());
        }
        // As high as what it holds at its width: no room kept for a stack
        // the row does not need.
        EXPECT_EQ(dialog->height(), dialog->heightForWidth(dialog->width()));
        // Inside the card, on screen, labels whole.
        EXPECT_TRUE(dialog->rect().contains(quietBox) && dialog->rect().contains(mainBox));
        // The search covers the whole dialog frame, so a cut title or prompt fails the case as
        // well as a cut answer.
        const auto cut = testing::clippedTexts(*app, shown->frame());
        EXPECT_TRUE(cut.empty()) << testing::describe(cut).toStdString();
        // Closed and settled here so that the next case's resize does not act on this dialog too.
        shown->close();
        settleLayout(page);
    }
}

} // namespace
} // namespace veldrun
