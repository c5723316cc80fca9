/*
 * Exercises the overlay layer over a plain 400 by 800 window: toasts, the loading cover and
 * dialogs, and where the keyboard goes as they open and close. Toast time runs on a manual clock
 * and passes only when a test advances it, whereas work that follows the closing of a dialog may
 * sit in Qt's event queue, so tests process events or wait before they look. Clicks are sent to
 * the window, so the topmost widget takes them, and a button on the page below shows which ones
 * get through. How a dialog ended is read from its finished signal or by awaiting its result.
 */
#include "testing/test_main/wait_until.h"
#include "toolkit/src/dialog_result.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/page_clock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace std::chrono_literals;
using toolkit::OverlayDialog;
using toolkit::OverlayService;

// Handed out without a parent: the dialog takes the content over, and content that is replaced
// later gets deleted.
QWidget* fixedContent(int width, int height)
{
    auto* content = new QWidget;
    content->setFixedSize(width, height);
    return content;
}

class OverlayServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 800);
        button = new QPushButton(QStringLiteral("page button"), &window);
        button->setGeometry(20, 20, 120, 40);
        window.show();
        // Clicks need a window that is on screen. A fatal failure in SetUp also keeps the test
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Clicks as a user would: through the window, so whatever lies on top
    // at that point gets it.
    void clickAt(QPoint pos) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, pos); }

    // The order of these members matters: the overlay is built from the window and the clock, so
    // both are declared before it and destroyed after it.
    QWidget window;
    QPushButton* button = nullptr;
    toolkit::ManualPageClock clock;
    OverlayService overlay{&window, clock};
};

TEST_F(OverlayServiceTest, ToastShowsPlainTextAndGoesAway)
{
    EXPECT_EQ(OverlayService::kToastDuration, 2000ms);
    // A label left to detect the format itself would take this for markup and show a bold Tom. As
    // plain text the tags stay readable.
    overlay.showToast(QStringLiteral("<b>Tom</b>"));
    ASSERT_NE(overlay.toast(), nullptr);
    EXPECT_EQ(overlay.toast()->textFormat(), Qt::PlainText);
    EXPECT_EQ(overlay.toast()->text(), "<b>Tom</b>");
    EXPECT_TRUE(overlay.toast()->isVisible());

    // A toast does not take clicks.
    QSignalSpy clicked(button, &QPushButton::clicked);
    clickAt(button->geometry().center());
    EXPECT_EQ(clicked.count(), 1);
    // 1999 + 1 = 2000 ms pins the end to the millisecond: still there just before, gone right at
    // it.
    clock.advance(1999ms);
    EXPECT_NE(overlay.toast(), nullptr);
    clock.advance(1ms);
    EXPECT_EQ(overlay.toast(), nullptr);
}

TEST_F(OverlayServiceTest, AToastIsOneLineAsWideAsItsTextUntilItsWidest)
{
    struct Case {
        const char* text;
        bool wraps;
    };
    const Case cases[] = {
        {"logout success", false},
        {"\u9000\u51fa\u767b\u5f55\u6210\u529f", false},
        {"Connection error", false},
        {"A failure told at length, far longer than four fifths of the window can hold on one line", true},
    };
    // 400 * 4 / 5 = 320: a text that needs more wraps at this width, and a shorter one makes a
    // narrower toast.
    const int widest = window.width() * 4 / 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        overlay.showToast(text);
        QLabel* toast = overlay.toast();
        ASSERT_NE(toast, nullptr);
        ASSERT_EQ(toast->text(), text);
        // Measured in the toast's own font, so the widths compare properly whatever font the
        // platform supplies.
        const QFontMetrics metrics(toast->font());
        const int advance = metrics.horizontalAdvance(text);
        const int inside = toast->contentsRect().width();
        // The integer division drops a part line: a height of one and a half line spacings still
        // counts as 1 line.
        const int lines = toast->contentsRect().height() / metrics.lineSpacing();
        if (c.wraps) {
            EXPECT_EQ(toast->width(), widest);
            EXPECT_GE(lines, 2);
        } else {
            // The whole text on one line, and no wider than it.
            EXPECT_GE(inside, advance);
            EXPECT_LE(inside, advance + 4);
            EXPECT_EQ(lines, 1);
        }
        EXPECT_LE(toast->width(), widest);
        // Centred across the window.
        EXPECT_LE(std::abs(toast->geometry().center().x() - window.rect().center().x()), 1);
        // The next toast shows at once.
        clock.advance(OverlayService::kToastDuration);
        clock.advance(OverlayService::kToastDuration);
        // A toast still on screen would make the next case's text queue behind it, and the wrong
        // label would be measured.
        ASSERT_EQ(overlay.toast(), nullptr);
    }
}

