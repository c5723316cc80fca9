/*
 * Builds a scrolling page with a search entry, hot stocks, fixed showcase examples, strategies and
 * recent signals, and redraws its parts when the watched providers change. The widgets are built
 * first, since the show methods write into them, and the watches follow. A reload reports along
 * two paths: the lists arrive through the watch callbacks, while the end of the load and its
 * failure go to the page-state panes through finishLoad. Cards and chips are pooled and given new
 * content, so their click handlers ask them for the current stock when they are clicked.
 */
#include "veldrun_client/src/pages/strategy/strategy_lab_page.h"

#include "toolkit/src/flow_layout.h"
#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "toolkit/src/visibility_tracker.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/strategy/strategy_widgets.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/scroll_column.h"
#include "veldrun_client/src/widget/show_pooled.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextOption>
#include <QVBoxLayout>

namespace veldrun {

namespace {


// One example of the showcase.
struct ShowcaseEntry {
    // Becomes the card's object name, by which the widget can be found; it is not displayed.
    const char* name;
    // A pointer to a member of S rather than a text, so the table holds no language and the words
    // are looked up when they are shown.
    Message title;
    // Displayed as it stands, without translation.
    const char* match;
    // Not displayed alone: buildShowcase inserts its text into the matchingTimePoint sentence.
    Message period;
    const char* gain;
};

// The cards appear from left to right in this order, and a further row gives a further card
// without other changes.
const ShowcaseEntry kShowcase[] = {
    {"showcaseConsumer", &S::consumerWhiteHorseLeader, "99.4%", &S::year2014HistoricalBottom, "+240%"},
    {"showcaseSemiconductor", &S::semiconductorEquipmentManufacturer, "97.1%", &S::year2019BreakoutEve, "+185%"},
    {"showcaseEv", &S::newEnergyVehicleGiant, "95.8%", &S::year2020MainUptrend, "+310%"},
};

} // namespace

// --- StrategyLabPage --------------------------------------------------------------

StrategyLabPage::StrategyLabPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("strategyLabPage"));

    QWidget* bar = buildAppBar();
    // Sets grid_, the state panes, hotCard_ and hotChipBox_, which the show methods below use
    // without a null check. It must therefore run before the watches are set up.
    QWidget* content = buildContent();
    auto* scroll = scrollColumn(
        content,
        {.name = QStringLiteral("strategyLabScroll"),
         .ground = QPalette::Window,
         .maxWidth = kMaxContentWidth,
         .takeWhenPolished = true},
        this);

    stackUnderBar(this, bar, scroll);

    strategies_ = context_.scope().watch(strategyProvider, this,
                                         [this](const StrategyState& state) { showStrategies(state); });
    signals_ = context_.scope().watch(signalProvider, this, [this](const SignalState& state) { showSignals(state); });
    // The hot stocks follow the configuration, which may come after the
    // page's own loads (at start-up it does).
    config_ = context_.scope().watch(systemConfigProvider, this, [this](const SystemConfigState&) { showHotStocks(); });
    // Draws what the providers hold at this moment, so the page does not wait for their next
    // change to fill its lists.
    showStrategies(strategies_.state());
    showSignals(signals_.state());
    showHotStocks();

    // Comes last because reload() needs both the watched notifiers and the state panes.
    visibility_ = reloadWhenVisible(context_, this, [this] { reload(); });
}

QWidget* StrategyLabPage::buildAppBar()
{
    auto* bar = new PageAppBar(context_, &S::strategyLab, this, PageAppBar::section());
    // The button is given no message; the glyph set below is its whole content.
    auto* search = bar->addAction(new AppButton(AppButton::Kind::icon, nullptr, bar, AppButton::formStyle()),
                                  QStringLiteral("searchButton"));
    search->setGlyph(material_icons::search);
    connect(search, &QPushButton::clicked, this, &StrategyLabPage::onTapSearchHistory);
    return bar;
}

