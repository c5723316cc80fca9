// Every dialog, sheet and overlay the app opens, opened as a user opens it:
// it takes the keyboard (typing goes into its first text field at once), a
// click on its texts or padding leaves the keyboard there, Esc closes it
// (where going back may) and never reaches the page under it, the keyboard
// is the page's again once it has gone; and no text or shadow of it is cut,
// in English and Chinese, in the narrow design window and the default one.
#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/pk/pk_battle_page.h"
#include "veldrun_client/src/pages/ticket/ticket_card_delegate.h"
#include "veldrun_client/src/pages/ticket/tickets_list_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/widget/card_list_delegate.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/dialog_share_sheet.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/overlay_ui_feedback.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"
#include "veldrun_client/tests/support/card_actions.h"
#include "veldrun_client/tests/support/clipped_texts.h"
#include "veldrun_client/tests/support/unframed_fields.h"
#include "veldrun_client/tests/support/cut_shadows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace veldrun {
namespace {

using namespace std::chrono_literals;

// One row of the overlay table that the walks share. A walk takes the rows that fit the signed-in
// state from overlays(), opens each through open(), checks the dialog that comes up, and ends the
// row with cleanUp() so that the next starts without a dialog and in the design window. Rows are
// filled by position, so a visitor's row has to spell out `escCloses` before `visitor`, as in
// `true, true`.
struct Overlay {
    // Also a key: the `withFields` lists, the `confirms` map and the arena test's list compare
    // against this text. Rename a row there too; the arena test would otherwise skip it without
    // failing.
    const char* name;
    // Opens it over the page it belongs to, as a user does.
    std::function<void()> open;
    // Esc closes it; else Esc does nothing at all.
    bool escCloses = true;
    // Opened by a visitor.
    bool visitor = false;
};

class OverlaysTest : public testing::PkPageFixture {
protected:
    // A failed ASSERT leaves cutsNoText before its own switch back to English, so the language is
    // put back here as well, while the fixture's application is still up.
    void TearDown() override
    {
        switchTo("en");
        PkPageFixture::TearDown();
    }