TEST_F(OverlayServiceTest, ToastsAreReadOneAtATimeAndRepeatsMerge)
{
    // Four requests fail for one cause, a fifth for another, while the
    // first message is up.
    overlay.showToast(QStringLiteral("Connection error"));
    clock.advance(300ms);
    overlay.showToast(QStringLiteral("Connection error"));
    overlay.showToast(QStringLiteral("Trade failed"));
    overlay.showToast(QStringLiteral("Connection error"));
    overlay.showToast(QStringLiteral("Trade failed"));
    EXPECT_EQ(overlay.toast()->text(), "Connection error");
    // Two calls with "Trade failed" leave one entry, and repeats of the message on screen leave
    // none.
    EXPECT_EQ(overlay.pendingToasts(), QStringList{QStringLiteral("Trade failed")});

    // The first stays its full time, then the second has its own.
    clock.advance(1699ms);
    // 300 + 1699 = 1999 ms after it first appeared: the repeat at 300 ms did not start its time
    // over.
    EXPECT_EQ(overlay.toast()->text(), "Connection error");
    clock.advance(1ms);
    EXPECT_EQ(overlay.toast()->text(), "Trade failed");
    EXPECT_TRUE(overlay.pendingToasts().isEmpty());
    clock.advance(2000ms);
    EXPECT_EQ(overlay.toast(), nullptr);

    // A longer toast gives way to the next once it has been read.
    overlay.showToast(QStringLiteral("long"), 5000ms);
    // 2500 ms is past the usual 2000 but short of the 5000 asked for, so the toast is still up
    // when the next one arrives and replaces it without queueing.
    clock.advance(2500ms);
    overlay.showToast(QStringLiteral("next"));
    EXPECT_EQ(overlay.toast()->text(), "next");
    clock.advance(2000ms);
    EXPECT_EQ(overlay.toast(), nullptr);
}

TEST_F(OverlayServiceTest, LoadingOverlayBlocksClicksUntilDismissed)
{
    QSignalSpy clicked(button, &QPushButton::clicked);
    overlay.showLoading(QStringLiteral("<i>Settling</i>"));
    ASSERT_TRUE(overlay.isLoading());
    auto* message = overlay.loadingOverlay()->findChild<QLabel*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text(), "<i>Settling</i>");

    // The same click is repeated after the dismissal, where it does reach the button, so it is the
    // cover that stops this one.
    clickAt(button->geometry().center());
    EXPECT_EQ(clicked.count(), 0);

    overlay.dismissLoading();
    EXPECT_FALSE(overlay.isLoading());
    clickAt(button->geometry().center());
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(OverlayServiceTest, SecondDialogWithTheSameTagReusesTheOpenOne)
{
    // Guarded, because this content is deleted once the second call puts another in its place.
    QPointer<QWidget> first = fixedContent(100, 100);
    OverlayDialog* dialog = overlay.showDialog(first, {Qt::AlignCenter, QStringLiteral("IndicatorSelectDialog"), {}});
    QWidget* second = fixedContent(120, 80);
    // A tag names at most one open dialog: the second call hands back the same object with its
    // content exchanged, and the count stays at 1.
    EXPECT_EQ(overlay.showDialog(second, {Qt::AlignCenter, QStringLiteral("IndicatorSelectDialog"), {}}), dialog);
    EXPECT_EQ(overlay.dialogCount(), 1);
    EXPECT_EQ(dialog->content(), second);
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return first.isNull(); }, 5000));

    overlay.showDialog(fixedContent(50, 50), {Qt::AlignCenter, QStringLiteral("indicatorHelpDialog"), {}});
    EXPECT_EQ(overlay.dialogCount(), 2);
    EXPECT_TRUE(overlay.dismissDialog(QStringLiteral("indicatorHelpDialog")));
    // The tag has no open dialog left, so a second dismissal reports false and changes nothing.
    EXPECT_FALSE(overlay.dismissDialog(QStringLiteral("indicatorHelpDialog")));
    EXPECT_EQ(overlay.dialogCount(), 1);
}