// The hero, the hot stocks, the showcase, then the strategies and the signals
// under their headers.
QWidget* StrategyLabPage::buildContent()
{
    // Created without a parent, because the constructor hands it to scrollColumn, which places it
    // in the scroll area.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("strategyLabContent"));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(0);
    column->addWidget(buildSearchHero(content));
    column->addWidget(buildGap(context_, 16, content));
    // Kept in a member because showHotStocks hides the whole card when there is no list to show.
    hotCard_ = buildHotStocks(content);
    column->addWidget(hotCard_);
    column->addWidget(buildGap(context_, 24, content));
    column->addWidget(buildSectionHeader(&S::aiHistoricalTimeSpaceLocation, &S::understandMatchingPrinciple,
                                         QStringLiteral("ruleButton"), [this] { showRuleDialog(); }, content));
    column->addWidget(buildGap(context_, 12, content));
    column->addWidget(buildShowcase(content));
    column->addWidget(buildGap(context_, 24, content));
    column->addWidget(buildSectionHeader(&S::quantitativeStrategyPlaza, &S::allStrategies,
                                         QStringLiteral("allStrategiesButton"),
                                         [this] { context_.router().push(AppLocations::allStrategies); },
                                         content));
    column->addWidget(buildGap(context_, 12, content));
    column->addWidget(buildStrategyList(content));
    column->addWidget(buildGap(context_, 24, content));
    column->addWidget(buildSectionHeader(&S::allQuantitativeStrategies, &S::allSignals,
                                         QStringLiteral("allSignalsButton"),
                                         [this] { context_.router().push(AppLocations::allSignals); }, content));
    column->addWidget(buildGap(context_, 12, content));
    column->addWidget(buildSignalList(content));
    // Takes up the spare height in a tall window, so the sections stay together at the top instead
    // of being spread apart.
    column->addStretch(1);
    followScale(content, context_, [column](const PageMetrics& metrics) {
        column->setContentsMargins(metrics.margins(16, 16, 16, 24));
    });
    return content;
}

// The grid, or "No strategy data", through its page-state pane.
QWidget* StrategyLabPage::buildStrategyList(QWidget* parent)
{
    // The grid and the label below start without a parent and are both handed to the
    // PageStateView, which switches between them.
    grid_ = new LabStrategyGrid(context_, nullptr);
    // Both id and name go into the location, so the detail page gets the name without having to
    // load it.
    connect(grid_, &LabStrategyGrid::opened, this, [this](const QString& id, const QString& name) {
        context_.router().push(AppLocations::strategyDetail(id, name));
    });
    noStrategies_ = new PageLabel(context_, &S::noStrategyData, 14, 400, nullptr);
    noStrategies_->setWordWrap(true);
    noStrategies_->setObjectName(QStringLiteral("noStrategyData"));
    setTextColor(noStrategies_, &LKTheme::dimText);
    noStrategies_->setAlignment(Qt::AlignCenter);
    // No spinner: "No strategy data" until strategies come; a failure
    // shows its text with Retry.
    strategiesState_ = new PageStateView(grid_, noStrategies_, parent);
    strategiesState_->setObjectName(QStringLiteral("strategiesState"));
    strategiesState_->setSpinnerShown(false);
    // The returned task is dropped on purpose. A QCoro coroutine starts at once and runs on
    // without its task object, and reloadStrategies handles its own failures.
    connect(strategiesState_, &PageStateView::retryRequested, this, [this] { (void)reloadStrategies(); });
    connect(strategiesState_, &PageStateView::reloadFailed, this, toastFailure(context_));
    return strategiesState_;
}