    // The overlay dialog on top, shown and not closing; else null.
    [[nodiscard]] toolkit::OverlayDialog* topDialog() const
    {
        // Keeps overwriting `top`, so the last match wins. Qt moves a raised widget to the end of
        // its parent's children, which makes the last match the one on top. A dialog on its way
        // out can still be a child of the window, hence the test for closing.
        toolkit::OverlayDialog* top = nullptr;
        for (QObject* child : context().overlay().window()->children()) {
            auto* dialog = qobject_cast<toolkit::OverlayDialog*>(child);
            if (dialog != nullptr && dialog->isVisible() && !dialog->isClosing()) {
                top = dialog;
            }
        }
        return top;
    }
    // Waits for a dialog over `before` (the top one before it opened).
    toolkit::OverlayDialog* waitForDialogOver(const toolkit::OverlayDialog* before)
    {
        // Set anew by each poll, so after a timeout it holds what the last poll saw. If that is
        // still `before`, the return below turns it into null. With `before` null, whichever
        // dialog is on top will do.
        toolkit::OverlayDialog* shown = nullptr;
        waitUntil([&] {
            shown = topDialog();
            return shown != nullptr && shown != before && !shown->isEntering();
        });
        return shown != before ? shown : nullptr;
    }
    // Closes every open dialog, the top one first.
    void closeAll()
    {
        // Ends because topDialog() passes over a dialog that is closing; close() must therefore
        // mark it so at once, or this loop would not end. With the indicator help open over the
        // indicator dialog, the help goes first and the indicator dialog in the next round.
        while (toolkit::OverlayDialog* open = topDialog()) {
            open->close();
        }
        QApplication::processEvents();
    }
    [[nodiscard]] static bool holds(const QWidget* outer, const QWidget* inner)
    {
        // isAncestorOf() is false for the widget itself, so equality is tested apart. Null on
        // either side answers false, which lets callers pass a focus widget or a guarded dialog
        // that may be gone.
        return outer != nullptr && inner != nullptr && (outer == inner || outer->isAncestorOf(inner));
    }
    void switchTo(const char* language)
    {
        // Runs the event loop until the switch is done; the processEvents() after it delivers what
        // the switch posted, so that callers look at texts in the new language.
        QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QString::fromLatin1(language))));
        QApplication::processEvents();
    }
    void openBattle()
    {
        ASSERT_NE(openLobby(), nullptr);
        // Set before the match is asked for, so that the search runs with it. No row sets it back:
        // the searching dialog's row, which needs a search that is still going on, stands before
        // the one that calls this.
        double_.state().setBotJoinDelay(0);
        ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
        // Waits for the loading overlay to go too, because the caller clicks the page's back
        // button straight after this.
        ASSERT_TRUE(waitUntil([&] {
            auto* page = qobject_cast<PKBattlePage*>(currentPage());
            return page != nullptr && page->isReady() && !context().overlay().isLoading();
        }));
    }
    void openTicketClose()
    {
        auto* page = qobject_cast<TicketsListPage*>(push(AppLocations::tickets));
        ASSERT_NE(page, nullptr);
        QListView* view = page->body()->list()->view();
        // The click below goes to a place computed from the first row, so the rows must be in and
        // no refresh may be running that could still change them.
        ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() > 0 && !page->body()->list()->isRefreshing(); }));
        // The card's buttons are reached by their rectangles, not by object name: the list's
        // delegate supplies them for row 0, and the click goes to the viewport at the centre of
        // the first one.
        const auto buttons = testing::cardActions(view, *page->cards(), 0);
        ASSERT_FALSE(buttons.empty());
        ASSERT_TRUE(clickAt(view->viewport(), buttons.front().rect.center()));
    }
    void openTraining()
    {
        // The qualifier is needed: this function hides the base class's openTraining, and an
        // unqualified call with an argument would not compile.
        PageFixture::openTraining(TrainType::random);
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("settingBarIndicators")) != nullptr; }));
    }

    // The rows the app's user opens: a visitor's or the demo trader's.
    std::vector<Overlay> overlays()
    {
        // Filters by the signed-in state at the time of the call. Signed out, `visitor` is true
        // and the welcome dialog and the trial introduction remain; signed in, those two go and
        // the others stay. A walk calls this once, before its first row, so what a row does to the
        // session does not change the list under it.
        std::vector<Overlay> rows = allOverlays();
        const bool visitor = !context().scope().read(authProvider).signedIn();
        std::erase_if(rows, [visitor](const Overlay& row) { return row.visitor != visitor; });
        return rows;
    }
    // The lambdas run after this function has returned. They may use the fixture through `this`,
    // but a local variable of this function captured by reference would be gone by then. Each row
    // finds its own way to its page, since the row before may have left the router anywhere. The
    // order counts: the `withFields` lists are compared in it.
    std::vector<Overlay> allOverlays()
    {
        return {
            {"searching dialog",
             [&] {
                 ASSERT_NE(openLobby(), nullptr);
                 ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
             }},
            {"join dialog",
             [&] {
                 ASSERT_NE(openLobby(), nullptr);
                 ASSERT_TRUE(click(QStringLiteral("pkJoinButton")));
             }},
            {"dissolve question",
             [&] {
                 ASSERT_NE(openLobby(), nullptr);
                 ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkDissolveButton")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));
             }},
            {"sign out anyway question",
             [&] {
                 ASSERT_NE(openLobby(), nullptr);
                 ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkDissolveButton")) != nullptr; }));
                 router().go(QStringLiteral("/profile"));
                 // Set after the room has been made and before the sign-out is clicked, so that a
                 // request to dissolve the room sent by that click already meets the 503 and the
                 // question comes up.
                 double_.addFault("POST", QStringLiteral("/api/v1/pk/room/dissolve/*"),
                                  service_double::Fault::withStatus(503, QStringLiteral("The arena is under maintenance")), -1);
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("logoutButton")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("logoutButton")));
             }},
            {"deserter question",
             [&] {
                 // A failed ASSERT inside openBattle() returns from that function only, and the
                 // click below is still tried. open() notices the failure afterwards through
                 // HasFatalFailure().
                 openBattle();
                 ASSERT_TRUE(click(QStringLiteral("pkBackButton")));
             }},
            {"ticket close question", [&] { openTicketClose(); }},
            {"ticket detail close question",
             [&] {
                 auto* page = qobject_cast<TicketsListPage*>(push(AppLocations::tickets));
                 ASSERT_NE(page, nullptr);
                 QListView* view = page->body()->list()->view();
                 ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() > 0 && !page->body()->list()->isRefreshing(); }));
                 const QModelIndex first = view->model()->index(0, 0);
                 const QRect card = CardListDelegate::contentRect(view->visualRect(first), first);
                 // Two pixels inside the card's corner, so that the click lands on the card itself
                 // and opens the ticket's detail, not on one of the buttons it draws.
                 ASSERT_TRUE(clickAt(view->viewport(), card.topLeft() + QPoint(2, 2)));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("closeTicket")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("closeTicket")));
             }},
            {"watchlist remove question",
             [&] {
                 go(AppLocations::watchlist);
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("favoriteListPage")) != nullptr; }));
                 ASSERT_TRUE(waitUntil([&] {
                     // Looked up again in each poll, with null checks, because the list and its
                     // model may come later than the page.
                     auto* list = find(QStringLiteral("favoriteListPage"))->findChild<QListView*>();
                     return list != nullptr && list->model() != nullptr && list->model()->rowCount() > 0;
                 }));
                 // Delete acts on the list's current row, so Down has to come first to give it
                 // one.
                 pressKey(Qt::Key_Down);
                 pressKey(Qt::Key_Delete);
             }},
            {"training leave question",
             [&] {
                 openTraining();
                 ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
             }},
            {"training result dialog",
             [&] {
                 openTraining();
                 ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("settleConfirmButton")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("settleConfirmButton")));
                 // The leave question was a dialog too, and open() takes whichever is on top.
                 // Waiting for the result here keeps it from answering with the question.
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("trainingResult")) != nullptr; }));
             }},
            // Going back does not close the chart's indicator dialogs.
            {"indicator dialog",
             [&] {
                 openTraining();
                 ASSERT_TRUE(click(QStringLiteral("settingBarIndicators")));
             },
             false},
            {"indicator help dialog",
             [&] {
                 openTraining();
                 ASSERT_TRUE(click(QStringLiteral("settingBarIndicators")));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("indicatorHelp_ma")) != nullptr; }));
                 // Kept so that the help can be told from the dialog under it. Without the second
                 // wait, open() could answer with the indicator dialog, which is already up, and
                 // the walk would check the wrong one.
                 const toolkit::OverlayDialog* indicators = waitForDialogOver(nullptr);
                 ASSERT_TRUE(click(QStringLiteral("indicatorHelp_ma")));
                 ASSERT_NE(waitForDialogOver(indicators), nullptr);
             },
             false},
            {"chart settings sheet",
             [&] {
                 openTraining();
                 ASSERT_TRUE(click(QStringLiteral("settingBarSettings")));
             }},
            {"trade log sheet",
             [&] {
                 QString id;
                 // Looks for a finished session that has trades, so that its review has records to
                 // show. Where several fit, the last one is taken; where none does, the empty id
                 // fails the row before anything is opened.
                 for (const auto& session : double_.state().sessionsOf(service_double::ServiceState::traderEmail())) {
                     if (session.status == QStringLiteral("finished") && session.tradeCount > 0) {
                         id = session.id;
                     }
                 }
                 ASSERT_FALSE(id.isEmpty());
                 push(AppLocations::trainingReview(id));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("viewRecords")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("viewRecords")));
             }},
            {"date range picker",
             [&] {
                 push(AppLocations::trainingHistory);
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("historyRange")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("historyRange")));
             }},
            {"date picker",
             [&] {
                 push(QStringLiteral("/target-train-config/custom"));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("dateTile")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("dateTile")));
             }},
            {"stock picker",
             [&] {
                 push(QStringLiteral("/target-train-config/min_target"));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("stockTile")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("stockTile")));
             }},
            {"profile edit dialog",
             [&] {
                 go(AppLocations::profile);
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("editProfileRow")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
             }},
            {"language dialog",
             [&] {
                 go(AppLocations::profile);
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("languageRow")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("languageRow")));
             }},
            {"contact sheet",
             [&] {
                 go(AppLocations::profile);
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("contactRow")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("contactRow")));
             }},
            {"AI report",
             [&] {
                 go(AppLocations::watchlist);
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("fullScanButton")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("fullScanButton")));
             }},
            {"back-test settings",
             [&] {
                 push(QStringLiteral("/strategy-detail?id=st-breakout&name=Volume%20Breakout"));
                 // The choice opens once the strategy's detail is in.
                 ASSERT_TRUE(waitUntil([&] {
                     const QWidget* start = find(QStringLiteral("startTrainingButton"));
                     return start != nullptr && start->isEnabled();
                 }));
                 ASSERT_TRUE(click(QStringLiteral("backtestConfigButton")));
             }},
            // The app's own sheet where the platform has none.
            {"share sheet",
             [&] {
                 shareSheet->shows = makeDialogShareSheet(clipboard);
                 push(QStringLiteral("/share_referral"));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("shareMore")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("shareMore")));
             }},
            {"matching principle dialog",
             [&] {
                 go(AppLocations::home);
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("ruleButton")) != nullptr; }));
                 ASSERT_TRUE(click(QStringLiteral("ruleButton")));
             }},
            // Shown at start-up over whatever page shows.
            {"update dialog",
             [&] {
                 go(AppLocations::trainingCenter);
                 // Static because it has to outlive this lambda: the dialog's task is still
                 // waiting for an answer when the lambda returns.
                 static OverlayUiFeedback overlayFeedback;
                 // Takes the answer through a callback and drops it. Waiting for the task here
                 // would block until the dialog closed, and the walk could never get to it.
                 QCoro::connect(overlayFeedback.showUpdateDialog(), app.get(), [](bool) {});
             }},
            {"welcome dialog", [&] { go(AppLocations::trainingCenter); }, true, true},
            {"trial introduction",
             [&] {
                 // Nothing is clicked, as the introduction comes up with the page.
                 go(AppLocations::tryKlineTrain(TrainType::random));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("trialIntro")) != nullptr; }));
             },
             true, true},
        };
    }

    // Opens `overlay`; answers its dialog.
    toolkit::OverlayDialog* open(const Overlay& overlay)
    {
        // An ASSERT in a row's lambda ends that lambda alone, so the failure has to be asked for
        // here. Null then makes the walk report that the overlay does not open, without waiting
        // for a dialog that is not coming.
        overlay.open();
        if (::testing::Test::HasFatalFailure()) {
            return nullptr;
        }
        return waitForDialogOver(nullptr);
    }
    // Lets the page and the dialogs settle after a switch of size or
    // language, a pause on the page clock included.
    void settleWindow()
    {
        // Layout is settled twice on purpose. The first pass may start a timer on the page clock,
        // which stands still until it is advanced; the 50 ms let it fire, and the second pass lays
        // out what it changed.
        settleLayout(app.get());
        clock->advance(50ms);
        settleLayout(app.get());
    }
    // After a row: no dialog, no search, the design window.
    void cleanUp()
    {
        // Runs after rows of every kind, so cancelMatch() is also called where no search was
        // started. The size is put back because cutsNoText ends its rows at 1200 wide, while the
        // rows are meant to open at 393.
        closeAll();
        QCoro::waitFor(pk().cancelMatch());
        app->resize(393, 852);
        QApplication::processEvents();
    }

    // An ASSERT here returns from the whole walk, so a row that does not open also keeps the later
    // rows from running; a failed EXPECT lets the walk go on.
    void escClosesAndGivesTheKeyboardBack()
    {
        for (const Overlay& overlay : overlays()) {
            SCOPED_TRACE(overlay.name);
            // Guarded because the dialog may be deleted once it closes. The checks after Esc
            // therefore count null as closed and do not touch a dead object.
            const QPointer<toolkit::OverlayDialog> dialog = open(overlay);
            ASSERT_FALSE(dialog.isNull()) << "does not open";
            // Taken after the overlay has opened, as opening it is what brings its page up, and
            // before Esc, so that an Esc that reached the page shows as a change of page or
            // location.
            QWidget* page = currentPage();
            const QString location = router().location();
            // It takes the keyboard.
            ASSERT_TRUE(waitUntil([&] { return holds(dialog, QApplication::focusWidget()); }))
                << "the keyboard is in "
                << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");

            pressKey(Qt::Key_Escape);
            QApplication::processEvents();
            if (overlay.escCloses) {
                EXPECT_TRUE(waitUntil([&] { return dialog.isNull() || dialog->isClosing(); })) << "Esc leaves it open";
            } else {
                // A second Esc must leave it open as well. The dialog is then closed by hand, so
                // that the check for the keyboard's return below holds for these rows too.
                pressKey(Qt::Key_Escape);
                QApplication::processEvents();
                EXPECT_FALSE(dialog.isNull() || dialog->isClosing()) << "Esc closes it";
                closeAll();
            }
            // Esc went no further, and the page has the keyboard again.
            EXPECT_EQ(router().location(), location);
            EXPECT_EQ(currentPage(), page);
            // Polled, because the closing and the return of the focus need not be done when Esc
            // has been handled.
            EXPECT_TRUE(waitUntil([&] { return topDialog() == nullptr && holds(page, QApplication::focusWidget()); }))
                << "the keyboard is not back in the page";
            cleanUp();
        }
    }

    // The first text input of `dialog` in tab order; null when it has none.
    [[nodiscard]] static QWidget* firstField(const toolkit::OverlayDialog* dialog)
    {
        const QWidget* frame = dialog->frame();
        // The focus chain is a ring through the window's widgets, not just the dialog's: the walk
        // starts at the frame, passes over what lies outside it and stops on coming round again. A
        // widget with a focus proxy is skipped, since the keyboard goes to its proxy, which is met
        // in its own place in the chain.
        for (QWidget* w = frame->nextInFocusChain(); w != frame; w = w->nextInFocusChain()) {
            if (frame->isAncestorOf(w) && w->focusProxy() == nullptr && w->isVisible() && w->isEnabled() &&
                toolkit::takesText(w)) {
                return w;
            }
        }
        return nullptr;
    }

    // Opened by a click, a dialog with a text field takes what is typed on
    // the window into its first field; `withFields` names the dialogs that
    // have one.
    void typingGoesIntoTheFirstField(const QStringList& withFields)
    {
        QStringList found;
        for (const Overlay& overlay : overlays()) {
            SCOPED_TRACE(overlay.name);
            const QPointer<toolkit::OverlayDialog> dialog = open(overlay);
            ASSERT_FALSE(dialog.isNull()) << "does not open";
            if (QWidget* first = firstField(dialog)) {
                found.append(QString::fromLatin1(overlay.name));
                auto* field = qobject_cast<QLineEdit*>(first);
                ASSERT_NE(field, nullptr) << "a text field of another kind: " << first->metaObject()->className();
                const QString before = field->text();
                for (const char key : {'3', '0', '0'}) {
                    // Sent to the window, not to the field, so that Qt passes the key to whatever
                    // has the focus. Keys sent straight to the field would arrive even if the
                    // dialog had not taken the keyboard.
                    QTest::keyClick(app->windowHandle(), key);
                }
                QApplication::processEvents();
                const QWidget* focused = QApplication::focusWidget();
                // What was there must stay, with the caret behind it: a field that opens with
                // `abc` has to show `abc300`. Were its text selected on opening, typing would
                // replace it and leave `300`.
                EXPECT_EQ(field->text(), before + QStringLiteral("300"))
                    << "the keyboard is in " << (focused ? focused->metaObject()->className() : "nothing") << " "
                    << (focused ? qPrintable(focused->objectName()) : "");
            }
            cleanUp();
        }
        // Compares content and order, so `withFields` must follow the order of the table. It fails
        // both when a dialog loses its field and when one gains a field that the list does not
        // name.
        EXPECT_EQ(found, withFields);
    }

    // Where a click on a dialog must leave the keyboard: each of its texts
    // (not a part of a control), a blank corner of its card's padding, and
    // its mask where a click there does not close it.
    struct Spot {
        QString what;
        QWidget* widget;
        // In the coordinates of `widget`, as clickAt() and childAt() are given it.
        QPoint at;
    };
    [[nodiscard]] std::vector<Spot> blankSpots(toolkit::OverlayDialog* dialog) const
    {
        std::vector<Spot> spots;
        QWidget* frame = dialog->frame();
        for (QLabel* label : frame->findChildren<QLabel*>()) {
            // A text the mouse may select is a text too: a click on it leaves
            // the keyboard where it is.
            bool ofAControl = false;
            // Looks from the label's parent up to the frame, which is left out. The caption of a
            // button that takes the focus on a click is thus dropped: Qt::StrongFocus is 11 and
            // Qt::ClickFocus 2, so the masked value is not zero. The label's own policy is not
            // asked.
            for (QWidget* up = label->parentWidget(); up != frame; up = up->parentWidget()) {
                ofAControl = ofAControl || (up->focusPolicy() & Qt::ClickFocus) != 0;
            }
            if (label->isVisible() && !label->text().isEmpty() && !ofAControl) {
                spots.push_back({QStringLiteral("the text \"%1\"").arg(label->text()), label, label->rect().center()});
            }
        }
        // The card may be the dialog's content itself or lie somewhere inside the frame; a dialog
        // without one gets no padding spot.
        auto* card = qobject_cast<DialogCard*>(dialog->content());
        if (card == nullptr) {
            card = frame->findChild<DialogCard*>();
        }
        if (card != nullptr) {
            const QMargins padding = card->body()->contentsMargins();
            // Half of each margin lies in the middle of the padding: margins of 24 and 20 give the
            // point (12, 10). The lower bound of 1 keeps the point inside the card where a margin
            // is 0 or 1.
            spots.push_back({QStringLiteral("the padding"), card,
                             QPoint(std::max(1, padding.left() / 2), std::max(1, padding.top() / 2))});
        }
        // Near the dialog's top left corner. It counts as mask only where the frame does not reach
        // that far, and is left out where a click there would rightly close the dialog.
        const QPoint beside(5, 5);
        if (!dialog->maskClickCloses() && !frame->geometry().contains(beside)) {
            spots.push_back({QStringLiteral("the mask"), dialog, beside});
        }
        return spots;
    }

    // See AClickOnADialogsTextsOrPaddingLeavesTheKeyboardWhereItIs;
    // `withFields` names the dialogs that have a text field.
    void clicksLeaveTheKeyboard(const QStringList& withFields)
    {
        // The request the confirm sends for the field's text; none: no confirm.
        const std::map<QString, std::function<std::pair<QByteArray, QString>(const QString&)>> confirms{
            {QStringLiteral("join dialog"),
             [](const QString& text) {
                 return std::pair{QByteArray("POST"), kPk + QStringLiteral("/private/join/") + text};
             }},
            {QStringLiteral("profile edit dialog"),
             [](const QString&) { return std::pair{QByteArray("PUT"), QStringLiteral("/api/v1/app/me")}; }},
        };
        QStringList found;
        for (const Overlay& overlay : overlays()) {
            SCOPED_TRACE(overlay.name);
            const QPointer<toolkit::OverlayDialog> dialog = open(overlay);
            ASSERT_FALSE(dialog.isNull()) << "does not open";
            // Null both for a dialog without a text field and for a field that is not a QLineEdit;
            // typingGoesIntoTheFirstField is the one that fails on the latter.
            auto* field = qobject_cast<QLineEdit*>(firstField(dialog));
            if (field != nullptr) {
                found.append(QString::fromLatin1(overlay.name));
                // What it shows once loaded counts too (the picker's first search).
                clock->advance(1s);
                ASSERT_TRUE(allRepliesIn());
                QApplication::processEvents();
            }
            // Read after the loading above, so that a change of focus during it is not blamed on a
            // click. It must lie inside the dialog, or comparing with it after the clicks would
            // prove nothing.
            QWidget* holder = QApplication::focusWidget();
            ASSERT_TRUE(holds(dialog, holder));
            QString expected = field != nullptr ? field->text() : QString();
            const std::vector<Spot> spots = blankSpots(dialog);
            // A different digit for each spot, so that the text shows which click lost its key:
            // from an empty field the first three spots give `1`, `12` and `123`.
            char key = '1';
            for (const Spot& spot : spots) {
                SCOPED_TRACE(spot.what.toStdString());
                // A control at this point could take the keyboard by right, and the check would
                // then fail for the wrong reason. Null means that no child lies there and the
                // click goes to the widget itself.
                const QWidget* hit = spot.widget->childAt(spot.at);
                ASSERT_TRUE(hit == nullptr || (hit->focusPolicy() & Qt::ClickFocus) == 0)
                    << "a control is there: " << hit->metaObject()->className();
                ASSERT_TRUE(clickAt(spot.widget, spot.at));
                // Has to come before the field is read: `field`, `holder` and the widgets of the
                // spots are plain pointers into the dialog and would dangle if the click had
                // destroyed it.
                ASSERT_FALSE(dialog.isNull() || dialog->isClosing()) << "the click closes it";
                const QWidget* focused = QApplication::focusWidget();
                EXPECT_EQ(focused, holder) << "the keyboard is in "
                                           << (focused ? focused->metaObject()->className() : "nothing") << " "
                                           << (focused ? qPrintable(focused->objectName()) : "");
                if (field == nullptr) {
                    continue;
                }
                QTest::keyClick(app->windowHandle(), key);
                QApplication::processEvents();
                expected += QLatin1Char(key++);
                EXPECT_EQ(field->text(), expected);
                EXPECT_TRUE(toolkit::showsFocusMark(field)) << "the field shows no focus";
            }
            if (field != nullptr) {
                // At least two digits have been typed then, so one is left after Backspace (`12`
                // becomes `1`) for the confirm to send, and `spots.back()` below exists.
                ASSERT_GE(spots.size(), 2U);
                QTest::keyClick(app->windowHandle(), Qt::Key_Backspace);
                QApplication::processEvents();
                expected.chop(1);
                EXPECT_EQ(field->text(), expected) << "Backspace";
                const auto confirm = confirms.find(QString::fromLatin1(overlay.name));
                if (confirm != confirms.end()) {
                    const auto [method, path] = confirm->second(expected);
                    // One more click on a blank spot before Enter, so that Enter too is shown to
                    // work after a click outside the field, not just after typing.
                    ASSERT_TRUE(clickAt(spots.back().widget, spots.back().at));
                    pressKey(Qt::Key_Return);
                    EXPECT_TRUE(waitUntil([&] {
                        const std::vector<service_double::RecordedRequest> sent = double_.requestsTo(path);
                        // The method is compared as well, because requests of another kind may
                        // have gone to the same path.
                        return std::any_of(sent.begin(), sent.end(),
                                           [&](const auto& request) { return request.method == method; });
                    })) << "Enter sends no " << method.toStdString() << " " << path.toStdString();
                    // Its answer lands before the next row.
                    EXPECT_TRUE(allRepliesIn());
                    EXPECT_TRUE(waitUntil([&] { return !context().overlay().isLoading(); }));
                }
            }
            cleanUp();
        }
        EXPECT_EQ(found, withFields);
    }

    // The dialog is opened once and stays open through two languages and two widths, four layouts
    // in all. This checks that an open dialog lays itself out anew, not just that it opens well.
    void cutsNoText()
    {
        const QSize windows[] = {{393, 852}, {1200, 852}};
        for (const Overlay& overlay : overlays()) {
            SCOPED_TRACE(overlay.name);
            const QPointer<toolkit::OverlayDialog> dialog = open(overlay);
            ASSERT_FALSE(dialog.isNull()) << "does not open";
            for (const char* language : {"en", "zh"}) {
                switchTo(language);
                for (const QSize& window : windows) {
                    app->resize(window);
                    settleWindow();
                    // The switch or the resize may have closed it, and the lines below reach into
                    // its frame.
                    ASSERT_FALSE(dialog.isNull());
                    const std::vector<testing::ClippedText> cut = testing::clippedTexts(*app, dialog->frame());
                    EXPECT_TRUE(cut.empty()) << language << " at " << window.width() << "x" << window.height() << ":\n"
                                             << testing::describe(cut).toStdString();
                    const QStringList unframed = testing::unframedTextFields(*app, dialog->frame());
                    EXPECT_TRUE(unframed.isEmpty()) << "outside the kit's frame: "
                                                    << unframed.join(QStringLiteral(", ")).toStdString();
                    // Its shadow, and the page's under it, show whole.
                    const testing::ShadowCutWatch shadows;
                    (void)app->grab();
                    EXPECT_TRUE(shadows.cuts().empty()) << language << " at " << window.width() << ":\n"
                                                        << testing::describe(shadows.cuts()).toStdString();
                }
            }
            // cleanUp() puts back the size but not the language, and the next row is to open in
            // English.
            switchTo("en");
            cleanUp();
        }
    }
};

