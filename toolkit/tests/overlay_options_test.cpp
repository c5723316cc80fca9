/*
 * Exercises the options a dialog is shown with: what may close it, how its mask is painted, which
 * page owns it, and where a popup lands next to its anchor. Clicks and keys go to a real window,
 * and a close is read from the dialog's finished signal. The router shares that window with the
 * overlay, so its location tells whether a key got through to the page, and its navigation hides,
 * shows or closes the dialogs a page owns. A closed dialog is deleted at a moment of its own, so a
 * test that may outlive one holds it in a QPointer.
 */
#include "testing/test_main/wait_until.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/tests/support/shell_window.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTextBrowser>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace overlay_options_test {

using toolkit::OverlayDialog;
using toolkit::OverlayService;

// The fixed size is what lets the popup test name exact frame rectangles.
QWidget* boxContent(int width, int height)
{
    auto* content = new QWidget;
    content->setFixedSize(width, height);
    return content;
}

class OverlayOptionsTest : public toolkit_test::ShellWindow {
protected:
    // The click goes to the window and not to a chosen widget, so whatever lies on top at that
    // point receives it.
    void clickAt(QPoint pos) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pos); }
};

// Each case opens a dialog of its own, sends one key and expects one finished signal or none.
TEST_F(OverlayOptionsTest, BackKeysCloseOnlyADialogThatAsksForIt)
{
    struct Case {
        const char* name;
        // Varied to show that it has no say over keys: Esc closes the dialog with this off, and
        // does not when this is on but backKeyCloses is off.
        bool maskClickCloses;
        bool backKeyCloses;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
        // The dialog refuses to close (a save is running).
        bool refuses = false;
    };
    const Case cases[] = {
        {"esc, dismissible", true, true, Qt::Key_Escape, {}, true},
        {"back key, dismissible", true, true, Qt::Key_Back, {}, true},
        {"alt+left, dismissible", true, true, Qt::Key_Left, Qt::AltModifier, true},
        // A dialog a click beside it may not close still closes on the back key.
        {"esc, mask does not close", false, true, Qt::Key_Escape, {}, true},
        {"esc, neither closes", false, false, Qt::Key_Escape, {}, false},
        {"esc, default options", true, false, Qt::Key_Escape, {}, false},
        {"other key", true, true, Qt::Key_A, {}, false},
        {"esc, refusing to close", true, true, Qt::Key_Escape, {}, false, true},
        {"back key, refusing to close", true, true, Qt::Key_Back, {}, false, true},
        {"alt+left, refusing to close", true, true, Qt::Key_Left, Qt::AltModifier, false, true},
    };
    router->push(QStringLiteral("/a/1")); // a back key that got through would pop it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* content = boxContent(200, 200);
        auto* inner = new QPushButton(QStringLiteral("inside"), content);
        OverlayService::DialogOptions options;
        options.maskClickCloses = c.maskClickCloses;
        options.backKeyCloses = c.backKeyCloses;
        // Captured by value, so the callback does not depend on the loop's variables for as long
        // as the dialog keeps it.
        options.refusesClose = [refuses = c.refuses] { return refuses; };
        // A closed dialog may already be deleted when the key click returns.
        const QPointer<OverlayDialog> dialog = overlay->showDialog(content, options);
        QSignalSpy finished(dialog.data(), &OverlayDialog::finished);
        const QString before = router->location();

        if (c.key == Qt::Key_Escape) {
            inner->setFocus(); // Esc from inside the content; buttons take arrows themselves
        }
        QTest::keyClick(window->windowHandle(), c.key, c.modifiers);
        EXPECT_EQ(finished.count(), c.closes ? 1 : 0);
        // The key never reaches the page below.
        EXPECT_EQ(router->location(), before);
        // Cases that leave the dialog open have to clear it away, or the next key would meet two
        // dialogs. close() works here even while refusesClose answers true.
        if (dialog) {
            dialog->close();
        }
    }
}

