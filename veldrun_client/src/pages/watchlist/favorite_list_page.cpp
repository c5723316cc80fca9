/*
 * Shows the user's watchlist as cards and turns presses on them into navigation, AI reports,
 * training sessions and removals. The list flows from the watched provider through the model
 * adapter to the card delegate, while the load binding handles refreshes. Card signals arrive as
 * model indexes, from which the handlers read the stock's code and name. Training and removal are
 * coroutines, so they carry copies of what they need and test that the page still exists after
 * waiting. The flags picking_ and removing_ keep a second press from starting the same work twice.
 */
#include "veldrun_client/src/pages/watchlist/favorite_list_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "toolkit/src/visibility_tracker.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/watchlist/watchlist_card_delegate.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/widget/ai_report_dialog.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/list_loads.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QEvent>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The first day a session may start on.
const QDate kFirstTrainingDate(2010, 1, 1);
// The date picker opens a year (365 days of seconds) before now.
constexpr qint64 kDefaultLookBackSeconds = 365LL * 24 * 60 * 60;
// The removal question's Delete.
constexpr QRgb kDeleteRgb = 0xFFF44336;

} // namespace

FavoriteListPage::FavoriteListPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("favoriteListPage"));

    auto* bar = new PageAppBar(context_, &S::myWatchlist, this, PageAppBar::section());
    scan_ = bar->addAction(new AppButton(AppButton::Kind::text, &S::fullIntelligentScan, bar, AppButton::formStyle()),
                           QStringLiteral("fullScanButton"));
    scan_->setGlyph(material_icons::autoAwesome);
    connect(scan_, &QPushButton::clicked, this, &FavoriteListPage::analyzeAllFavorites);
    auto* search = bar->addAction(new AppButton(AppButton::Kind::icon, nullptr, bar, AppButton::formStyle()),
                                  QStringLiteral("searchButton"));
    search->setGlyph(material_icons::search);
    connect(search, &QPushButton::clicked, this, [this] { context_.router().push(AppLocations::search); });

    // buildEmptyView() runs inside this call and sets emptyText_ on the way.
    body_ = new ListStateView(context_.clock(), buildEmptyView(), this);
    body_->setObjectName(QStringLiteral("watchlistList"));
    // Only the cards are pulled, not the empty or failed view.
    body_->setEmptyViewsPulled(false);
    model_ = new toolkit::ListModelAdapter<WatchlistModel>(
        context_.scope(), watchlistProvider, [](const WatchlistState& s) { return s.watchlist; }, &watchlistRowData,
        this);
    // Two entries are the same row when their codes match, even if their other figures differ, so
    // a reload can be matched to the cards already shown.
    model_->setSame([](const WatchlistModel& a, const WatchlistModel& b) { return a.tsCode() == b.tsCode(); });
    cards_ = new WatchlistCardDelegate(context_, this);
    cards_->follow(body_->list()->view());
    body_->setModel(model_);
    connect(cards_, &CardListDelegate::opened, this, &FavoriteListPage::openStock);
    connect(cards_, &CardListDelegate::actionTriggered, this, &FavoriteListPage::runAction);
    connect(cards_, &WatchlistCardDelegate::removeRequested, this, &FavoriteListPage::showDeleteDialog);

    stackUnderBar(this, bar, body_);

    // The notifier reloads the list after a removal too.
    watchlist_ = context_.scope().watch(watchlistProvider);
    // Tells the generic list loading how to read this provider: whether a load runs, which is the
    // newest, and how to start one. The flag passed to the load is ignored, as the watchlist is
    // fetched the same way each time.
    loads_ = ListLoads::bind(body_, context_, watchlistProvider,
                             {.loading = [](const WatchlistState& s) { return s.isLoading; },
                              .newest = [](const WatchlistNotifier& n) { return n.newestLoad(); },
                              .load = [](WatchlistNotifier& n, bool) { return n.getWatchlist(); }});
    config_ = context_.scope().watch(systemConfigProvider, this,
                                     [this](const SystemConfigState&) { showAi(config_.notifier()->isEnableAI()); });
    // Applies the present setting by hand once config_ is assigned; the callback above takes care
    // of later changes.
    showAi(config_.notifier()->isEnableAI());

    // Each time the page is fully in view: the first show, a return to the
    // tab, a page opened from here closing.
    visibility_ = reloadWhenVisible(context_, this, [this] { loads_->refresh(); });
    // The list has the keyboard when the page shows: arrows move, Enter opens.
    setFocusProxy(body_->list()->view());
}