// The recent signals through their page-state pane.
QWidget* StrategyLabPage::buildSignalList(QWidget* parent)
{
    // Starts empty; showSignals adds cards to its layout as they are needed and casts that layout
    // to QVBoxLayout, so the type must stay the same.
    signalList_ = new QWidget;
    signalList_->setObjectName(QStringLiteral("recentSignals"));
    auto* signalLayout = new QVBoxLayout(signalList_);
    signalLayout->setContentsMargins(0, 0, 0, 0);
    // Each reload empties the list as it starts: the cards shown stay (no
    // spinner) until the signals come or the load fails.
    signalsState_ = new PageStateView(signalList_, nullptr, parent);
    signalsState_->setObjectName(QStringLiteral("signalsState"));
    signalsState_->setSpinnerShown(false);
    connect(signalsState_, &PageStateView::retryRequested, this, [this] { (void)reloadSignals(); });
    connect(signalsState_, &PageStateView::reloadFailed, this, toastFailure(context_));
    followScale(signalList_, context_,
                [signalLayout](const PageMetrics& metrics) { signalLayout->setSpacing(metrics.hi(10)); });
    return signalsState_;
}

StrategyLabPage::~StrategyLabPage() = default;

// The limits themselves belong to the smaller grid: 600 gives 2 columns, 601 gives 3, 900 still 3
// and 901 gives 4.
int StrategyLabPage::gridColumnsFor(int windowWidth)
{
    return windowWidth > 900 ? 4 : windowWidth > 600 ? 3 : 2;
}

// Has a single step, so the two-column and three-column grids share 1.3 and only widths above 900
// get 1.4. Its limit matches the upper one in gridColumnsFor; change them together.
double StrategyLabPage::gridAspectFor(int windowWidth)
{
    return windowWidth > 900 ? 1.4 : 1.3;
}

// While the grid is hidden, as when the pane shows the empty text in its place, the result is
// empty, even though the grid may still hold cards.
std::vector<LabStrategyCard*> StrategyLabPage::strategyCards() const
{
    return !grid_->isHidden() ? grid_->shownCards() : std::vector<LabStrategyCard*>{};
}

std::vector<LabSignalCard*> StrategyLabPage::signalCards() const
{
    std::vector<LabSignalCard*> shown;
    for (LabSignalCard* card : signalCards_) {
        // isHidden() tells whether the card itself was hidden, not whether it is on screen. Pooled
        // cards not in use are left out, while cards in use count even before the page is shown.
        if (!card->isHidden()) {
            shown.push_back(card);
        }
    }
    return shown;
}

std::vector<LabChip*> StrategyLabPage::hotChips() const
{
    std::vector<LabChip*> shown;
    // Hiding the card does not change isHidden() of the chips inside it, so the card has to be
    // checked separately.
    if (hotCard_->isHidden()) {
        return shown;
    }
    for (LabChip* chip : chips_) {
        if (!chip->isHidden()) {
            shown.push_back(chip);
        }
    }
    return shown;
}

QWidget* StrategyLabPage::buildSearchHero(QWidget* parent)
{
    auto* hero = new RoundedPanel(context_, 20, parent);
    hero->setObjectName(QStringLiteral("searchHero"));
    // The fill is a function of the box and the palette instead of a fixed brush, so the gradient
    // spans the panel from corner to corner at its present size and takes the link colour of the
    // palette passed in.
    hero->setFill([](const QRectF& box, const QPalette& palette) {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, tinted(palette.color(QPalette::Link), 0.16f));
        gradient.setColorAt(1, tinted(palette.color(QPalette::Link), 0.04f));
        return QBrush(gradient);
    });
    auto* title = new PageLabel(context_, &S::anotherIt, 20, 700, hero);
    title->setWordWrap(true);
    auto* text = new PageLabel(context_, &S::anotherItDesc, 13, 400, hero);
    text->setWordWrap(true);
    setTextColor(text, &LKTheme::dimText);

    // The field only leads to the search page; nothing is typed here.
    auto* field = new RoundedPanel(context_, 12, hero);
    field->setObjectName(QStringLiteral("heroSearchField"));
    field->setClickable(true);
    field->setCursor(Qt::IBeamCursor);
    auto* icon = new GlyphView(context_, material_icons::search, 20,
                               [](const QPalette& palette) { return lkThemeOf(palette).dimText(); }, field);
    auto* hint = new PageLabel(context_, &S::inputStockCode, 14, 400, field);
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setShrinkToFit(true);
    hint->setMinimumWidth(1);
    // Ignored, together with the minimum width of 1, lets the layout make the hint narrower than
    // its text. Otherwise a long translation would force a minimum width on the field and so on
    // the page.
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Clicks on the text pass through to the field, whose clicked signal opens the search page;
    // without this the label would be the widget under the mouse.
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fieldLayout = new QHBoxLayout(field);
    fieldLayout->addWidget(icon);
    fieldLayout->addWidget(hint, 1);
    connect(field, &RoundedPanel::clicked, this, &StrategyLabPage::onTapSearchHistory);

    auto* layout = new QVBoxLayout(hero);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(buildGap(context_, 8, hero));
    layout->addWidget(field);
    hero->setPadding(20, 20, 20, 20);
    field->setPadding(12, 12, 12, 12);
    followScale(hero, context_, [layout, fieldLayout](const PageMetrics& metrics) {
        layout->setSpacing(metrics.ri(8));
        fieldLayout->setSpacing(metrics.ri(8));
    });
    return hero;
}