// The arena's dialogs keep 24 under their last row, as the alert dialogs do.
TEST_F(OverlaysTest, ArenaDialogsKeep24UnderTheirLastRow)
{
    const QStringList arena{QStringLiteral("searching dialog"), QStringLiteral("join dialog"),
                            QStringLiteral("dissolve question"), QStringLiteral("deserter question")};
    for (const Overlay& overlay : overlays()) {
        if (!arena.contains(QString::fromLatin1(overlay.name))) {
            continue;
        }
        SCOPED_TRACE(overlay.name);
        const QPointer<toolkit::OverlayDialog> dialog = open(overlay);
        ASSERT_FALSE(dialog.isNull()) << "does not open";
        settleWindow();
        auto* card = dialog->frame()->findChild<DialogCard*>();
        // findChild() does not look at the frame itself, which may be the card.
        if (card == nullptr) {
            card = qobject_cast<DialogCard*>(dialog->frame());
        }
        ASSERT_NE(card, nullptr);
        int lowest = 0;
        // Direct children only, because their geometry is in the card's own coordinates; that of
        // deeper widgets is relative to their parents.
        for (QWidget* child : card->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible()) {
                // QRect::bottom() is the last row of pixels inside, hence the + 1. A child at y
                // 100 and 40 high has bottom() 139 and ends at 140; a card 164 high then leaves
                // the 24 asked for.
                lowest = std::max(lowest, child->geometry().bottom() + 1);
            }
        }
        EXPECT_EQ(card->height() - lowest, 24);
        cleanUp();
    }
}