// Alt+Left and the back key close the dialog wherever its keyboard is, even
// in a widget that takes Left for its own arrows; the widget keeps its state.
TEST_F(OverlayOptionsTest, BackKeysCloseItWhateverWidgetHoldsTheKeyboard)
{
    // The scroll area and the slider are set to 50 and not left at 0, from where a Left key could
    // not move them and a key they wrongly took would go unnoticed.
    const struct {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
    } holders[] = {
        {"a scroll area", [](QWidget* parent) -> QWidget* {
             auto* area = new QScrollArea(parent);
             area->setWidget(boxContent(600, 600));
             area->horizontalScrollBar()->setValue(50);
             return area;
         }},
        {"a slider", [](QWidget* parent) -> QWidget* {
             auto* slider = new QSlider(Qt::Horizontal, parent);
             slider->setValue(50);
             return slider;
         }},
        {"a text view", [](QWidget* parent) -> QWidget* {
             auto* text = new QTextBrowser(parent);
             text->setPlainText(QStringLiteral("report"));
             return text;
         }},
    };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"alt+left", Qt::Key_Left, Qt::AltModifier}, {"back key", Qt::Key_Back, {}}};
    router->push(QStringLiteral("/a/1")); // a back key that got through would pop it
    for (const auto& holder : holders) {
        for (const auto& key : keys) {
            SCOPED_TRACE(std::string(holder.name) + ", " + key.name);
            auto* content = boxContent(200, 200);
            QWidget* inner = holder.make(content);
            inner->setGeometry(0, 0, 200, 200);
            inner->setFocusPolicy(Qt::StrongFocus);
            OverlayService::DialogOptions options;
            options.backKeyCloses = true;
            const QPointer<OverlayDialog> dialog = overlay->showDialog(content, options);
            QSignalSpy finished(dialog.data(), &OverlayDialog::finished);
            const QString before = router->location();
            inner->setFocus();
            // The key goes to whatever has the focus, so without this wait the case could end up
            // testing some other widget.
            ASSERT_TRUE(veldrun::testing::waitUntil([&] { return inner->hasFocus(); }));
            // Cast before the key is sent. Afterwards the values are read only if the dialog is
            // still there, since its content may have been deleted with it.
            const auto* area = qobject_cast<QScrollArea*>(inner);
            const auto* slider = qobject_cast<QSlider*>(inner);

            QTest::keyClick(window->windowHandle(), key.key, key.modifiers);
            EXPECT_EQ(finished.count(), 1);
            EXPECT_EQ(router->location(), before);
            if (dialog && area != nullptr) {
                EXPECT_EQ(area->horizontalScrollBar()->value(), 50);
            }
            if (dialog && slider != nullptr) {
                EXPECT_EQ(slider->value(), 50);
            }
            if (dialog) {
                dialog->close();
            }
        }
    }
}

TEST_F(OverlayOptionsTest, MaskClickClosesUnlessSwitchedOff)
{
    OverlayService::DialogOptions keep;
    keep.maskClickCloses = false;
    OverlayDialog* dialog = overlay->showDialog(boxContent(100, 100), keep);
    QSignalSpy finished(dialog, &OverlayDialog::finished);
    // The corner at (5, 5) is well outside the centred 100 by 100 frame, so the click lands on the
    // mask.
    clickAt(QPoint(5, 5));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(overlay->dialogCount(), 1);
    dialog->close();

    // Nor while it refuses to close; the code still closes it.
    bool refuses = true;
    OverlayService::DialogOptions busy;
    // Captured by reference, so changing the flag changes the answer for a dialog that is already
    // open. This proves the callback is asked at each click and not once when the dialog is shown.
    busy.refusesClose = [&refuses] { return refuses; };
    dialog = overlay->showDialog(boxContent(100, 100), busy);
    QSignalSpy refused(dialog, &OverlayDialog::finished);
    clickAt(QPoint(5, 5));
    EXPECT_EQ(refused.count(), 0);
    refuses = false;
    clickAt(QPoint(5, 5));
    EXPECT_EQ(refused.count(), 1);

    dialog = overlay->showDialog(boxContent(100, 100), busy);
    // Switched on after the dialog is shown: refusing holds back the user's ways of closing, while
    // close() goes through without regard to it.
    refuses = true;
    QSignalSpy closedByCode(dialog, &OverlayDialog::finished);
    dialog->close();
    EXPECT_EQ(closedByCode.count(), 1);

    // With default options a click on the mask closes the dialog, so maskClickCloses has to be
    // switched off to keep it open.
    dialog = overlay->showDialog(boxContent(100, 100), {});
    QSignalSpy closed(dialog, &OverlayDialog::finished);
    clickAt(QPoint(5, 5));
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(OverlayOptionsTest, MaskColourAndOpacity)
{
    // Default: black at 46 %.
    OverlayDialog* dialog = overlay->showDialog(boxContent(100, 100), {});
    // 0.46 * 255 = 117.3, which gives an alpha of 117.
    EXPECT_EQ(dialog->maskColor(), QColor(0, 0, 0, 117));
    EXPECT_FALSE(overlay->coversWindow());
    dialog->close();

    OverlayService::DialogOptions tinted;
    tinted.maskColor = QColor(255, 0, 0);
    tinted.maskOpacity = 0.2;
    // 0.2 * 255 = 51: the opacity becomes the alpha of the colour given.
    EXPECT_EQ(overlay->showDialog(boxContent(100, 100), tinted)->maskColor(), QColor(255, 0, 0, 51));

    // An opaque mask is painted as given and hides the whole window.
    OverlayService::DialogOptions opaque;
    opaque.maskColor = QColor(0, 0, 255);
    opaque.maskOpacity = 7.0; // clamped
    overlay->showDialog(boxContent(100, 100), opaque);
    // 7.0 is cut down to 1, so the mask lets nothing through and the window counts as covered,
    // unlike with the default mask above.
    EXPECT_TRUE(overlay->coversWindow());
    // The tinted dialog is still open underneath, yet the pixel is pure blue because nothing
    // shines through the mask on top.
    EXPECT_EQ(window->grab().toImage().pixelColor(5, 5), QColor(0, 0, 255));
}

TEST_F(OverlayOptionsTest, OwnedDialogHidesWhileItsPageIsCoveredAndClosesWithIt)
{
    router->push(QStringLiteral("/a/1"));
    QWidget* owner = current();
    ASSERT_EQ(owner->objectName(), "/a/1");
    OverlayService::DialogOptions options;
    // The owner ties the dialog to that page: it is seen only while the page is, and it ends when
    // the page does.
    options.owner = owner;
    QPointer<OverlayDialog> dialog = overlay->showDialog(boxContent(100, 100), options);
    QSignalSpy finished(dialog.data(), &OverlayDialog::finished);
    EXPECT_TRUE(dialog->isVisible());

    // Another page covers it, another branch is shown: hidden, not closed.
    router->push(QStringLiteral("/cover/x"));
    EXPECT_FALSE(dialog->isVisible());
    router->pop();
    EXPECT_TRUE(dialog->isVisible());
    router->goBranch(1);
    EXPECT_FALSE(dialog->isVisible());
    router->goBranch(0); // reselecting would reset the branch; this one was left as it was
    ASSERT_EQ(current(), owner);
    EXPECT_TRUE(dialog->isVisible());
    // A hidden dialog still counts as open, so navigating away and back leaves the number at 1.
    EXPECT_EQ(overlay->dialogCount(), 1);

    // Its page goes: closed.
    router->pop();
    // The page need not be gone when pop() returns, so the close is waited for, up to 5 seconds.
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return finished.count() == 1; }, 5000))
        << "finished.count() is not 1";
    EXPECT_EQ(overlay->dialogCount(), 0);
    // The finished signal and the deletion are two separate moments; the QPointer turns null at
    // the second.
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return dialog.isNull(); }, 5000));
}

