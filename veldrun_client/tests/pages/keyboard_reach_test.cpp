// Every page of the route table as a keyboard user meets it in the default
// window: Tab, from where the page put the keyboard, reaches every visible
// control that acts on a click (buttons, list rows and the buttons in their
// cards, tabs, tiles, toggles, links, the shell's destinations), and on each
// Enter (on a button Space too) does what a click does. Dialogs are left out,
// but for the stock picker, which stands in for a page.
//
// What a control does is read from its signals that the app listens to
// (those of a list's rows include its delegate's): a click and Enter must
// say one of them alike. Those signals are cut off from the app first, so
// that the walk stays on the page. A control that says nothing the app
// listens to acts in its own code: then the click and Enter must leave the
// same trace (the location, the dialogs, a menu, the toasts, the requests).
#include "testing/service_double/src/service_state.h"
#include "testing/test_main/manual_animation_driver.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/search/history_chips.h"
#include "veldrun_client/src/pages/search/search_field.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/card_list_delegate.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QNetworkReply>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace veldrun {
namespace {

using namespace std::chrono_literals;
using service_double::ServiceState;

// isSignalConnected is protected; a pointer to it named through a class
// that makes it public calls it on any object.
struct SignalPeek : QObject {
    using QObject::isSignalConnected;
};

// Tells whether anything at all is connected to `signal` of `object`. cutOff asks this before it
// disconnects, so a signal without a listener gets no spy, and a control without listened-to
// signals is judged by its trace instead.
bool listenedTo(const QObject* object, const QMetaMethod& signal)
{
    return (object->*(&SignalPeek::isSignalConnected))(signal);
}

// The signals a user's action may say: those an item view, a button or the
// app's own classes declare (not QObject's or QWidget's housekeeping).
std::vector<QMetaMethod> actionSignals(const QObject* object)
{
    // A meta object numbers the inherited methods first and the class's own last, so one start
    // index is enough to leave out everything the base classes declare.
    const QMetaObject* meta = object->metaObject();
    // For a plain widget the count of QWidget's methods is the index of the first one a subclass
    // adds. Signals of the classes between QWidget and the app's own are therefore included.
    int first = QWidget::staticMetaObject.methodCount();
    if (!object->isWidgetType()) {
        // What is not a widget here is a list's delegate. Starting after QAbstractItemDelegate's
        // own methods leaves out signals such as sizeHintChanged, which the view itself listens
        // to; cutOff would otherwise disconnect the view from its delegate.
        first = QAbstractItemDelegate::staticMetaObject.methodCount();
    } else if (qobject_cast<const QAbstractItemView*>(object) != nullptr) {
        // methodOffset, unlike methodCount, starts at the class's own first method, so
        // QAbstractItemView's clicked and activated are included while those of its scroll area
        // bases are not.
        first = QAbstractItemView::staticMetaObject.methodOffset();
    } else if (qobject_cast<const QAbstractButton*>(object) != nullptr) {
        // The offset again, so that clicked, pressed, released and toggled are included.
        first = QAbstractButton::staticMetaObject.methodOffset();
    }
    std::vector<QMetaMethod> signals_;
    for (int i = first; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // The meta object lists slots and invokable methods beside the signals; a spy can be put
        // on a signal only.
        if (method.methodType() == QMetaMethod::Signal) {
            signals_.push_back(method);
        }
    }
    return signals_;
}

// A control and the part of it Tab marks: a button of a list's current
// card, a chip.
struct Target {
    // Becomes null when the widget is destroyed, which a click or key may cause during the walk.
    // Code that holds a Target over such an action has to test it again.
    QPointer<QWidget> widget;
    // Empty for the control as a whole (for a list, its row); else the name of a card's button, or
    // the text chipName makes for a chip.
    QString part;

    // Orders by the widget's address, then by part, so that a list and each button in its card are
    // separate entries of a set. The two locals are there because std::tie takes references and
    // data() returns a temporary.
    bool operator<(const Target& other) const
    {
        const QWidget* mine = widget.data();
        const QWidget* theirs = other.widget.data();
        return std::tie(mine, part) < std::tie(theirs, other.part);
    }
};

// Words for a fault message: the class, then the object name if there is one. Without one, a
// button adds its text or else its tooltip, and the nearest named ancestor says where it is: a
// QPushButton reading Save inside a widget named form gives QPushButton "Save" in "form".
QString describe(const QWidget* widget)
{
    if (widget == nullptr) {
        return QStringLiteral("(gone)");
    }
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        return text + QStringLiteral(" \"%1\"").arg(widget->objectName());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button != nullptr) {
        if (!button->text().isEmpty()) {
            text += QStringLiteral(" \"%1\"").arg(button->text());
        } else if (!button->toolTip().isEmpty()) {
            text += QStringLiteral(" (%1)").arg(button->toolTip());
        }
    }
    for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            return text + QStringLiteral(" in \"%1\"").arg(up->objectName());
        }
    }
    return text;
}

QString describe(const Target& target)
{
    return describe(target.widget) + (target.part.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(target.part));
}

// The list view whose viewport `widget` is, else null.
QAbstractItemView* viewOfViewport(QWidget* widget)
{
    // An item view receives the mouse on its viewport, a child widget that carries the cursor.
    // Comparing with viewport() keeps out other children of the view.
    auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    return view != nullptr && view->viewport() == widget ? view : nullptr;
}