// Runs the same walks signed out. Through account() alone, overlays() comes to keep the rows
// marked for visitors and to drop the others.
class VisitorOverlaysTest : public OverlaysTest {
protected:
    Account account() const override { return Account::signedOut; }
};

TEST_F(OverlaysTest, EscClosesEachOverlayThatGoingBackMayCloseAndGivesTheKeyboardBack)
{
    escClosesAndGivesTheKeyboardBack();
}

TEST_F(VisitorOverlaysTest, EscClosesEachOverlayThatGoingBackMayCloseAndGivesTheKeyboardBack)
{
    escClosesAndGivesTheKeyboardBack();
}

TEST_F(OverlaysTest, TypingOnTheWindowGoesIntoTheFirstFieldOfEachDialogThatHasOne)
{
    // Listed in the order of the table, not of the alphabet: the names found are compared as a
    // list.
    typingGoesIntoTheFirstField({QStringLiteral("join dialog"), QStringLiteral("stock picker"),
                                 QStringLiteral("profile edit dialog")});
}

TEST_F(VisitorOverlaysTest, TypingOnTheWindowGoesIntoTheFirstFieldOfEachDialogThatHasOne)
{
    // The empty list is a check in itself: it fails as soon as a visitor's dialog has a text
    // field.
    typingGoesIntoTheFirstField({});
}

// However a dialog is clicked outside its controls (its title and other
// texts, its padding, a mask that does not close it), the keyboard stays
// where it is; in a dialog with a text field it is the field's: what is
// typed on the window goes in, the field shows its focus, and Enter confirms
// where the dialog has a confirm.
TEST_F(OverlaysTest, AClickOnADialogsTextsOrPaddingLeavesTheKeyboardWhereItIs)
{
    clicksLeaveTheKeyboard({QStringLiteral("join dialog"), QStringLiteral("stock picker"),
                            QStringLiteral("profile edit dialog")});
}

TEST_F(VisitorOverlaysTest, AClickOnADialogsTextsOrPaddingLeavesTheKeyboardWhereItIs)
{
    // Without a field, the walk checks just that each click leaves the focus widget as it was and
    // the dialog open; no keys are typed.
    clicksLeaveTheKeyboard({});
}

TEST_F(OverlaysTest, NoOverlayCutsATextOrAShadowInEitherLanguageOrWindow)
{
    cutsNoText();
}

TEST_F(VisitorOverlaysTest, NoOverlayCutsATextOrAShadowInEitherLanguageOrWindow)
{
    cutsNoText();
}

} // namespace
} // namespace veldrun