QWidget* StrategyLabPage::buildHotStocks(QWidget* parent)
{
    auto* card = new RoundedPanel(context_, 16, parent);
    card->setObjectName(QStringLiteral("hotStocks"));
    auto* fire = new GlyphView(context_, material_icons::localFireDepartment, 20,
                               [](const QPalette&) { return QColor(0xFFFF5722u); }, card);
    auto* hot = new PageLabel(context_, &S::hot, 15, 700, card);
    hot->setWordWrap(true);
    auto* header = new QHBoxLayout;
    header->addWidget(fire);
    header->addWidget(hot, 1);
    hotChipBox_ = new QWidget(card);
    hotChipBox_->setObjectName(QStringLiteral("hotStockChips"));
    // showHotStocks casts this box's layout back to FlowLayout without a check, so the two places
    // must agree on the type.
    auto* flow = new toolkit::FlowLayout(hotChipBox_);
    auto* layout = new QVBoxLayout(card);
    layout->addLayout(header);
    layout->addWidget(hotChipBox_);
    card->setPadding(16, 14, 16, 16);
    followScale(card, context_, [layout, header, flow](const PageMetrics& metrics) {
        layout->setSpacing(metrics.ri(10));
        header->setSpacing(metrics.ri(6));
        flow->setSpacings(metrics.wi(8), metrics.hi(8));
    });
    return card;
}

// The title takes the stretch, which pushes the action button to the right edge. `run` is moved
// into a connection with the page as its context, so it cannot be called once the page is gone;
// this matters because the callers' lambdas capture the page.
QWidget* StrategyLabPage::buildSectionHeader(Message title, Message action, const QString& name,
                                             std::function<void()> run, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildSectionTitle(context_, title, row), 1);
    auto* button = new AppButton(AppButton::Kind::text, action, row, AppButton::formStyle());
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, std::move(run));
    layout->addWidget(button);
    return row;
}