TEST_F(OverlayServiceTest, ADialogDeletedWithoutClosingStillFinishesOnce)
{
    OverlayDialog* dialog = overlay.showDialog(fixedContent(50, 50), {Qt::AlignCenter, QStringLiteral("d"), {}});
    ASSERT_NE(dialog, nullptr);
    QSignalSpy finished(dialog, &OverlayDialog::finished);
    QSignalSpy changed(&overlay, &OverlayService::dialogsChanged);
    // close() is never called, so the deletion alone has to emit finished with an invalid result
    // and take the dialog off the service. Otherwise a lookup by tag would return a dangling
    // pointer.
    delete dialog;
    // Fatal on failure, since the next check reads the first recorded signal.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).value<QVariant>().isValid());
    EXPECT_EQ(overlay.dialog(QStringLiteral("d")), nullptr);
    EXPECT_GE(changed.count(), 1);
}

TEST_F(OverlayServiceTest, AWaiterWakesWhetherTheDialogClosesOrIsDeleted)
{
    for (const bool deleteIt : {false, true}) {
        SCOPED_TRACE(deleteIt ? "deleted" : "closed");
        OverlayDialog* dialog = overlay.showDialog(fixedContent(50, 50), {Qt::AlignCenter, QStringLiteral("d"), {}});
        ASSERT_NE(dialog, nullptr);
        // The optional tells "not woken yet" from "woken with an invalid result", which is what a
        // deleted dialog gives.
        std::optional<QVariant> woke;
        // The capture lives in the lambda object and is used after the coroutine resumes, so the
        // lambda has to outlast the wait further down.
        auto wait = [&woke](OverlayDialog* d) -> QCoro::Task<> { woke = co_await toolkit::dialogResult(d); };
        // A QCoro task starts running when called, so it is already waiting on the dialog before
        // the dialog ends. Dropping the returned task does not cancel it.
        wait(dialog);
        if (deleteIt) {
            delete dialog;
        } else {
            dialog->close(QStringLiteral("ok"));
        }
        ASSERT_TRUE(veldrun::testing::waitUntil([&] { return woke.has_value(); }, 5000));
        EXPECT_EQ(*woke, deleteIt ? QVariant() : QVariant(QStringLiteral("ok")));
    }
}

TEST_F(OverlayServiceTest, EscapeKeepsTheDialogAndAMaskClickClosesIt)
{
    auto* content = fixedContent(200, 200);
    auto* inner = new QPushButton(QStringLiteral("inside"), content);
    OverlayDialog* dialog = overlay.showDialog(content, {Qt::AlignCenter, QStringLiteral("d"), {}});
    QSignalSpy finished(dialog, &OverlayDialog::finished);

    // With default options neither Esc nor the back key closes a dialog, whether the key goes to a
    // widget inside it or to the window.
    QTest::keyClick(inner, Qt::Key_Escape);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QTest::keyClick(window.windowHandle(), Qt::Key_Back);
    EXPECT_EQ(finished.count(), 0);

    // Inside the frame, and on the page's button under the mask: stays open.
    QSignalSpy pageClicked(button, &QPushButton::clicked);
    // The frame is 200 high, so 80 below its centre is still inside, where a click must not close
    // the dialog.
    clickAt(dialog->frame()->geometry().center() + QPoint(0, 80));
    clickAt(button->geometry().center());
    EXPECT_EQ(pageClicked.count(), 0);
    ASSERT_EQ(finished.count(), 1); // the click on the page's button hit the mask
    EXPECT_EQ(overlay.dialogCount(), 0);
}

