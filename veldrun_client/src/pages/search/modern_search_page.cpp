/*
 * Puts a search field and Cancel above a stack of two views: recent searches with training cards,
 * and the search results. The field's signals restart a delayed search; when its state changes,
 * the page picks the view from the query and passes loading and failure on. A stock opened from a
 * chip or a result row takes one path, which saves it to the history before showing its details.
 * The history lives in memory and in a store, and the two are changed together.
 */
#include "veldrun_client/src/pages/search/modern_search_page.h"

#include "toolkit/src/list_model_adapter.h"
#include "toolkit/src/notifier.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/pages/search/history_chips.h"
#include "veldrun_client/src/pages/search/search_field.h"
#include "veldrun_client/src/pages/search/search_history.h"
#include "veldrun_client/src/pages/search/search_palette.h"
#include "veldrun_client/src/pages/search/search_row_delegate.h"
#include "veldrun_client/src/pages/search/stock_search.h"
#include "veldrun_client/src/pages/search/title_tile.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>
#include <functional>

namespace veldrun {

namespace search_page {

constexpr double kCardPadding = 16;
constexpr double kCardRadius = 12;
constexpr double kSectionFontSize = 15;

QString stockSubtitle(const StockInfoModel& stock)
{
    // Used for the row's second line and for its tooltip, so the two can't differ.
    return QString::fromStdString(stock.code()) + QStringLiteral(" · ") +
           QString::fromStdString(stock.market().value_or(std::string()));
}

// A result row: the name over code and market.
QVariant stockRowData(const StockInfoModel& stock, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(stock.name());
    case kSearchSubtitleRole:
        return stockSubtitle(stock);
    case Qt::ToolTipRole:
        return QString::fromStdString(stock.name()) + QLatin1Char('\n') + stockSubtitle(stock);
    default:
        // An invalid QVariant tells the view that there is nothing for this role.
        return {};
    }
}

// A card that starts a training session: a coloured bar, title over
// subtitle, and a chevron, on the card's own ground.
TitleTile::Look cardLook(QColor bar)
{
    // Designated initialisers must follow the order in which Look declares its fields. The least
    // height comes to 30 + 2 * 16 = 62, so a change of the padding carries over to it.
    return {.glyph = material_icons::chevronRight,
            .bar = std::move(bar),
            .radius = kCardRadius,
            .border = QColor(0xFFE3E6E9u),
            .darkBorder = QColor(0xFF2F2F2Fu),
            .ground = QColor(0xFFFEFEFEu),
            .darkGround = QColor(0xFF1A1A1Au),
            .titleSize = 15,
            .titleWeight = 700,
            .subtitleSize = 12,
            .subtitleCut = true,
            .minHeight = 30 + 2 * kCardPadding,
            .textPadding = kCardPadding,
            .iconGap = 8};
}

} // namespace search_page

ModernSearchPage::ModernSearchPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), history_(SearchHistory::load())
{
    setObjectName(QStringLiteral("modernSearchPage"));
    useSearchPalette(this);

    // Comes first, because the results view hands the field's line edit to the search and to the
    // list.
    buildAppBar();
    body_ = new QStackedWidget(this);
    defaultView_ = buildDefaultView();
    body_->addWidget(defaultView_);
    // Creates search_, which the restart lambda below and refresh() use without a null check.
    body_->addWidget(buildResultsView());

    stackUnderBar(this, appBar_, body_);
    // On the search look's ground, not the window's.
    setBackgroundRole(QPalette::Base);

    // Every change of the text, the cursor or the selection restarts the pause.
    QLineEdit* edit = field_->lineEdit();
    const auto restart = [this] { search_->restart(); };
    connect(edit, &QLineEdit::textChanged, this, restart);
    connect(edit, &QLineEdit::cursorPositionChanged, this, restart);
    connect(edit, &QLineEdit::selectionChanged, this, restart);
    // Ready to type when it shows.
    setFocusProxy(edit);

    applyMetrics();
    // The history was loaded in the initialiser list, before there were chips to show it.
    refreshHistory();
    // The search's signal reports later changes, so the first view has to be chosen by hand.
    refresh();
}