// WA_SetCursor is set on the widget that was given a cursor itself. cursor() alone would also
// answer with a parent's shape, and each label inside a clickable tile would then count as a
// control of its own.
bool showsHand(const QWidget* widget)
{
    return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

// The view option of `index` as the view paints it.
QStyleOptionViewItem rowOption(const QAbstractItemView* view, const QModelIndex& index)
{
    // initFrom fills in the state, palette and font of the whole view, and the view's own rect;
    // the rect is then replaced by the row's, in viewport coordinates, from which the delegate
    // works out where its buttons are.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    return option;
}

// What a user sees of the app at one time.
struct Trace {
    // Kept as it stands, not as a difference: a click and Enter must end at the same place.
    QString location;
    int dialogs = 0;
    bool popup = false;
    int toasts = 0;
    // Counts since the double started, so two traces can be compared for what an action did only
    // through since().
    int requests = 0;

    bool operator==(const Trace&) const = default;
    // What changed since `before`: where the app is, and how many dialogs,
    // toasts and requests came.
    [[nodiscard]] Trace since(const Trace& before) const
    {
        // The click and the key run one after the other, so their totals differ even when they do
        // the same. With 1 dialog and 40 requests before and 2 and 41 after, this gives 1 and 1,
        // which the other action can match.
        return {location, dialogs - before.dialogs, popup, toasts - before.toasts, requests - before.requests};
    }
};

QString toString(const Trace& effect)
{
    return QStringLiteral("%1 with %2 new dialogs, %3, %4 toasts, %5 requests")
        .arg(effect.location)
        .arg(effect.dialogs)
        .arg(effect.popup ? QStringLiteral("a menu open") : QStringLiteral("no menu"))
        .arg(effect.toasts)
        .arg(effect.requests);
}

// Declared ahead because the two need each other: RouteCase holds functions that take the fixture,
// and the fixture derives from a template on RouteCase.
class KeyboardReachTest;

// One page to walk: how to open it, as whom, and which widget to walk. The functions receive the
// fixture as an argument, since the cases are built before any fixture exists.
struct RouteCase {
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
    // digits or underscores.
    const char* name;
    // Opens the page and waits until it shows what it loaded.
    std::function<void(KeyboardReachTest&)> open;
    // Read through account(), so it is settled before open runs.
    bool signedOut = false;
    // The widget walked instead of the page (the stock picker).
    std::function<QWidget*(KeyboardReachTest&)> scope = {};
};

// Walks one page for each RouteCase. The case opens the page, then walk() lists the controls, tabs
// round the window and has checkActs compare click and key on each control it reaches. The
// fixture's members are made public because the openers are lambdas outside the class.
class KeyboardReachTest : public testing::PageFixture, public ::testing::WithParamInterface<RouteCase> {
public:
    using PageFixture::click;
    using PageFixture::clickAt;
    using PageFixture::clock;
    using PageFixture::currentPage;
    using PageFixture::double_;
    using PageFixture::find;
    using PageFixture::go;
    using PageFixture::openTraining;
    using PageFixture::push;
    using PageFixture::root_;
    using PageFixture::router;
    using PageFixture::type;
    using PageFixture::waitUntil;

    // Waits until `done`, moving the page clock and the animations on
    // meanwhile for the pauses pages take before they load.
    bool waitMoving(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        // Both times move before `done` is asked, on each poll, so even a condition that holds at
        // once is tested after one step of 100 ms on the page clock and 400 on the animations.
        // That step gives a delayed load the chance to start before settleLoads looks for it.
        return waitUntil(
            [&] {
                clock->advance(100ms);
                time_.advanceBy(400);
                return done();
            },
            timeoutMs);
    }
    // Waits until the widget named `name` shows and nothing loads any more.
    void waitFor(const QString& name)
    {
        // A failed ASSERT leaves this helper, not the opener that called it. The opener's next
        // lines still run, and the test body stops later, at its check for fatal failures.
        ASSERT_TRUE(waitMoving([&] { return find(name) != nullptr; })) << "nothing named " << name.toStdString();
        settleLoads();
    }
    // Waits until no request is in flight.
    void settleLoads()
    {
        // Replies are looked up as children of the HTTP client. One that has finished may still be
        // there until it is deleted, so isFinished() decides, not whether the list is empty.
        EXPECT_TRUE(waitMoving([] {
            const auto replies = httpClient().findChildren<QNetworkReply*>();
            return std::none_of(replies.begin(), replies.end(),
                                [](const QNetworkReply* r) { return !r->isFinished(); });
        })) << "the page still loads";
        // Moves on the animations that the arrived data may have started, so that the next step
        // meets the page at rest.
        time_.advanceBy(1000);
    }
    // Clicks the widget of that name once it shows and lets the page settle.
    void press(const QString& name)
    {
        // Waits with the times moving, since the button may belong to a dialog or page that the
        // step before is still bringing in.
        ASSERT_TRUE(waitMoving([&] { return find(name) != nullptr; })) << "nothing named " << name.toStdString();
        ASSERT_TRUE(click(find(name)));
        // Animations first, then the loads: what the click opens comes in before its requests are
        // waited for.
        time_.advanceBy(1000);
        settleLoads();
    }
    // A list named `name` (its RefreshableList or an ancestor) with rows.
    void waitForRows(const QString& name)
    {
        ASSERT_TRUE(waitMoving([&] {
            QWidget* shown = find(name);
            // The name may be on the view itself or on a widget around it; in the second case the
            // first item view found below it is taken. The search is repeated on each poll, as the
            // view may be made only when the data comes.
            auto* view = shown == nullptr                            ? nullptr
                : qobject_cast<QAbstractItemView*>(shown) != nullptr ? qobject_cast<QAbstractItemView*>(shown)
                                                                     : shown->findChild<QAbstractItemView*>();
            return view != nullptr && view->isVisible() && view->model() != nullptr && view->model()->rowCount() > 0;
        })) << "no rows in "
            << name.toStdString();
        settleLoads();
    }

    // Null until walk() sets it. inScope and clickables use it without a check, so they may be
    // called only after that.
    QWidget* scope_ = nullptr;
    // Constructed with the fixture, so it is in place before SetUp builds the app and is destroyed
    // after TearDown.
    testing::ManualAnimationDriver time_;

protected:
    Account account() const override { return GetParam().signedOut ? Account::signedOut : Account::demoTrader; }
    QSize windowSize() const override { return {1200, 852}; }

    void SetUp() override
    {
        // Made-up picture addresses of the double do not resolve.
        QLoggingCategory::setFilterRules(QStringLiteral("veldrun.networkimage.warning=false"));
        // Runs after the filter is set, because pictures may be asked for as soon as the app is
        // up.
        PageFixture::SetUp();
    }
    void TearDown() override
    {
        PageFixture::TearDown();
        // Logging rules hold for the whole process, so they are replaced for the tests that
        // follow. It comes after the page is torn down, so that warnings during the teardown stay
        // silent too.
        QLoggingCategory::setFilterRules(QString());
    }

    // --- What the walk looks for --------------------------------------------------

    [[nodiscard]] bool inScope(const QWidget* widget) const
    {
        // isAncestorOf is false for the widget itself, hence the second test.
        if (scope_->isAncestorOf(widget) || widget == scope_) {
            return true;
        }
        // The shell's destinations beside a tab's page.
        if (scope_ != currentPage()) {
            // A walk over something smaller than the page, such as the stock picker, leaves the
            // shell's destinations out.
            return false;
        }
        // Climbs from the widget, so a button or label inside a destination belongs to the scope
        // as much as the destination itself.
        for (const QWidget* up = widget; up != nullptr; up = up->parentWidget()) {
            if (up->objectName() == QStringLiteral("sideNavItem") ||
                up->objectName() == QStringLiteral("bottomNavDestination")) {
                return true;
            }
        }
        return false;
    }

    // Every visible control in the scope that acts on a click.
    [[nodiscard]] std::set<Target> clickables() const
    {
        // Searches the whole app and filters by inScope, because the shell's destinations lie
        // outside the page's widget. The branches go from the special to the general: a button is
        // taken as a button even if it shows a hand.
        std::set<Target> found;
        for (QWidget* widget : app->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !widget->isEnabled() || !inScope(widget)) {
                continue;
            }
            if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
                // A text field's own clear button: the keyboard clears the text in the field.
                if (widget->inherits("QLineEditIconButton") || qobject_cast<SearchField*>(widget->parentWidget())) {
                    // Skipped without being added, so the walk does not ask for it to be reached.
                    continue;
                }
                found.insert({widget, {}});
            } else if (auto* view = qobject_cast<QAbstractItemView*>(widget); view != nullptr) {
                // A list without rows has nothing to click, and cardButtons and clickPoint rely on
                // row 0 being there.
                const bool rows = view->model() != nullptr && view->model()->rowCount(view->rootIndex()) > 0;
                // A list counts if its viewport shows the hand or if Tab can stop at it; one with
                // neither is taken as plain display.
                if (rows && (showsHand(view->viewport()) || (view->focusPolicy() & Qt::TabFocus) != 0)) {
                    // The entry with the empty part stands for the row; each button in its card
                    // gets its own. A card with two buttons gives three targets, each of which Tab
                    // has to reach.
                    found.insert({view, {}});
                    for (const QString& action : cardButtons(view)) {
                        found.insert({view, action});
                    }
                }
            } else if (auto* chips = qobject_cast<HistoryChips*>(widget); chips != nullptr) {
                // The chips are drawn by one widget, so they are told apart by number: three names
                // give chip 0, chip 1 and chip 2.
                for (int i = 0; i < chips->names().size(); ++i) {
                    found.insert({chips, chipName(i)});
                }
            } else if (showsHand(widget) && viewOfViewport(widget) == nullptr) {
                // Everything else that shows a hand of its own. A list's viewport is left out, as
                // the list was already judged above and a second entry could not be reached by
                // Tab.
                found.insert({widget, {}});
            }
        }
        return found;
    }

    // The buttons of the card a list marks (its first row before it has
    // the keyboard).
    static QStringList cardButtons(QAbstractItemView* view)
    {
        // Other delegates have no buttons in their rows, so the list is then a single target.
        auto* cards = qobject_cast<CardListDelegate*>(view->itemDelegate());
        if (cards == nullptr) {
            return {};
        }
        // Before a list has a current row, row 0 stands in. clickPoint falls back in the same way,
        // so the button named here and the one clicked belong to the same row.
        QModelIndex index = view->currentIndex();
        if (!index.isValid()) {
            index = view->model()->index(0, 0, view->rootIndex());
        }
        QStringList names;
        // The delegate answers with the buttons this row has, so the names can differ from row to
        // row; only the one row is asked.
        for (const CardListDelegate::Action& action : cards->actionsAt(rowOption(view, index), index)) {
            names << action.name;
        }
        return names;
    }

    // clickPoint reads the number back from behind the space, so the two must change together.
    static QString chipName(int index) { return QStringLiteral("chip %1").arg(index); }

    // Where the keyboard is: the widget and the part of it marked (a card's
    // button in a list, a chip).
    [[nodiscard]] static Target focusNow()
    {
        // May be null; the casts below then give null too, and the answer is a Target without a
        // widget. The parts must be spelled as clickables spells them, or walk() would report a
        // control it has in fact reached as not reached.
        QWidget* focused = QApplication::focusWidget();
        if (auto* chips = qobject_cast<HistoryChips*>(focused); chips != nullptr) {
            return {chips, chipName(chips->focusedChip())};
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(focused); view != nullptr) {
            if (auto* cards = qobject_cast<CardListDelegate*>(view->itemDelegate()); cards != nullptr) {
                return {view, cards->focusedAction()};
            }
        }
        return {focused, {}};
    }

    // --- What a control does -----------------------------------------------------------

    // The signals of `target` (and of its rows' delegate) the app listens
    // to, cut off from the app and spied on.
    struct Spies {
        // QSignalSpy is a QObject and can be neither copied nor moved, so the vector holds it by
        // pointer.
        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;

        void clear()
        {
            for (auto& [name, spy] : spies) {
                spy->clear();
            }
        }
        // Names only: how often a signal came and with what arguments is not compared.
        [[nodiscard]] std::set<QString> said() const
        {
            std::set<QString> names;
            for (const auto& [name, spy] : spies) {
                if (!spy->isEmpty()) {
                    names.insert(name);
                }
            }
            return names;
        }
    };

    // Answers the same spies each time for a widget. A list is asked once for each of its targets,
    // and by the second time its own spies would count as listeners and be disconnected with the
    // rest.
    std::shared_ptr<Spies> cutOff(QWidget* widget)
    {
        auto found = spies_.find(widget);
        if (found != spies_.end()) {
            return found->second;
        }
        auto spies = std::make_shared<Spies>();
        std::vector<QObject*> sources{widget};
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view != nullptr && view->itemDelegate() != nullptr) {
            // Buttons in a card are painted by the delegate, not widgets, so what they say may
            // come from the delegate's signals.
            sources.push_back(view->itemDelegate());
        }
        const bool button = qobject_cast<QAbstractButton*>(widget) != nullptr;
        for (QObject* source : sources) {
            for (const QMetaMethod& signal : actionSignals(source)) {
                // A button's click says clicked, whoever listens.
                const bool clicked = button && signal.name() == "clicked";
                // With clicked spied on even when nobody listens, a button whose click works is
                // compared by that signal and not by its trace.
                if (!clicked && !listenedTo(source, signal)) {
                    continue;
                }
                // A null receiver and an empty method mean every connection of this signal. The
                // spy has to be made afterwards, or it would be cut off too.
                QObject::disconnect(source, signal, nullptr, QMetaMethod());
                // The class name goes in front so that a view's signal and its delegate's signal
                // of the same name stay apart.
                spies->spies.emplace_back(QString::fromLatin1(source->metaObject()->className()) + QLatin1String("::") +
                                              QString::fromLatin1(signal.name()),
                                          std::make_unique<QSignalSpy>(source, signal));
            }
        }
        spies_[widget] = spies;
        return spies;
    }

    [[nodiscard]] Trace trace() const
    {
        // Filled in the order of the fields; the dialogs start at 0 and are counted below.
        Trace now{router().location(), 0, QApplication::activePopupWidget() != nullptr,
                  static_cast<int>(toasts().size()), static_cast<int>(double_.requests().size())};
        for (const toolkit::OverlayDialog* dialog : app->findChildren<toolkit::OverlayDialog*>()) {
            // A dialog on its way out is still a child of the app; it counts as gone as soon as it
            // starts to close.
            if (dialog->isVisible() && !dialog->isClosing()) {
                ++now.dialogs;
            }
        }
        return now;
    }

    // Back to `before`: menus and new dialogs closed, pages over the page popped.
    void restore(const Trace& before, QWidget* page)
    {
        if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr) {
            popup->close();
        }
        // Guarded pointers, since closing one dialog may delete it or another while the loop still
        // runs.
        std::vector<QPointer<toolkit::OverlayDialog>> dialogs;
        for (toolkit::OverlayDialog* dialog : app->findChildren<toolkit::OverlayDialog*>()) {
            dialogs.emplace_back(dialog);
        }
        // Dialogs open before the action are left alone: the first `keep` visible ones are passed
        // over and the rest closed. With 1 before and 3 now, the second and third are closed,
        // which keeps the stock picker open under its own walk.
        const int keep = before.dialogs;
        int seen = 0;
        for (const auto& dialog : dialogs) {
            if (dialog != nullptr && dialog->isVisible() && !dialog->isClosing() && ++seen > keep) {
                dialog->close();
            }
        }
        // Lets the closing animations run to their end before pages are popped.
        time_.advanceBy(1000);
        // Pops until the walked page is the current one again. The loop also ends when nothing is
        // left to pop, so a page that was replaced rather than covered does not keep it running.
        while (page != nullptr && currentPage() != page && router().canPop()) {
            router().pop();
        }
        // A page that shows again may load anew; those requests must not fall into the next
        // comparison.
        settleLoads();
    }

    // Where a click on `target` lands, in `widget`'s coordinates.
    static std::pair<QWidget*, QPoint> clickPoint(const Target& target)
    {
        QWidget* widget = target.widget;
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view != nullptr) {
            QModelIndex index = view->currentIndex();
            if (!index.isValid()) {
                index = view->model()->index(0, 0, view->rootIndex());
            }
            // Scrolling comes before rowOption, because the row's rect is relative to the viewport
            // and moves with the scroll position.
            view->scrollTo(index);
            const QStyleOptionViewItem option = rowOption(view, index);
            if (auto* cards = qobject_cast<CardListDelegate*>(view->itemDelegate()); cards != nullptr) {
                // An empty part matches no named button, so the loop ends and the click goes to
                // the card itself.
                for (const CardListDelegate::Action& action : cards->actionsAt(option, index)) {
                    if (action.name == target.part) {
                        return {view->viewport(), action.rect.center()};
                    }
                }
                // Inside the card, clear of its buttons.
                return {view->viewport(), cards->cardContent(option.rect, index).topLeft() + QPoint(2, 2)};
            }
            // A row without a card is one target, so its centre will do.
            return {view->viewport(), option.rect.center()};
        }
        if (auto* tabs = qobject_cast<TabStrip*>(widget); tabs != nullptr) {
            // The tab already selected: this click changes no selection. Moving to another tab is
            // tested with the arrow keys at the end of checkActs.
            return {tabs, tabs->tabRect(tabs->currentIndex()).center()};
        }
        if (auto* chips = qobject_cast<HistoryChips*>(widget); chips != nullptr) {
            // section() takes what follows the first space: "chip 2" gives "2", and the click goes
            // to the middle of chip 2.
            return {chips, chips->chipRect(target.part.section(QLatin1Char(' '), 1).toInt()).center()};
        }
        return {widget, widget->rect().center()};
    }

    void clickTarget(const Target& target)
    {
        // Scrolls each enclosing area, the innermost first, so that a control below the fold is in
        // view when it is pressed. Only areas whose content holds the target are scrolled.
        for (QWidget* up = target.widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up);
                area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(target.widget)) {
                area->ensureWidgetVisible(target.widget, 0, 0);
            }
        }
        const auto [widget, point] = clickPoint(target);
        EXPECT_TRUE(clickAt(widget, point)) << describe(target).toStdString();
    }

    // Checks that Enter (and on a button Space) on the focused `target`
    // does what a click does; the keyboard stays on it.
    void checkActs(const Target& target, QWidget* page, QStringList& faults)
    {
        QPointer<QWidget> widget = target.widget;
        if (qobject_cast<QComboBox*>(widget.data()) != nullptr) {
            return; // a drop-down keeps the platform's keys (Space, Alt+Down)
        }
        // Key presses go to whatever has the keyboard, and a click, a closed dialog or a popped
        // page may have moved it. The events are processed at once so that the focus change has
        // been handled before the next key.
        const auto refocus = [&] {
            if (widget != nullptr && QApplication::focusWidget() != widget) {
                widget->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
            }
        };
        // Has to come before the first click, or the click would still reach the app and could
        // leave the page.
        const std::shared_ptr<Spies> spies = cutOff(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget.data());
        std::vector<std::pair<Qt::Key, const char*>> keys{{Qt::Key_Return, "Enter"}};
        if (button != nullptr) {
            keys.emplace_back(Qt::Key_Space, "Space");
        }

        // What the click says, or leaves.
        const Trace before = trace();
        // The spies are shared by all targets of a list, so what the target before said is dropped
        // first.
        spies->clear();
        clickTarget(target);
        time_.advanceBy(1000);
        const std::set<QString> clickSaid = spies->said();
        const Trace afterClick = trace();
        const Trace clickLeft = afterClick.since(before);
        // With signals said, the app was cut off and the traces are not compared. With none, the
        // control acted by itself, and a dialog it opened has to be closed again so that Enter
        // starts from the same state.
        if (clickSaid.empty() && !(afterClick == before)) {
            restore(before, page);
        }
        refocus();

        for (const auto& [key, keyName] : keys) {
            // Asked for each key, since the click or the key before may have destroyed the widget.
            if (widget == nullptr) {
                faults << describe(target) + QStringLiteral(": gone after a click");
                return;
            }
            spies->clear();
            // Taken anew for each key: restore() may have brought pages back that sent requests,
            // so the trace from before the click no longer serves.
            const Trace beforeKey = trace();
            pressKey(key);
            time_.advanceBy(1000);
            const std::set<QString> keySaid = spies->said();
            const Trace afterKey = trace();
            if (!clickSaid.empty()) {
                std::set<QString> both;
                // One signal in common is enough, because a click may also say things a key does
                // not. If the click says pressed and clicked, and Enter clicked and activated,
                // clicked matches. The sets are sorted, as set_intersection requires.
                std::set_intersection(clickSaid.begin(), clickSaid.end(), keySaid.begin(), keySaid.end(),
                                      std::inserter(both, both.begin()));
                if (both.empty()) {
                    QStringList said(clickSaid.begin(), clickSaid.end());
                    faults << describe(target) +
                            QStringLiteral(": %1 does not say %2")
                                .arg(QString::fromLatin1(keyName), said.join(QStringLiteral(", ")));
                }
            } else if (!(afterKey.since(beforeKey) == clickLeft)) {
                // Reached when the click said nothing: both effects are compared as differences.
                // If the click opened one dialog and Enter none, 1 against 0 is a fault.
                faults << describe(target) +
                        QStringLiteral(": %1 leaves %2, a click %3")
                            .arg(QString::fromLatin1(keyName), toString(afterKey.since(beforeKey)),
                                 toString(clickLeft));
            }
            // Undoes the key's effect even if it was faulty, so that Space and the controls after
            // it are judged from a clean state.
            if (!(afterKey == beforeKey)) {
                restore(beforeKey, page);
            }
            // Also puts the keyboard back for walk(), whose next Tab has to go on from this
            // control.
            refocus();
        }
        // Tabs: the arrow keys select another, as a click on it does.
        if (auto* tabs = qobject_cast<TabStrip*>(widget.data()); tabs != nullptr) {
            // Hidden tabs cannot be selected, so only the shown ones decide whether there is
            // another to go to.
            int shown = 0;
            for (int i = 0; i < tabs->count(); ++i) {
                shown += tabs->isTabHidden(i) ? 0 : 1;
            }
            const int was = tabs->currentIndex();
            // Right first, then Left if nothing moved, which covers the last tab: with three tabs
            // and the third selected, Right does nothing and Left selects the second. A strip with
            // a single shown tab is no fault.
            pressKey(Qt::Key_Right);
            if (tabs->currentIndex() == was) {
                pressKey(Qt::Key_Left);
            }
            if (shown > 1 && tabs->currentIndex() == was) {
                faults << describe(target) + QStringLiteral(": the arrow keys select no other tab");
            }
        }
    }