FavoriteListPage::~FavoriteListPage() = default;

// Builds the view shown for an empty list, with a button that leads to the search page. It is
// created without a parent and handed to the list state view by the constructor. The stretches
// above and below keep the icon, text and button centred vertically.
QWidget* FavoriteListPage::buildEmptyView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("noWatchlistView"));
    // This text is passed as a finished string, unlike the button's message, so changeEvent() has
    // to set it again when the language changes.
    emptyText_ = new EmptyWidget(material_icons::starOutline, S::current().noWatchlistStocks(), view);
    emptyText_->setObjectName(QStringLiteral("noWatchlistStocks"));
    emptyText_->setIconSize(80);
    auto* add = new AppButton(AppButton::Kind::filled, &S::addNow, view, AppButton::formStyle());
    add->setObjectName(QStringLiteral("addNowButton"));
    add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(add, &QPushButton::clicked, this, [this] { context_.router().push(AppLocations::search); });
    auto* layout = new QVBoxLayout(view);
    layout->addStretch(1);
    layout->addWidget(emptyText_, 0, Qt::AlignHCenter);
    layout->addWidget(add, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    followScale(view, context_, [layout](const PageMetrics& metrics) { layout->setSpacing(metrics.hi(24)); });
    return view;
}

// The scan button and the cards' AI action follow one setting and are switched together here.
void FavoriteListPage::showAi(bool enabled)
{
    scan_->setVisible(enabled);
    cards_->setAiEnabled(enabled);
}

void FavoriteListPage::openStock(const QModelIndex& index)
{
    if (index.isValid()) {
        context_.router().push(AppLocations::stockDetail(index.data(WatchlistCodeRole).toString()));
    }
}

// Maps a card's action to its handler. The radar action opens the same stock page as a press on
// the card.
void FavoriteListPage::runAction(const QModelIndex& index, const QString& action)
{
    if (!index.isValid()) {
        return;
    }
    const QString code = index.data(WatchlistCodeRole).toString();
    if (action == WatchlistCardDelegate::kTrainAction) {
        (void)handleStartTraining(code);
    } else if (action == WatchlistCardDelegate::kRadarAction) {
        // The AI action is checked against the setting once more, so a press that arrives after AI
        // was switched off opens no report.
        openStock(index);
    } else if (action == WatchlistCardDelegate::kAiAction && cards_->aiEnabled()) {
        showAIReportModal(S::current().aiDeepAnalysis(index.data(WatchlistNameRole).toString()),
                          LLMTaskType::attribution, code);
    }
}

void FavoriteListPage::analyzeAllFavorites()
{
    // With nothing to scan, a toast takes the place of the report.
    if (watchlist_.state().watchlist.empty()) {
        showToast(context_, S::current().noWatchlistStocks());
        return;
    }
    showAIReportModal(S::current().fullScanReport(), LLMTaskType::watchlist, QString());
}

void FavoriteListPage::showAIReportModal(const QString& title, LLMTaskType taskType, const QString& code)
{
    (void)AIReportDialog::open(context_, title, taskType, code, reportColor(), this);
}