// The field and Cancel.
void ModernSearchPage::buildAppBar()
{
    appBar_ = new QWidget(this);
    appBar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    field_ = new SearchField(context_, QStringLiteral("searchInput"), &S::searchStockCodeOrSymbol, appBar_);
    cancel_ = new AppButton(AppButton::Kind::text, &S::cancel, appBar_, AppButton::logical(AppButton::searchStyle()));
    cancel_->setDesignSize(36, 15);
    cancel_->setColour(AppButton::role(QPalette::Link));
    cancel_->setObjectName(QStringLiteral("searchCancelButton"));
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        // Pops just while this page is on top; a second click during its closing would otherwise
        // take away the page beneath.
        if (context_.router().currentPage() == this) {
            context_.router().pop();
        }
    });
    // Goes through the button, so Escape meets the same check.
    addPageKey(this, QKeySequence(Qt::Key_Escape), [this] { cancel_->click(); });
    auto* bar = new QHBoxLayout(appBar_);
    // A placeholder until applyMetrics() sets the scaled spacing.
    bar->setSpacing(0);
    bar->addWidget(field_, 1);
    bar->addWidget(cancel_);
}

// The default view: recent searches, then the recommended training.
QWidget* ModernSearchPage::buildDefaultView()
{
    auto* scroll = new QScrollArea(body_);
    // Made before the history block, which takes it as its parent.
    content_ = new QWidget(scroll);
    auto* column = new QVBoxLayout(content_);
    column->setSpacing(0);
    column->addWidget(buildHistoryBlock());

    recommendTitle_ = searchTitle(context_, &S::recommendedTraining, search_page::kSectionFontSize, 700, content_);
    column->addWidget(recommendTitle_);
    column->addWidget(buildGap(context_, 16, content_, Lengths::logical));
    const struct {
        const char* name;
        Message title;
        Message subtitle;
        QColor bar;
        TrainType type;
    } cards[] = {
        {"randomTrainingCard", &S::blindSelectionRandom, &S::practiceMarketSense, QColor(0xFFFF9800u),
         TrainType::random},
        {"limitUpTrainingCard", &S::limitUpTraining, &S::practiceStrongStocks, QColor(0xFFF44336u),
         TrainType::limitUp},
    };
    for (const auto& card : cards) {
        auto* item = new TitleTile(search_page::cardLook(card.bar), content_);
        item->setTexts(card.title, card.subtitle);
        item->setFocusPolicy(Qt::TabFocus);
        item->setObjectName(QString::fromLatin1(card.name));
        // Copied out of the table, which is gone when the card is clicked.
        const TrainType type = card.type;
        connect(item, &QAbstractButton::clicked, this, [this, type] { startTraining(type); });
        column->addWidget(item);
        column->addWidget(buildGap(context_, 12, content_, Lengths::logical));
    }
    // Takes up the spare height, so the cards stay at the top in a tall window.
    column->addStretch(1);
    // The page paints its own background.
    setUpScrollColumn(*scroll, content_, {.name = QStringLiteral("searchDefaultView"), .clearContent = true});
    return scroll;
}

// "Recent searches" with its clear button over the chips; hidden while empty.
QWidget* ModernSearchPage::buildHistoryBlock()
{
    historyBlock_ = new QWidget(content_);
    historyBlock_->setObjectName(QStringLiteral("recentSearchBlock"));
    auto* historyColumn = new QVBoxLayout(historyBlock_);
    historyColumn->setContentsMargins(0, 0, 0, 0);
    historyColumn->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    recentTitle_ = searchTitle(context_, &S::recentSearch, search_page::kSectionFontSize, 700, historyBlock_);
    auto* clear =
        searchIconButton(material_icons::delete_, 18, AppButton::named(&LKTheme::t2), &S::clearHistory, historyBlock_);
    clear->setObjectName(QStringLiteral("clearHistoryButton"));
    connect(clear, &QAbstractButton::clicked, this, &ModernSearchPage::clearHistory);
    header->addWidget(recentTitle_, 1);
    header->addWidget(clear);
    historyColumn->addLayout(header);
    historyColumn->addWidget(buildGap(context_, 8, historyBlock_, Lengths::logical));
    chips_ = new HistoryChips(context_, historyBlock_);
    // The index fits history_ because refreshHistory() hands over the names in that order, one per
    // stock. The bounds are checked before the element is read.
    connect(chips_, &HistoryChips::chipClicked, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(history_.size())) {
            openStock(history_[static_cast<std::size_t>(index)]);
        }
    });
    historyColumn->addWidget(chips_);
    historyColumn->addWidget(buildGap(context_, 32, historyBlock_, Lengths::logical));
    return historyBlock_;
}