QWidget* StrategyLabPage::buildShowcase(QWidget* parent)
{
    // Has no parent yet; it goes to scrollColumn below, once the cards are in it.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("showcaseRow"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    const auto gain = [](const QPalette&) { return kLabGain; };
    std::vector<RoundedPanel*> cards;
    for (const ShowcaseEntry& entry : kShowcase) {
        auto* card = new RoundedPanel(context_, 16, row);
        card->setObjectName(QString::fromLatin1(entry.name));
        card->setBorder(&cardBorder);
        auto* name = new PageLabel(context_, entry.title, 15, 700, card);
        name->setWordWrap(true);
        auto* badge = new RoundedPanel(context_, 6, card);
        badge->setFill([](const QRectF&, const QPalette&) { return QBrush(tinted(kLabGain, 0.12f)); });
        // No message is given, because the percentage comes from the table and does not change
        // with the language.
        auto* match = new PageLabel(context_, nullptr, 12, 700, badge);
        match->setPlainText(QString::fromLatin1(entry.match));
        match->setColor(kLabGain);
        auto* badgeLayout = new QHBoxLayout(badge);
        badgeLayout->addWidget(match);
        auto* top = new QHBoxLayout;
        top->addWidget(name, 1);
        top->addWidget(badge);

        auto* period = new PageLabel(context_, nullptr, 12, 400, card);
        period->setWordWrap(true);
        setTextColor(period, &LKTheme::grey);
        const Message periodText = entry.period;
        // The sentence is put together from two translated parts, so it cannot be given to the
        // label as a single message. The closure builds it again from the current language. It
        // copies the Message and holds a bare pointer to the label, so the cards must live as long
        // as retranslate_ can be run.
        const auto showPeriod = [period, periodText] {
            period->setPlainText(S::current().matchingTimePoint(messageText(periodText)));
        };
        showPeriod();
        // Run once above for the first text, then again by changeEvent at each language change.
        retranslate_.push_back(showPeriod);

        auto* reference = new PageLabel(context_, &S::subsequentTrendReference, 11, 400, card);
        reference->setWordWrap(true);
        setTextColor(reference, &LKTheme::grey);
        auto* gainText = new PageLabel(context_, nullptr, 24, 800, card);
        gainText->setWordWrap(true);
        gainText->setPlainText(QString::fromLatin1(entry.gain));
        gainText->setColor(kLabGain);
        auto* figures = new QVBoxLayout;
        figures->setSpacing(0);
        figures->addWidget(reference);
        figures->addWidget(gainText);
        auto* chart = new GlyphView(context_, material_icons::showChart, 36, gain, card);
        auto* bottom = new QHBoxLayout;
        bottom->addLayout(figures, 1);
        bottom->addWidget(chart, 0, Qt::AlignBottom);

        auto* link = new LabLinkText(context_, &S::understandHistoricalEvolutionRules,
                                     [this] { onTapSearchHistory(); }, card);
        link->setObjectName(QStringLiteral("showcaseLink"));

        auto* layout = new QVBoxLayout(card);
        layout->addLayout(top);
        layout->addWidget(period);
        // Absorbs the height left over in the fixed-size card, so the figures and the link stay at
        // the bottom whether the title takes one line or two.
        layout->addStretch(1);
        layout->addLayout(bottom);
        layout->addWidget(link);
        card->setPadding(16, 16, 16, 14);
        badge->setPadding(6, 2, 6, 2);
        followScale(card, context_, [card, layout](const PageMetrics& metrics) {
            // The height of 196 appears again in the scroll area's fixed height below. Change both
            // together, or the cards are cut off or leave a gap.
            card->setFixedSize(metrics.ri(290), metrics.ri(196));
            layout->setSpacing(metrics.ri(6));
        });
        rowLayout->addWidget(card);
        cards.push_back(card);
    }
    // Keeps the cards at the left in a wide window. Unscaled, the three need 3 × 290 + 2 × 12 =
    // 894 pixels; beyond that the stretch takes the rest, and below it the row scrolls.
    rowLayout->addStretch(1);

    auto* scroll = scrollColumn(
        row,
        {.name = QStringLiteral("showcase"),
         .ground = QPalette::Window,
         .scrolls = Qt::Horizontal,
         .takeWhenPolished = true},
        parent);
    followScale(scroll, context_, [scroll, rowLayout](const PageMetrics& metrics) {
        rowLayout->setSpacing(metrics.ri(12));
        // Room for the cards and, when they overflow, the scroll bar under them.
        scroll->setFixedHeight(metrics.ri(196) + scroll->horizontalScrollBar()->sizeHint().height() + 2);
    });
    return scroll;
}

// Starts both loads without waiting for either. Each has its own pane, so a failure of one leaves
// the other's list alone.
void StrategyLabPage::reload()
{
    (void)reloadStrategies();
    (void)reloadSignals();
}