public:
    // Tabs through the window from where the page put the keyboard, acting
    // on each control the first time it is reached; the faults found.
    QStringList walk()
    {
        QStringList faults;
        QPointer<QWidget> page = currentPage();
        // The scope is looked up now and not when the case is built, since the widget exists only
        // once the page is open.
        scope_ = GetParam().scope ? GetParam().scope(*this) : page.data();
        if (scope_ == nullptr) {
            return {QStringLiteral("nothing to walk")};
        }
        // Fixed before the first key, so controls that appear later in the walk are not asked for.
        const std::set<Target> wanted = clickables();
        // Without this a page that failed to show its controls would pass, having nothing left
        // unreached.
        if (wanted.empty()) {
            return {QStringLiteral("no controls found")};
        }
        std::set<Target> reached;
        // The first stop and its row; coming back to it ends the walk. With controls A, B and C
        // and the keyboard on A, the stops are B, C, A and then B again, so the control the page
        // started on is reached as well.
        std::optional<std::pair<Target, int>> first;
        // An upper limit for a keyboard that goes round without meeting the first stop again.
        // Controls not met by then are reported below.
        for (int step = 0; step < 400; ++step) {
            QWidget* before = QApplication::focusWidget();
            pressKey(Qt::Key_Tab);
            const Target now = focusNow();
            if (now.widget == nullptr) {
                faults << QStringLiteral("Tab leaves nothing with the keyboard");
                break;
            }
            // Staying in the same widget is right for a list, where Tab can go from button to
            // button, and for chips, whose parts are wanted targets. Anything else that keeps the
            // keyboard ends the walk, as Tab would get no further.
            if (now.widget == before && qobject_cast<QAbstractItemView*>(before) == nullptr && wanted.count(now) == 0) {
                // Kept by a widget that takes Tab itself (a text box).
                faults << describe(now.widget) + QStringLiteral(": Tab stays in it");
                break;
            }
            auto* view = qobject_cast<QAbstractItemView*>(now.widget.data());
            // Tells two rows of one list apart, which have the same widget and perhaps the same
            // part; -1 for everything that is not a list.
            const int row = view != nullptr ? view->currentIndex().row() : -1;
            if (!first) {
                // Target has no equality, only an order, so "neither comes before the other" in
                // the next condition means the same stop.
                first = {now, row};
            } else if (!(*first < std::pair{now, row}) && !(std::pair{now, row} < *first)) {
                break; // once round
            }
            // insert() answers true the first time only. In a list, the row and each button name
            // are therefore tried once, not again on every further row.
            if (wanted.count(now) != 0 && reached.insert(now).second) {
                checkActs(now, page, faults);
                // `page` turns null when the page is destroyed; its controls are then gone and
                // there is nothing left to walk.
                if (page == nullptr) {
                    faults << QStringLiteral("the page went away");
                    break;
                }
            }
        }
        // Controls destroyed during the walk are passed over; the others that Tab did not meet are
        // faults.
        for (const Target& target : wanted) {
            if (target.widget != nullptr && reached.count(target) == 0) {
                faults << describe(target) + QStringLiteral(": not reached with Tab");
            }
        }
        return faults;
    }