// The results of the typed text: rows, "nothing found", or the failure with
// Retry. A failed search keeps the rows shown before, silently.
QWidget* ModernSearchPage::buildResultsView()
{
    search_ = new StockSearch(context_, field_->lineEdit(), StockSearch::Mode::searchPage,
                              std::chrono::milliseconds(kDebounceMs), this);
    rows_ = new toolkit::ListModelAdapter<StockInfoModel>(
        search_->results(), [](const StockSearch::State& s) { return s.stocks; }, &search_page::stockRowData, this);
    connect(&search_->results(), &toolkit::NotifierBase::changed, this, &ModernSearchPage::refresh);
    searchView_ =
        buildSearchList(context_, SearchRowStyle::stock, &S::noRelatedStocksFound, rows_, field_->lineEdit(), body_);
    searchView_->setObjectName(QStringLiteral("searchResultsView"));
    // Repeats the same query at once, without the typing pause.
    connect(searchView_, &ListStateView::retryRequested, this, [this] { search_->searchNow(search_->query()); });
    connect(searchView_->list()->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A click on a row that the adapter does not hold is dropped before at() is asked for it.
        if (index.isValid() && index.row() < rows_->rowCount()) {
            openStock(rows_->at(index.row()));
        }
    });
    return searchView_;
}

// Runs before QWidget deletes the children. Disconnecting the edit from the page also removes the
// three restart lambdas, which would reach search_ when it may already be gone.
ModernSearchPage::~ModernSearchPage()
{
    // The field loses the focus while the children go; the page is no
    // longer whole by then.
    field_->lineEdit()->disconnect(this);
}

void ModernSearchPage::applyMetrics()
{
    const PageMetrics metrics = searchMetrics();
    appBar_->layout()->setContentsMargins(metrics.wi(16), metrics.hi(8), metrics.wi(4), metrics.hi(8));
    // The cast holds because buildAppBar() gave the bar a QHBoxLayout; change the two together.
    static_cast<QBoxLayout*>(appBar_->layout())->setSpacing(metrics.wi(8));
    content_->layout()->setContentsMargins(metrics.margins(20, 20, 20, 20));
}

const QString& ModernSearchPage::currentQuery() const
{
    return search_->query();
}

bool ModernSearchPage::isSearching() const
{
    return search_->state().searching;
}

const std::vector<StockInfoModel>& ModernSearchPage::results() const
{
    return search_->state().stocks;
}

// Takes the stock by value on purpose: a chip passes an element of history_, and saving moves that
// vector away. A reference would point into the moved list by the time the code is read for the
// route.
void ModernSearchPage::openStock(StockInfoModel stock)
{
    saveToHistory(stock);
    context_.router().push(AppLocations::stockDetail(QString::fromStdString(stock.code())));
}

void ModernSearchPage::saveToHistory(const StockInfoModel& stock)
{
    // history_ is moved out and assigned again in one statement, so it is whole before it is
    // stored and shown.
    history_ = SearchHistory::withSaved(std::move(history_), stock);
    SearchHistory::store(history_);
    refreshHistory();
}

void ModernSearchPage::clearHistory()
{
    SearchHistory::clear();
    // Emptied along with the store. The next save builds on history_, so entries left here would
    // be written back.
    history_.clear();
    refreshHistory();
}

void ModernSearchPage::startTraining(TrainType type)
{
    (void)CommonUtil::onStartTraining(this, &context_.scope(), type);
}

// Chooses the view from the query the search holds. An empty query returns early and leaves the
// results view as it was, out of sight.
void ModernSearchPage::refresh()
{
    const QString& query = search_->query();
    field_->setClearVisible(!query.isEmpty());
    if (query.isEmpty()) {
        body_->setCurrentWidget(defaultView_);
        return;
    }
    // With no rows, a failed search says why, with Retry (not "no results").
    const StockSearch::State& state = search_->state();
    body_->setCurrentWidget(searchView_);
    searchView_->setLoading(state.searching);
    // The failure is passed on when no search is running; during a retry the list keeps the one it
    // was last given.
    if (!state.searching) {
        searchView_->setFailure(state.failure);
    }
}

// Has to follow each change of history_, since the chips hold their own list of names and their
// indexes are used on history_. With two stocks saved, chip 1 opens history_[1].
void ModernSearchPage::refreshHistory()
{
    QStringList names;
    for (const StockInfoModel& stock : history_) {
        names.push_back(QString::fromStdString(stock.name()));
    }
    chips_->setNames(names);
    // Hiding the block takes its title, clear button and gaps along, so an empty history leaves no
    // hole above the training cards.
    historyBlock_->setVisible(!history_.empty());
}

} // namespace veldrun