// Runs up to the co_await within the call and finishes later from the event loop. The strategies
// themselves are not returned here: they reach the page through showStrategies, while this
// coroutine only tells the pane how the load went.
QCoro::Task<> StrategyLabPage::reloadStrategies()
{
    // The page or the notifier may be destroyed while the load is suspended. Both guarded pointers
    // are tested after the co_await, before a member is touched.
    const QPointer<StrategyLabPage> self(this);
    const QPointer<StrategyNotifier> notifier(strategies_.notifier());
    if (notifier.isNull()) {
        co_return;
    }
    // Set before the load is started, so the pane already counts as loading if the notifier
    // reports a change during the call.
    strategiesState_->setLoading(true);
    auto load = notifier->getStrategyList();
    const std::optional<LoadOutcome> outcome =
        co_await toolkit::guarded(std::move(load), toolkit::Dropped{"reloading the strategies"});
    // An outdated load changed nothing: the newer one tells.
    if (self && notifier && (!outcome || !outcome->outdated)) {
        // An empty outcome also gets here, so a load that ended in an exception still finishes the
        // pane's loading state. The second argument is read from the notifier after the wait and
        // tells the pane whether there are strategies to show in spite of a failure.
        strategiesState_->finishLoad(loadFailure(outcome), !notifier->state().strategyList.empty());
    }
}

// Follows the same path as reloadStrategies, with its own notifier and pane, and asks for at most
// kSignalLimit signals.
QCoro::Task<> StrategyLabPage::reloadSignals()
{
    const QPointer<StrategyLabPage> self(this);
    const QPointer<SignalNotifier> notifier(signals_.notifier());
    if (notifier.isNull()) {
        co_return;
    }
    signalsState_->setLoading(true);
    auto load = notifier->getRecentSignals(kSignalLimit);
    const std::optional<LoadOutcome> outcome =
        co_await toolkit::guarded(std::move(load), toolkit::Dropped{"reloading the signals"});
    // An outdated load changed nothing: the newer one tells.
    if (self && notifier && (!outcome || !outcome->outdated)) {
        // The list is emptied when a reload starts, so its state after the wait, not before it,
        // decides whether the pane has data.
        signalsState_->finishLoad(loadFailure(outcome), !notifier->state().recentSignals.empty());
    }
}

void StrategyLabPage::showHotStocks()
{
    // A card (with its header) for a list, even one without a chip to show.
    std::optional<std::vector<HotStock>> listed;
    // If reading the configuration throws, `listed` stays unset and the card is hidden below; the
    // rest of the page is not affected.
    toolkit::guard(
        [&] { listed = hotStocksOf(config_.notifier()->getValue(QStringLiteral("general_data"))); },
        toolkit::Dropped{"reading the hot stocks"});
    // No list becomes an empty one, so the same pooled call also clears the chips of an earlier
    // configuration.
    const std::vector<HotStock> stocks = listed.value_or(std::vector<HotStock>{});
    auto* flow = static_cast<toolkit::FlowLayout*>(hotChipBox_->layout());
    const auto make = [this, flow] {
        auto* chip = new LabChip(hotChipBox_);
        // A chip is connected once but shows different stocks over time. The handler therefore
        // reads the stock at the click; a code captured here would go stale with the next
        // configuration.
        connect(chip, &QAbstractButton::clicked, this,
                [this, chip] { context_.router().push(AppLocations::stockDetail(chip->stock().code)); });
        flow->addWidget(chip);
        return chip;
    };
    showPooled(chips_, stocks.size(), make, [&](LabChip* chip, std::size_t i) { chip->setStock(stocks[i]); });
    hotCard_->setVisible(listed.has_value());
}

// Card i shows strategy i, so showCards must not return more cards than it was asked for, or the
// index would run past the list.
void StrategyLabPage::showStrategies(const StrategyState& state)
{
    const std::vector<LabStrategyCard*> cards = grid_->showCards(state.strategyList.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const StrategyBriefModel& strategy = state.strategyList[i];
        // The win rate text comes from the state, looked up by the strategy's id and the id of its
        // best configuration.
        cards[i]->setStrategy(strategy, state.getWinRateStr(QString::fromStdString(strategy.id()),
                                                            QString::fromStdString(strategy.bestWinRateConfigId())));
    }
    // Told after the cards are filled, so the pane turns to a grid that is ready; an empty list
    // brings up the "no data" label instead.
    strategiesState_->setHasData(!state.strategyList.empty());
}