TEST_F(OverlayOptionsTest, DialogOpenedForAPageNotShownYetWaitsForIt)
{
    router->push(QStringLiteral("/cover/x"));
    // The shell lies under the cover page, so the owner is out of sight at the moment the dialog
    // is opened for it.
    QWidget* below = router->shell();
    OverlayService::DialogOptions options;
    options.owner = below;
    OverlayDialog* dialog = overlay->showDialog(boxContent(100, 100), options);
    EXPECT_FALSE(dialog->isVisible());
    router->pop();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(OverlayOptionsTest, PopupSitsAtItsAnchorAndClosesWithItsPage)
{
    router->push(QStringLiteral("/a/1"));
    QWidget* page = current();
    struct Case {
        QRect anchor;
        QRect frame;
    };
    // The popup is 100 by 50. Under the first anchor it starts at 20 + 40 = 60. Under the second
    // it would run from 580 to 630, which does not fit, so it goes above at 540 - 50 = 490. With
    // the third anchor's left edge it would end at 350 + 100 = 450, so it is moved left to 300 and
    // ends at 400.
    const Case cases[] = {
        {QRect(20, 20, 120, 40), QRect(20, 60, 100, 50)},   // below, left edges aligned
        {QRect(20, 540, 120, 40), QRect(20, 490, 100, 50)}, // no room below: above
        {QRect(350, 20, 40, 40), QRect(300, 60, 100, 50)},  // kept inside the window
    };
    for (const Case& c : cases) {
        auto* anchor = new QPushButton(QStringLiteral("menu"), page);
        // Set in the page's coordinates, while the frame is read in the overlay's. The expected
        // numbers rely on both having the same origin.
        anchor->setGeometry(c.anchor);
        anchor->show();
        OverlayDialog* popup = overlay->showPopup(boxContent(100, 50), anchor);
        EXPECT_EQ(popup->frame()->geometry(), c.frame);
        // The popup's mask is fully transparent, so the page is not dimmed, but it still catches
        // the click beside the popup further down.
        EXPECT_EQ(popup->maskColor().alpha(), 0);
        popup->close();
    }

    // A button already on the page serves as the anchor from here on: what closes the popup
    // matters now, not where it lands.
    auto* anchor = page->findChild<QPushButton*>();
    OverlayDialog* popup = overlay->showPopup(boxContent(100, 50), anchor);
    QSignalSpy escaped(popup, &OverlayDialog::finished);
    // showPopup takes no options here, so a popup closes on Esc by itself, where a dialog needs
    // backKeyCloses.
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(escaped.count(), 1);

    popup = overlay->showPopup(boxContent(100, 50), anchor);
    QSignalSpy clickedBeside(popup, &OverlayDialog::finished);
    // This point is outside all three frames listed above, so the click falls beside the popup.
    clickAt(QPoint(300, 400));
    EXPECT_EQ(clickedBeside.count(), 1);

    popup = overlay->showPopup(boxContent(100, 50), anchor);
    QSignalSpy poppedAway(popup, &OverlayDialog::finished);
    // No owner was named: the popup follows the page its anchor sits on and closes when that page
    // is popped.
    router->pop();
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return poppedAway.count() == 1; }, 5000))
        << "poppedAway.count() is not 1";
}

} // namespace overlay_options_test