private:
    // Kept for the whole walk, because a widget's connections are gone after the first cutOff and
    // could not be found again.
    std::map<QWidget*, std::shared_ptr<Spies>> spies_;
};

// --- The routes -----------------------------------------------------------------

void pushAndWait(KeyboardReachTest& t, const QString& location, const QString& shows)
{
    // For pages that open over the current one and are ready once a certain widget shows.
    t.push(location);
    t.waitFor(shows);
}

// A finished session's review, the demo trader's.
QString reviewLocation(KeyboardReachTest& t)
{
    // The session has to be in the double before the location can be formed from its id. value(0)
    // gives an empty id instead of failing when none was made.
    const QString id = t.double_.state().addFinishedSessions(ServiceState::traderEmail(), 1).value(0);
    return AppLocations::trainingReview(id);
}

void openBattle(KeyboardReachTest& t)
{
    // Set before the match starts, so that the battle begins without a wait for the bot. pkResult
    // builds on this opener and then leaves the battle.
    t.double_.state().setBotJoinDelay(0);
    t.go(QStringLiteral("/pk"));
    t.press(QStringLiteral("pkStartMatchButton"));
    t.waitFor(QStringLiteral("pkBattleFrame"));
}

void storeSearchHistory()
{
    const std::vector<StockInfoModel> history{
        StockInfoModel({.name = "Sunwell Power", .code = "600101.VX", .symbol = "600101", .market = "Main Board"}),
        StockInfoModel({.name = "Brightwave Media", .code = "600103.VX", .symbol = "600103", .market = "Main Board"}),
    };
    // Waits for the coroutine to end, so the history is stored before the caller pushes the search
    // page.
    ASSERT_TRUE(
        QCoro::waitFor(CacheUtil::instance().set(QString::fromLatin1(cache_keys::searchHistoryStocks), history)));
}