TEST_F(OverlayServiceTest, TheKeyboardGoesBackWhereItWasWhenADialogCloses)
{
    // However the dialog closes, the widget that had the keyboard has it again.
    struct Case {
        const char* name;
        std::function<void(OverlayDialog*)> close;
    };
    const Case cases[] = {
        {"closed by the page", [](OverlayDialog* d) { d->close(); }},
        {"Esc", [this](OverlayDialog*) { QTest::keyClick(window.windowHandle(), Qt::Key_Escape); }},
        {"mask click", [this](OverlayDialog*) { clickAt(QPoint(5, 790)); }},
    };
    // Not the first in the tab chain, which would take the keyboard anyway.
    auto* field = new QPushButton(QStringLiteral("field"), &window);
    field->setGeometry(20, 80, 120, 40);
    field->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the dialog opens, since the keyboard goes back to whatever had it at that
        // moment.
        field->setFocus();
        auto* content = fixedContent(200, 200);
        auto* inner = new QPushButton(QStringLiteral("inside"), content);
        OverlayService::DialogOptions options;
        // The Esc case depends on this; by default the key would leave the dialog open.
        options.backKeyCloses = true;
        OverlayDialog* dialog = overlay.showDialog(content, options);
        inner->setFocus();
        // The keyboard has to have left the field first, or the check after closing would pass
        // without anything being given back.
        ASSERT_EQ(window.focusWidget(), inner);
        c.close(dialog);
        QCoreApplication::processEvents();
        EXPECT_EQ(overlay.dialogCount(), 0);
        EXPECT_EQ(window.focusWidget(), field);
    }

    // Stacked: back to the lower dialog, then to the page.
    field->setFocus();
    auto* lower = fixedContent(200, 200);
    auto* lowerButton = new QPushButton(QStringLiteral("lower"), lower);
    OverlayDialog* first = overlay.showDialog(lower, {});
    lowerButton->setFocus();
    OverlayDialog* second = overlay.showDialog(fixedContent(100, 100), {});
    // This dialog holds no input, so its content takes the keyboard itself.
    EXPECT_EQ(window.focusWidget(), second->content());
    second->close();
    QCoreApplication::processEvents();
    // Each dialog gives back to the widget that had the keyboard when it opened: the second to the
    // lower button, the first to the field.
    EXPECT_EQ(window.focusWidget(), lowerButton);
    first->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), field);

    // The widget that had it went meanwhile: the owner page takes it.
    auto* page = new QWidget(&window);
    page->setGeometry(0, 200, 400, 500);
    page->show();
    auto* gone = new QPushButton(QStringLiteral("gone"), page);
    gone->show();
    gone->setFocus();
    OverlayService::DialogOptions owned;
    owned.owner = page;
    OverlayDialog* dialog = overlay.showDialog(fixedContent(100, 100), owned);
    delete gone;
    dialog->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), page);

    // An owner that closes its dialog while it is torn down never gets it.
    struct ClosingPage : QWidget {
        using QWidget::QWidget;
        // The dialog is closed while its owner is being destroyed: the QWidget part still exists
        // here but is about to go, so handing the focus to it would leave the window pointing at a
        // dying widget.
        ~ClosingPage() override
        {
            if (dialog) {
                dialog->close();
            }
        }
        QPointer<OverlayDialog> dialog;
    };
    auto* dying = new ClosingPage(&window);
    dying->show();
    dying->setFocus();
    OverlayService::DialogOptions ownedByDying;
    ownedByDying.owner = dying;
    dying->dialog = overlay.showDialog(fixedContent(100, 100), ownedByDying);
    // The dialog has to hold the keyboard before the page dies, or there would be nothing to give
    // back.
    ASSERT_EQ(window.focusWidget(), dying->dialog->content());
    delete dying;
    QCoreApplication::processEvents();
    // The widget that had the keyboard and the owner are one and the same dying page, so no one is
    // left to take it.
    EXPECT_EQ(window.focusWidget(), nullptr);
}

TEST_F(OverlayServiceTest, TheKeyboardGoesBackWhereItWasWhenTheLoadingOverlayGoes)
{
    auto* field = new QPushButton(QStringLiteral("field"), &window);
    field->show();
    field->setFocus();
    overlay.showLoading();
    EXPECT_EQ(window.focusWidget(), overlay.loadingOverlay());
    // This call comes while the cover itself has the keyboard. It must not overwrite the
    // remembered field, or the dismissal would hand the focus back to the cover.
    overlay.showLoading(QStringLiteral("again"));
    overlay.dismissLoading();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), field);
}