void StrategyLabPage::showSignals(const SignalState& state)
{
    // A reload empties the list as it starts: until its reply the cards
    // shown stay, so the page keeps its height and the user's place.
    if (state.isLoading && state.recentSignals.empty()) {
        // Leaves setHasData out as well, so the pane is not told that the signals are gone. An
        // empty list with isLoading false does go on, and clears the cards.
        return;
    }
    const auto& signalList = state.recentSignals;
    auto* layout = static_cast<QVBoxLayout*>(signalList_->layout());
    const auto make = [this, layout] {
        auto* card = new LabSignalCard(context_, signalList_);
        // Connected once per pooled card, so the code is asked for at the click and matches the
        // signal the card shows by then.
        connect(card, &RoundedPanel::clicked, this,
                [this, card] { context_.router().push(AppLocations::stockDetail(card->code())); });
        layout->addWidget(card);
        return card;
    };
    showPooled(signalCards_, signalList.size(), make,
               [&](LabSignalCard* card, std::size_t i) { card->setSignal(signalList[i]); });
    signalsState_->setHasData(!signalList.empty());
}

// Shared by the app bar's button, the hero's field and the showcase links, so a change here
// redirects all of them.
void StrategyLabPage::onTapSearchHistory()
{
    context_.router().push(AppLocations::search);
}

void StrategyLabPage::showRuleDialog()
{
    auto* dialog = new DialogCard(context_, {.width = 420,
                                             .windowMargin = 24,
                                             .padding = {24, 24, 24, 20},
                                             .spacing = 16,
                                             .spacingAxis = DialogCard::Axis::r,
                                             .radius = 20});
    dialog->setObjectName(QStringLiteral("matchingPrincipleDialog"));
    auto* title = new PageLabel(context_, &S::matchingPrincipleExplanation, 18, 700, dialog);
    title->setWordWrap(true);
    auto* text = new PageLabel(context_, &S::matchingPrincipleDescription, 14, 400, dialog);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("matchingPrincipleText"));
    text->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    auto* scroll = scrollColumn(text,
                                {.name = QStringLiteral("matchingPrincipleScroll"), .ground = QPalette::Base},
                                dialog);
    auto* ok = new AppButton(AppButton::Kind::filled, &S::iUnderstand, dialog, AppButton::formStyle());
    ok->setObjectName(QStringLiteral("iUnderstandButton"));

    dialog->body()->addWidget(title);
    dialog->body()->addWidget(scroll);
    dialog->body()->addWidget(ok);
    // The text's area is 350 logical pixels high in any window.
    scroll->setFixedHeight(350);
    // open() returns the overlay that holds the card, which is why the button is connected only
    // afterwards. The guarded pointer becomes null if the overlay is destroyed, and the handler
    // then does nothing.
    const QPointer<toolkit::OverlayDialog> shown =
        DialogCard::open(context_, dialog, this, {.tag = QStringLiteral("matchingPrinciple")});
    connect(ok, &QPushButton::clicked, this, [shown] {
        if (shown) {
            shown->close();
        }
    });
}

void StrategyLabPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // These closures rebuild the texts composed in buildShowcase; labels that were given a
        // message are not handled here.
        for (const auto& apply : retranslate_) {
            apply();
        }
        // The cards get no new text here: update() only schedules a repaint, so their translated
        // words have to be looked up while painting.
        for (LabStrategyCard* card : grid_->shownCards()) {
            card->update();
        }
        // Goes through the whole pool without a filter; for a hidden card update() has no effect.
        for (LabSignalCard* card : signalCards_) {
            card->update();
        }
    }
    // The base class gets every event, including the language change handled above, so Qt's own
    // handling still takes place.
    QWidget::changeEvent(event);
}

} // namespace veldrun