// Asks for a start date and then starts a custom session on the stock. The code is taken by value
// because a coroutine keeps its own copy of such a parameter, while a reference could dangle
// across the wait.
QCoro::Task<> FavoriteListPage::handleStartTraining(QString code)
{
    if (picking_) {
        co_return;
    }
    // Blocks a second picker while one is open. It is cleared after the wait whether a date was
    // picked or not, otherwise no further training could be started from this page.
    picking_ = true;
    const QPointer<FavoriteListPage> self(this);
    // Goes back a fixed 365 days, not a calendar year. From 15 March of a leap year this gives 16
    // March of the year before, since 29 February takes up one of the days.
    const QDate initial = context_.clock().now().toLocalTime().addSecs(-kDefaultLookBackSeconds).date();
    auto pick = pickTrainingStartDate(
        context_, this, {.firstDate = kFirstTrainingDate, .initialDate = initial, .startsTraining = true});
    const std::optional<QDate> picked = co_await std::move(pick);
    // Must come before picking_ is written, as the page may have been destroyed while the picker
    // was open.
    if (!self) {
        co_return;
    }
    picking_ = false;
    // No date means the picker was left without a choice, so no session starts.
    if (!picked.has_value()) {
        co_return;
    }
    // Months and days are padded to two digits, so 2 January 2020 becomes 2020-01-02.
    const QString startDate = picked->toString(QStringLiteral("yyyy-MM-dd"));
    (void)CommonUtil::onStartTraining(this, &context_.scope(), TrainType::custom, false, startDate, code);
}

void FavoriteListPage::showDeleteDialog(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    // Code and name are copied out now, because a model index is only good for immediate use and a
    // reload may change the rows while the question is open.
    const QString code = index.data(WatchlistCodeRole).toString();
    if (removing_.contains(code)) {
        return;
    }
    const QString name = index.data(WatchlistNameRole).toString();
    auto* dialog = new AlertDialog(context_, &S::removeFromWatchlist, nullptr, AlertDialog::light());
    dialog->setObjectName(QStringLiteral("removeStockDialog"));
    // Given as a function, so the sentence can be built again from the copied name in the current
    // language.
    dialog->setText([name] { return S::current().confirmDeleteStock(name); });
    AppButton* cancel = dialog->addButton(&S::cancel, QStringLiteral("removeCancel"));
    AppButton* remove =
        dialog->addButton(&S::delete_, QStringLiteral("removeDelete"), QColor(kDeleteRgb), AlertDialog::Role::main);
    // A guarded pointer, since the dialog may already be gone when a button's handler runs; the
    // handlers then skip the close.
    const QPointer<toolkit::OverlayDialog> shown = AlertDialog::open(context_, dialog, this);
    connect(cancel, &QAbstractButton::clicked, this, [shown] {
        if (shown) {
            shown->close();
        }
    });
    // The dialog goes at once; the card goes when the reloaded list arrives.
    connect(remove, &QAbstractButton::clicked, this, [this, shown, code] {
        if (shown) {
            shown->close();
        }
        (void)removeStock(code);
    });
}

QCoro::Task<> FavoriteListPage::removeStock(QString code)
{
    // Checked again although showDeleteDialog() checks too: that test runs before the question
    // opens, and a second press on Delete could still arrive after the first removal began.
    if (removing_.contains(code)) {
        co_return;
    }
    removing_.insert(code);
    const QPointer<FavoriteListPage> self(this);
    // The card goes when the reloaded list arrives; a refusal keeps it and says so.
    auto remove = watchlist_.notifier()->removeWatchlist(code, true);
    // A guarded call that fails gives an empty value, while a refusal gives false. Both are
    // handled alike below.
    const std::optional<bool> removed =
        co_await toolkit::guarded(std::move(remove), toolkit::Dropped{"removing a watchlist stock"});
    if (!self) {
        co_return;
    }
    // Cleared on success and failure alike, so a stock whose removal failed can be tried again.
    removing_.remove(code);
    if (!removed.value_or(false)) {
        showToast(context_, S::current().failedToRemoveFromWatchlist());
    }
}

// Refreshes what does not follow the language by itself. The null test covers events that arrive
// before the constructor has built the empty view.
void FavoriteListPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && emptyText_ != nullptr) {
        emptyText_->setText(S::current().noWatchlistStocks());
        // The cards' texts are read at each paint.
        body_->list()->view()->doItemsLayout();
        body_->list()->view()->viewport()->update();
    }
}

} // namespace veldrun