TEST_F(OverlayServiceTest, AShownDialogGivesTheKeyboardToItsFirstInput)
{
    struct Case {
        const char* name;
        // Fills the content; answers what takes the keyboard (null: the content).
        std::function<QWidget*(QWidget* content)> build;
        // Opened while its page is hidden: it shows when the page does.
        bool pageShowsLater = false;
    };
    // Both helpers create a child at once, so the order of the calls in a case is the order of the
    // widgets in the content.
    const auto field = [](QWidget* content) { return new QLineEdit(content); };
    const auto pushButton = [](QWidget* content) { return new QPushButton(QStringLiteral("b"), content); };
    const Case cases[] = {
        {"a field after a button",
         [&](QWidget* c) {
             // The button is created first, so a plain search for the first focusable child would
             // pick it instead of the field.
             pushButton(c);
             return field(c);
         }},
        {"the first of two fields",
         [&](QWidget* c) {
             QWidget* first = field(c);
             field(c);
             return first;
         }},
        {"past a read-only, a hidden and a disabled field",
         [&](QWidget* c) {
             // Three fields that cannot take typing come first, each for a different reason, so
             // only the fourth is left to choose.
             field(c)->setReadOnly(true);
             field(c)->hide();
             field(c)->setEnabled(false);
             return field(c);
         }},
        {"the content's focus proxy",
         [&](QWidget* c) {
             field(c);
             QWidget* proxy = pushButton(c);
             // A focus proxy set on the content wins over the search for an input, even though a
             // field is there.
             c->setFocusProxy(proxy);
             return proxy;
         }},
        {"no input: the content itself",
         [&](QWidget* c) {
             pushButton(c);
             return nullptr;
         }},
        {"a field, once its page shows", field, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the keyboard back to the page, so a case cannot pass on focus left over from the
        // one before.
        button->setFocus();
        auto* page = new QWidget(&window);
        page->setGeometry(0, 100, 400, 600);
        page->setVisible(!c.pageShowsLater);
        auto* content = fixedContent(200, 200);
        new QVBoxLayout(content);
        QWidget* target = c.build(content);
        // The helpers only parent their widgets to the content; the layout gives them their
        // places, as they would otherwise lie on top of each other.
        for (QWidget* child : content->findChildren<QWidget*>()) {
            content->layout()->addWidget(child);
        }
        OverlayService::DialogOptions options;
        options.owner = page;
        OverlayDialog* dialog = overlay.showDialog(content, options);
        if (c.pageShowsLater) {
            // The dialog follows its hidden page, so the keyboard can reach the field only when
            // the page is shown.
            ASSERT_TRUE(dialog->isHidden());
            page->show();
        }
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(window.focusWidget(), target != nullptr ? target : content);
        dialog->close();
        delete page;
        QCoreApplication::processEvents();
    }
}

// A click on a dialog's text, its blank part or its mask leaves the keyboard
// where it is in the dialog, as in a desktop dialog; Enter bound on the
// content and Esc then still act.
TEST_F(OverlayServiceTest, AClickInADialogOrOnItsMaskLeavesTheKeyboardWhereItIs)
{
    struct Case {
        const char* name;
        // Adds the widget that holds the keyboard to the content; null: the
        // content holds it.
        std::function<QWidget*(QWidget* content)> holder;
    };
    const Case cases[] = {
        {"a field", [](QWidget* c) { return new QLineEdit(c); }},
        {"a button moved to",
         [](QWidget* c) {
             auto* moved = new QPushButton(QStringLiteral("moved to"), c);
             // Set outright, because a push button's default focus policy depends on the
             // platform's style.
             moved->setFocusPolicy(Qt::StrongFocus);
             return moved;
         }},
        {"the content itself", [](QWidget*) { return nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* content = fixedContent(200, 200);
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(20, 20, 20, 20);
        auto* title = new QLabel(QStringLiteral("Title"), content);
        layout->addWidget(title);
        QWidget* holder = c.holder(content);
        if (holder != nullptr) {
            layout->addWidget(holder);
        }
        layout->addStretch();
        auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), content);
        // In this context the shortcut fires only while the content or one of its children has the
        // focus, so each Enter below also proves that the keyboard stayed in the dialog.
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        QSignalSpy entered(enter, &QShortcut::activated);
        OverlayService::DialogOptions options;
        // Off, so that the click on the mask leaves the dialog open for the keys that follow.
        options.maskClickCloses = false;
        options.backKeyCloses = true;
        const QPointer<OverlayDialog> dialog = overlay.showDialog(content, options);
        if (holder != nullptr) {
            holder->setFocus(Qt::TabFocusReason);
        }
        QWidget* holds = holder != nullptr ? holder : content;
        ASSERT_EQ(window.focusWidget(), holds);

        // Each point is in the coordinates of its own widget and is mapped to the window for the
        // click.
        const struct {
            const char* name;
            QWidget* widget;
            QPoint at;
        } spots[] = {
            {"the title", title, title->rect().center()},
            {"the content's padding", content, QPoint(5, 5)},
            {"the mask", dialog, QPoint(5, 790)},
        };
        for (const auto& spot : spots) {
            SCOPED_TRACE(spot.name);
            // No child lies at the point, so the click really reaches the title, the padding or
            // the mask and not something on top of it.
            ASSERT_EQ(spot.widget->childAt(spot.at), nullptr);
            clickAt(spot.widget->mapTo(&window, spot.at));
            EXPECT_EQ(window.focusWidget(), holds);
            // The spy goes on counting across the spots, so each one is compared with the count
            // just before it.
            const qsizetype before = entered.count();
            QTest::keyClick(window.windowHandle(), Qt::Key_Return);
            EXPECT_EQ(entered.count(), before + 1) << "Enter";
        }
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        // By now the closed dialog may be deleted or still on its way out; either shows that Esc
        // worked.
        EXPECT_TRUE(dialog.isNull() || dialog->isClosing()) << "Esc";
        QCoreApplication::processEvents();
    }
}

TEST_F(OverlayServiceTest, FrameSitsAtItsAlignmentInsideTheMargin)
{
    struct Case {
        Qt::Alignment alignment;
        QMargins margin;
        QRect frame;
    };
    // In a 400 by 800 window a centred 100 by 100 frame sits at (400 - 100) / 2 = 150 and (800 -
    // 100) / 2 = 350, as equal margins cancel out. At the bottom it starts at 800 - 100 = 700, and
    // at the top the margin of 10 pushes it down.
    const Case cases[] = {
        {Qt::AlignCenter, {20, 20, 20, 20}, QRect(150, 350, 100, 100)},
        {Qt::AlignBottom | Qt::AlignHCenter, {}, QRect(150, 700, 100, 100)},
        {Qt::AlignTop | Qt::AlignHCenter, {0, 10, 0, 0}, QRect(150, 10, 100, 100)},
    };
    for (const Case& c : cases) {
        // The tag stays the same and nothing is closed in between, so the later cases also show
        // that an open dialog takes on a new alignment and margin.
        OverlayDialog* dialog = overlay.showDialog(fixedContent(100, 100), {c.alignment, QStringLiteral("x"), c.margin});
        // The dialog itself spans the window, and only the frame inside it is aligned.
        EXPECT_EQ(dialog->geometry(), window.rect());
        EXPECT_EQ(dialog->frame()->geometry(), c.frame);
    }

    // Content that expands sideways takes the whole width within the margin;
    // the frame follows the window.
    auto* wide = new QWidget;
    wide->setFixedHeight(300);
    wide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    OverlayDialog* sheet = overlay.showDialog(wide, {Qt::AlignBottom | Qt::AlignHCenter, QStringLiteral("x"), {}});
    // The full width of 400 is used, and the top edge is at 800 - 300 = 500.
    EXPECT_EQ(sheet->frame()->geometry(), QRect(0, 500, 400, 300));
    // Now the frame should be 500 wide and start at 600 - 300 = 300. It is waited for, since the
    // new layout may arrive through events.
    window.resize(500, 600);
    ASSERT_TRUE(
        veldrun::testing::waitUntil([&] { return sheet->frame()->geometry() == QRect(0, 300, 500, 300); }, 5000))
        << "sheet->frame()->geometry() is not QRect(0, 300, 500, 300)";
}

} // namespace