// Builds the cases while the tests are registered; the openers run later, inside the tests. Each
// one puts its data into the double before it opens the page, then waits for a widget or rows that
// show the data has come, since walk() lists the controls once at its start.
std::vector<RouteCase> routeCases()
{
    using T = KeyboardReachTest;
    return {
        {"trainingCentre",
         [](T& t) {
             t.go(QStringLiteral("/training-center"));
             t.waitFor(QStringLiteral("recentHistory"));
         }},
        {"strategyLab",
         [](T& t) {
             t.double_.state().setConfig(
                 QStringLiteral("general_data"),
                 QStringLiteral(R"({"hot_stock": [{"namne": "Moutai", "code": "600519.SH"}]})"));
             // Waits until the provider has taken up the configuration set above; the page opened
             // next reads it from there.
             QCoro::waitFor(t.root_->notifier(systemConfigProvider)->initConfigs());
             // Shown again, the lab reads them.
             t.go(QStringLiteral("/training-center"));
             t.go(QStringLiteral("/home"));
             t.waitFor(QStringLiteral("hotStockChips"));
             t.waitFor(QStringLiteral("strategyCard"));
         }},
        {"pkLobby",
         [](T& t) {
             t.go(QStringLiteral("/pk"));
             t.waitFor(QStringLiteral("pkStakeGrid"));
         }},
        {"watchlist",
         [](T& t) {
             t.go(QStringLiteral("/watchlist"));
             t.waitForRows(QStringLiteral("refreshableList"));
         }},
        {"profile",
         [](T& t) {
             t.go(QStringLiteral("/profile"));
             t.waitFor(QStringLiteral("profileEmail"));
         }},
        {"about",
         [](T& t) {
             t.push(AppLocations::about);
             t.settleLoads();
         }},
        {"shareReferral", [](T& t) { pushAndWait(t, AppLocations::shareReferral, QStringLiteral("inviteCodeText")); }},
        {"invitedUsers",
         [](T& t) {
             // Added before the page opens, so that its first load already brings rows; a list
             // without rows would offer no target.
             t.double_.state().addInvitedUsers(ServiceState::traderEmail(), 3);
             t.push(AppLocations::invitedUsers);
             t.waitForRows(QStringLiteral("invitedUsersList"));
         }},
        {"pkWaitingRoom",
         [](T& t) {
             t.go(QStringLiteral("/pk"));
             t.press(QStringLiteral("pkRoomButton"));
             t.waitFor(QStringLiteral("pkWaitingRoomPage"));
         }},
        {"pkBattle", [](T& t) { openBattle(t); }},
        {"pkResult",
         [](T& t) {
             openBattle(t);
             // The result is reached as a user reaches it, by leaving the battle, each press
             // waiting for the button the one before brings up.
             t.press(QStringLiteral("pkBackButton"));
             t.press(QStringLiteral("pkCowardlyExitButton"));
             t.waitFor(QStringLiteral("pkResultCards"));
         }},
        {"trainingStatistics",
         [](T& t) { pushAndWait(t, AppLocations::trainingStatistics, QStringLiteral("statisticsDashboard")); }},
        {"training",
         [](T& t) {
             t.openTraining(TrainType::random);
             t.settleLoads();
         }},
        {"trainingDrawing",
         [](T& t) {
             t.openTraining(TrainType::random);
             t.settleLoads();
             // The same session as in the case before, but with the drawing mode on, so that its
             // controls are walked too.
             t.press(QStringLiteral("settingBarDrawMode"));
         }},
        {"shareResult",
         [](T& t) {
             t.push(AppLocations::shareResult(
                 QStringLiteral("eyJyIjoiMTIuNTAiLCJhIjoiMTEyNTAwLjAwIiwiYyI6MywicyI6IkJyaWdodHdhdmUgTWVkaWEifQ==")));
             t.settleLoads();
         }},
        {"search",
         [](T& t) {
             storeSearchHistory();
             t.push(AppLocations::search);
             t.settleLoads();
         }},
        {"searchResults",
         [](T& t) {
             t.push(AppLocations::search);
             // A failed ASSERT returns from this opener; the test body then stops before the walk.
             ASSERT_TRUE(t.type(QStringLiteral("searchInput"), QStringLiteral("60")));
             t.waitForRows(QStringLiteral("searchResults"));
         }},
        {"targetSetUp",
         [](T& t) {
             t.push(QStringLiteral("/target-train-config/custom"));
             t.settleLoads();
         }},
        {"stockPicker",
         [](T& t) {
             // The picker opens over the set-up page, and its scope function, given after the
             // opener, keeps the walk to the picker's widget.
             t.push(QStringLiteral("/target-train-config/custom"));
             t.press(QStringLiteral("stockTile"));
             ASSERT_TRUE(t.type(QStringLiteral("pickerInput"), QStringLiteral("60")));
             t.waitForRows(QStringLiteral("searchResults"));
         },
         false, [](T& t) -> QWidget* { return t.find(QStringLiteral("stockSearchDelegate")); }},
        {"tickets",
         [](T& t) {
             t.double_.state().addTickets(ServiceState::traderEmail(), 2);
             t.push(AppLocations::tickets);
             t.waitForRows(QStringLiteral("ticketList"));
         }},
        {"submitTicket",
         [](T& t) {
             t.push(AppLocations::submitTicket);
             t.settleLoads();
         }},
        {"ticketDetail",
         [](T& t) {
             t.double_.state().addTickets(ServiceState::traderEmail(), 1);
             t.push(AppLocations::tickets);
             t.waitForRows(QStringLiteral("ticketList"));
             auto* list = t.find(QStringLiteral("ticketList"))->findChild<QAbstractItemView*>();
             // Opens the first ticket by a click on its row, so no ticket id is needed. Row 0
             // exists because the rows were waited for; the point is in the viewport's
             // coordinates, as visualRect gives it.
             ASSERT_TRUE(t.clickAt(list->viewport(), list->visualRect(list->model()->index(0, 0)).center()));
             t.waitFor(QStringLiteral("ticketHeader"));
         }},
        {"allStrategies",
         [](T& t) {
             t.push(AppLocations::allStrategies);
             t.waitForRows(QStringLiteral("refreshableList"));
         }},
        {"allSignals",
         [](T& t) {
             t.push(AppLocations::allSignals);
             t.waitForRows(QStringLiteral("refreshableList"));
         }},
        {"strategyDetail",
         [](T& t) {
             pushAndWait(t,
                         AppLocations::strategyDetail(QStringLiteral("st-breakout"), QStringLiteral("Volume Breakout")),
                         QStringLiteral("strategyDetailContent"));
         }},
        {"pkLeaderboard", [](T& t) { pushAndWait(t, AppLocations::pkLeaderboard, QStringLiteral("pkRankRow")); }},
        {"pkHistory",
         [](T& t) {
             t.push(AppLocations::pkHistory);
             t.waitForRows(QStringLiteral("pkHistoryList"));
         }},
        {"trainingHistory",
         [](T& t) {
             t.double_.state().addFinishedSessions(ServiceState::traderEmail(), 2);
             t.push(AppLocations::trainingHistory);
             t.waitForRows(QStringLiteral("refreshableList"));
         }},
        {"review", [](T& t) { pushAndWait(t, reviewLocation(t), QStringLiteral("reviewChart")); }},
        {"indicatorSetting",
         [](T& t) {
             t.openTraining(TrainType::random);
             t.settleLoads();
             // The button belongs to the training page, so a session is opened first; the second
             // press goes to the entry that this one brings up.
             t.press(QStringLiteral("settingBarIndicators"));
             t.press(QStringLiteral("indicatorSetting_macd"));
         }},
        {"stockDetail",
         [](T& t) {
             t.push(AppLocations::stockDetail(QStringLiteral("600103.VX")));
             t.waitFor(QStringLiteral("stockFrame"));
         }},
        {"signIn",
         [](T& t) {
             t.go(AppLocations::login);
             t.settleLoads();
         },
         true},
        {"signUp",
         [](T& t) {
             t.go(AppLocations::register_);
             t.settleLoads();
         },
         true},
        {"passwordRecovery",
         [](T& t) {
             t.go(AppLocations::forgotPassword);
             t.settleLoads();
         },
         true},
        {"trialIntroduction",
         [](T& t) {
             t.go(AppLocations::trialPlay);
             t.settleLoads();
         },
         true},
        {"guestTrial",
         [](T& t) {
             // The session of a visitor without an account starts only after the two presses that
             // follow.
             t.go(AppLocations::trialPlay);
             t.press(QStringLiteral("trialStartButton"));
             t.press(QStringLiteral("trialUnderstandButton"));
         },
         true},
        {"visitorsTrainingCentre",
         [](T& t) {
             t.go(QStringLiteral("/training-center"));
             t.press(QStringLiteral("lookAroundButton"));
         },
         true},
    };
}

// Opens the case's page, walks it and fails with the list of all faults found.
TEST_P(KeyboardReachTest, TabReachesEveryControlAndEnterActsAsAClick)
{
    GetParam().open(*this);
    // An ASSERT inside the opener ends only the function it stands in, so the failure has to be
    // asked for here; otherwise the walk would run on the wrong page.
    ASSERT_FALSE(HasFatalFailure());
    const QStringList faults = walk();
    // The faults are gathered and joined, one to a line, so a single run names every control that
    // needs attention on the page.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

// Makes one test of each route, named after the case, so that a single page can be run by a
// filter.
INSTANTIATE_TEST_SUITE_P(Routes, KeyboardReachTest, ::testing::ValuesIn(routeCases()),
                         [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace veldrun
