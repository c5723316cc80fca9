#include "veldrun_client/src/pages/strategy/strategy_lab_page.h"

#include "toolkit/src/flow_layout.h"
#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "toolkit/src/visibility_tracker.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/strategy/strategy_icon.h"
#include "veldrun_client/src/pages/strategy/strategy_widgets.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/util/common_util.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <nlohmann/json.hpp>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextOption>
#include <QVBoxLayout>

namespace veldrun {

namespace {

const QColor kLabGain(0xFF33BD65u);
const QColor kLabLoss(0xFFF54346u);
const QString kLabSearch = QStringLiteral("/search");

// One example of the showcase.
struct ShowcaseEntry {
    const char* name;
    Message title;
    const char* match;
    Message period;
    const char* gain;
};

const ShowcaseEntry kShowcase[] = {
    {"showcaseConsumer", &S::consumerWhiteHorseLeader, "99.4%", &S::year2014HistoricalBottom, "+240%"},
    {"showcaseSemiconductor", &S::semiconductorEquipmentManufacturer, "97.1%", &S::year2019BreakoutEve, "+185%"},
    {"showcaseEv", &S::newEnergyVehicleGiant, "95.8%", &S::year2020MainUptrend, "+310%"},
};

// A wrapping text that acts like a link: a click, Enter or Space runs it.
class LabLinkText : public AuthText {
public:
    LabLinkText(const PageContext& context, Message message, std::function<void()> run, QWidget* parent)
        : AuthText(context, message, 12, 600, parent), run_(std::move(run))
    {
        setForegroundRole(QPalette::Link);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        AuthText::mouseReleaseEvent(event);
        if (rect().contains(event->position().toPoint())) {
            run_();
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            run_();
            return;
        }
        AuthText::keyPressEvent(event);
    }

private:
    std::function<void()> run_;
};

// The text of a JSON field that may be absent or null; none when it is
// something else.
std::optional<QString> hotField(const nlohmann::ordered_json& element, const char* key)
{
    const auto it = element.find(key);
    if (it == element.end() || it->is_null()) {
        return QString();
    }
    if (!it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

// `text` cut to at most two lines of `width` with an ellipsis.
QString twoLines(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    // The first line takes what fits (at a word when it can), the second the rest.
    int cut = text.size();
    while (cut > 0 && metrics.horizontalAdvance(text.left(cut)) > width) {
        --cut;
    }
    const int space = text.lastIndexOf(QLatin1Char(' '), cut);
    if (space > 0 && cut < text.size()) {
        cut = space + 1;
    }
    return text.left(cut).trimmed() + QLatin1Char('\n') +
        metrics.elidedText(text.mid(cut).trimmed(), Qt::ElideRight, width);
}

} // namespace

std::vector<HotStock> hotStocksOf(const std::optional<JsonValue>& generalData)
{
    if (!generalData.has_value() || !generalData->json().is_object()) {
        return {};
    }
    const auto list = generalData->json().find("hot_stock");
    if (list == generalData->json().end() || !list->is_array()) {
        return {};
    }
    std::vector<HotStock> stocks;
    for (const nlohmann::ordered_json& element : *list) {
        if (!element.is_object()) {
            continue;
        }
        const std::optional<QString> name = hotField(element, "namne");
        const std::optional<QString> code = hotField(element, "code");
        if (!name || !code) {
            return {};
        }
        if (!name->isEmpty() && !code->isEmpty()) {
            stocks.push_back({*name, *code});
        }
    }
    return stocks;
}

// --- LabChip ----------------------------------------------------------------------

LabChip::LabChip(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("hotStockChip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void LabChip::setStock(const HotStock& stock)
{
    stock_ = stock;
    setText(stock.name);
    setToolTip(stock.code);
    updateGeometry();
    update();
}

QSize LabChip::sizeHint() const
{
    const QFontMetrics metrics(designFont(font(), 13, 500));
    return {metrics.horizontalAdvance(text()) + 2 * designPx(12), metrics.height() + 2 * designPx(6)};
}

void LabChip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Link);
    QPainterPath shape;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(shape, tinted(primary, isDown() || underMouse() ? 0.2f : 0.1f));
    if (hasFocus()) {
        painter.setPen(QPen(primary, 1));
        painter.drawPath(shape);
    }
    painter.setFont(designFont(font(), 13, 500));
    painter.setPen(primary);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// --- LabStrategyCard --------------------------------------------------------------

LabStrategyCard::LabStrategyCard(const PageContext& context, QWidget* parent) : RoundedPanel(context, 16, parent)
{
    setObjectName(QStringLiteral("strategyCard"));
    setClickable(true);
    setBorder(&cardBorder);
}

void LabStrategyCard::setStrategy(const StrategyBriefModel& strategy, const QString& winRate)
{
    id_ = QString::fromStdString(strategy.id());
    name_ = QString::fromStdString(strategy.name());
    winRate_ = winRate;
    signalCount_ = strategy.signalCount();
    glyph_ = strategyGlyph(QString::fromStdString(strategy.iconName()));
    setToolTip(name_);
    update();
}

QString LabStrategyCard::winRateText() const
{
    return S::current().winRate() + QStringLiteral(": ") + winRate_;
}

QString LabStrategyCard::signalCountText() const
{
    return S::current().signalCount(static_cast<int>(signalCount_));
}

void LabStrategyCard::paintEvent(QPaintEvent* event)
{
    RoundedPanel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content = rect().adjusted(designPx(14), designPx(14), -designPx(14), -designPx(14));
    const QColor primary = palette().color(QPalette::Link);

    const int tile = designPx(36);
    paintStrategyTile(painter, QRectF(content.left(), content.top(), tile, tile), glyph_, primary);
    const QFont rateFont = designFont(font(), 12, 600);
    const int rateLeft = content.left() + tile + designPx(8);
    const int rateWidth = std::max(1, content.right() + 1 - rateLeft);
    painter.setFont(rateFont);
    painter.setPen(kLabGain);
    painter.drawText(QRect(rateLeft, content.top(), rateWidth, tile), Qt::AlignRight | Qt::AlignVCenter,
                     QFontMetrics(rateFont).elidedText(winRateText(), Qt::ElideRight, rateWidth));

    const QFont nameFont = designFont(font(), 15, 700);
    const QFont smallFont = designFont(font(), 12, 400);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int smallHeight = QFontMetrics(smallFont).height();
    const int countTop = content.bottom() + 1 - smallHeight;
    const int nameTop = countTop - designPx(4) - nameHeight;
    painter.setFont(nameFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(content.left(), nameTop, content.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(name_, Qt::ElideRight, content.width()));
    painter.setFont(smallFont);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRect(content.left(), countTop, content.width(), smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(smallFont).elidedText(signalCountText(), Qt::ElideRight, content.width()));
}

// --- LabSignalCard ----------------------------------------------------------------

LabSignalCard::LabSignalCard(const PageContext& context, QWidget* parent) : RoundedPanel(context, 16, parent)
{
    setObjectName(QStringLiteral("signalCard"));
    setClickable(true);
    setBorder(&cardBorder);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LabSignalCard::setSignal(const TradeSignalModel& signal)
{
    code_ = QString::fromStdString(signal.tsCode());
    stockName_ = QString::fromStdString(signal.stockName());
    strategy_ = QString::fromStdString(signal.strategyName());
    change_ = CommonUtil::formatPercent(signal.pctChg());
    up_ = signal.pctChg() > 0;
    buy_ = signal.signalType() == "BUY";
    date_ = localDateText(signal.addedAt());
    setToolTip(stockName_ + QStringLiteral(" (") + code_ + QLatin1Char(')'));
    update();
}

QColor LabSignalCard::changeColor() const
{
    return up_ ? kLabGain : kLabLoss;
}

QString LabSignalCard::directionText() const
{
    return buy_ ? S::current().bullishSignal() : S::current().bearishSignal();
}

QColor LabSignalCard::directionColor() const
{
    return buy_ ? kLabGain : kLabLoss;
}

QSize LabSignalCard::sizeHint() const
{
    const int name = QFontMetrics(designFont(font(), 15, 700)).height();
    const int small = QFontMetrics(designFont(font(), 12, 500)).height();
    return {300, std::max(designPx(48), 2 * name + designPx(4) + small) + 2 * designPx(12)};
}

void LabSignalCard::paintEvent(QPaintEvent* event)
{
    RoundedPanel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content = rect().adjusted(designPx(14), designPx(12), -designPx(12), -designPx(12));
    const QColor grey = palette().color(QPalette::PlaceholderText);

    // The change in a tinted circle.
    const int circle = designPx(52);
    const QRectF circleBox(content.left(), content.center().y() - circle / 2.0, circle, circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tinted(changeColor(), 0.12f));
    painter.drawEllipse(circleBox);
    QFont changeFont = designFont(font(), 11, 700);
    const int inner = circle - designPx(6);
    while (QFontMetrics(changeFont).horizontalAdvance(change_) > inner && changeFont.pixelSize() > 7) {
        changeFont.setPixelSize(changeFont.pixelSize() - 1);
    }
    painter.setFont(changeFont);
    painter.setPen(changeColor());
    painter.drawText(circleBox, Qt::AlignCenter, change_);

    // The chevron, then the strategy over the date at the right.
    const int chevron = designPx(20);
    MaterialIcons::paint(painter, material_icons::chevronRight,
                         QRectF(content.right() + 1 - chevron, content.center().y() - chevron / 2.0, chevron, chevron),
                         chevron, grey);
    const QFont strategyFont = designFont(font(), 13, 700);
    const QFont dateFont = designFont(font(), 11, 400);
    const int rightEdge = content.right() + 1 - chevron - designPx(6);
    const int rightWidth =
        std::min(std::max(QFontMetrics(strategyFont).horizontalAdvance(strategy_),
                          QFontMetrics(dateFont).horizontalAdvance(date_)),
                 content.width() * 2 / 5);
    const int strategyHeight = QFontMetrics(strategyFont).height();
    const int dateHeight = QFontMetrics(dateFont).height();
    const int rightTop = content.center().y() - (strategyHeight + designPx(4) + dateHeight) / 2;
    painter.setFont(strategyFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(rightEdge - rightWidth, rightTop, rightWidth, strategyHeight),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QFontMetrics(strategyFont).elidedText(strategy_, Qt::ElideRight, rightWidth));
    painter.setFont(dateFont);
    painter.setPen(grey);
    painter.drawText(QRect(rightEdge - rightWidth, rightTop + strategyHeight + designPx(4), rightWidth, dateHeight),
                     Qt::AlignRight | Qt::AlignVCenter, date_);

    // The stock (at most two lines) over its direction, in the free width.
    const int left = content.left() + circle + designPx(12);
    const int middle = std::max(1, rightEdge - rightWidth - designPx(12) - left);
    const QFont nameFont = designFont(font(), 15, 700);
    const QFont directionFont = designFont(font(), 12, 500);
    const QString name = twoLines(stockName_, QFontMetrics(nameFont), middle);
    const int nameHeight = QFontMetrics(nameFont).height() * (name.contains(QLatin1Char('\n')) ? 2 : 1);
    const int directionHeight = QFontMetrics(directionFont).height();
    const int top = content.center().y() - (nameHeight + designPx(4) + directionHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(left, top, middle, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.setFont(directionFont);
    painter.setPen(directionColor());
    painter.drawText(QRect(left, top + nameHeight + designPx(4), middle, directionHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, directionText());
}

// --- LabStrategyGrid --------------------------------------------------------------

LabStrategyGrid::LabStrategyGrid(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("strategyGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

std::vector<LabStrategyCard*> LabStrategyGrid::showCards(std::size_t count)
{
    const auto make = [this] {
        auto* card = new LabStrategyCard(context_, this);
        connect(card, &RoundedPanel::clicked, this, [this, card] { emit opened(card->strategyId(), card->name()); });
        return card;
    };
    showPooled(cards_, count, make, [](LabStrategyCard*, std::size_t) {});
    shown_ = count;
    updateGeometry();
    place();
    return shownCards();
}

std::vector<LabStrategyCard*> LabStrategyGrid::shownCards() const
{
    return {cards_.begin(), cards_.begin() + static_cast<std::ptrdiff_t>(shown_)};
}

int LabStrategyGrid::columns() const
{
    return StrategyLabPage::gridColumnsFor(window()->width());
}

double LabStrategyGrid::aspect() const
{
    return StrategyLabPage::gridAspectFor(window()->width());
}

int LabStrategyGrid::gap() const
{
    return context_.metrics().ri(12);
}

int LabStrategyGrid::cellWidth(int width) const
{
    const int columns = this->columns();
    return std::max(1, (width - (columns - 1) * gap()) / columns);
}

int LabStrategyGrid::heightForWidth(int width) const
{
    const int columns = this->columns();
    const int rows = (static_cast<int>(shown_) + columns - 1) / columns;
    const int cell = static_cast<int>(cellWidth(width) / aspect());
    return rows * cell + std::max(0, rows - 1) * gap();
}

void LabStrategyGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool LabStrategyGrid::event(QEvent* event)
{
    // The column count follows the window, not only this widget.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        place();
    }
    return QWidget::event(event);
}

void LabStrategyGrid::place()
{
    const int columns = this->columns();
    const int w = cellWidth(width());
    const int h = static_cast<int>(w / aspect());
    for (std::size_t i = 0; i < shown_; ++i) {
        const int index = static_cast<int>(i);
        cards_[i]->setGeometry((index % columns) * (w + gap()), (index / columns) * (h + gap()), w, h);
    }
    if (height() != heightForWidth(width())) {
        updateGeometry();
    }
}

// --- StrategyLabPage --------------------------------------------------------------

StrategyLabPage::StrategyLabPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("strategyLabPage"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* bar = new TrainingAppBar(context_, &S::strategyLab, false, false, this);
    auto* search = new AuthButton(context_, AuthButton::Kind::icon, nullptr, bar);
    search->setObjectName(QStringLiteral("searchButton"));
    search->setGlyph(material_icons::search);
    connect(search, &QPushButton::clicked, this, &StrategyLabPage::onTapSearchHistory);
    bar->addAction(search);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("strategyLabContent"));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(0);
    column->addWidget(buildSearchHero(content));
    column->addWidget(buildGap(context_, 16, content));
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
                                         [this] { context_.router().push(QStringLiteral("/all-strategies")); },
                                         content));
    column->addWidget(buildGap(context_, 12, content));
    grid_ = new LabStrategyGrid(context_, nullptr);
    connect(grid_, &LabStrategyGrid::opened, this, [this](const QString& id, const QString& name) {
        context_.router().push(AppLocations::strategyDetail(id, name));
    });
    noStrategies_ = new AuthText(context_, &S::noStrategyData, 14, 400, nullptr);
    noStrategies_->setObjectName(QStringLiteral("noStrategyData"));
    noStrategies_->setForegroundRole(QPalette::PlaceholderText);
    noStrategies_->setAlignment(Qt::AlignCenter);
    // Each list shows its own load: a spinner, its failure with Retry.
    strategiesState_ = new PageStateView(grid_, noStrategies_, content);
    strategiesState_->setObjectName(QStringLiteral("strategiesState"));
    connect(strategiesState_, &PageStateView::retryRequested, this, [this] { (void)reloadStrategies(); });
    connect(strategiesState_, &PageStateView::reloadFailed, this,
            [this](const QString& text) { showToast(context_, text); });
    column->addWidget(strategiesState_);
    column->addWidget(buildGap(context_, 24, content));
    column->addWidget(buildSectionHeader(&S::allQuantitativeStrategies, &S::allSignals,
                                         QStringLiteral("allSignalsButton"),
                                         [this] { context_.router().push(QStringLiteral("/all-signals")); }, content));
    column->addWidget(buildGap(context_, 12, content));
    signalList_ = new QWidget;
    signalList_->setObjectName(QStringLiteral("recentSignals"));
    auto* signalLayout = new QVBoxLayout(signalList_);
    signalLayout->setContentsMargins(0, 0, 0, 0);
    signalsState_ = new PageStateView(signalList_, nullptr, content);
    signalsState_->setObjectName(QStringLiteral("signalsState"));
    connect(signalsState_, &PageStateView::retryRequested, this, [this] { (void)reloadSignals(); });
    connect(signalsState_, &PageStateView::reloadFailed, this,
            [this](const QString& text) { showToast(context_, text); });
    column->addWidget(signalsState_);
    column->addStretch(1);
    followScale(content, context_, [column, signalLayout](const PageMetrics& metrics) {
        column->setContentsMargins(metrics.margins(16, 16, 16, 24));
        signalLayout->setSpacing(metrics.hi(10));
    });

    auto* scroll = scrollColumn(
        content,
        {.name = QStringLiteral("strategyLabScroll"), .ground = QPalette::Window, .maxWidth = kMaxContentWidth}, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll, 1);

    // A finished load re-reads the hot stocks too, as the page does on every reload.
    strategies_ = context_.scope().watch(strategyProvider, this, [this](const StrategyState& state) {
        showStrategies(state);
        showHotStocks();
    });
    signals_ = context_.scope().watch(signalProvider, this, [this](const SignalState& state) {
        showSignals(state);
        showHotStocks();
    });
    showStrategies(strategies_.state());
    showSignals(signals_.state());
    showHotStocks();

    visibility_ = new toolkit::VisibilityTracker(context_.router(), &context_.overlay(), this);
    visibility_->watch(this, [this](bool visible) {
        if (visible) {
            reload();
        }
    });
}

StrategyLabPage::~StrategyLabPage() = default;

int StrategyLabPage::gridColumnsFor(int windowWidth)
{
    return windowWidth > 900 ? 4 : windowWidth > 600 ? 3 : 2;
}

double StrategyLabPage::gridAspectFor(int windowWidth)
{
    return windowWidth > 900 ? 1.4 : 1.3;
}

std::vector<LabStrategyCard*> StrategyLabPage::strategyCards() const
{
    return !grid_->isHidden() ? grid_->shownCards() : std::vector<LabStrategyCard*>{};
}

std::vector<LabSignalCard*> StrategyLabPage::signalCards() const
{
    std::vector<LabSignalCard*> shown;
    for (LabSignalCard* card : signalCards_) {
        if (!card->isHidden()) {
            shown.push_back(card);
        }
    }
    return shown;
}

std::vector<LabChip*> StrategyLabPage::hotChips() const
{
    std::vector<LabChip*> shown;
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
    hero->setFill([](const QRectF& box, const QPalette& palette) {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, tinted(palette.color(QPalette::Link), 0.16f));
        gradient.setColorAt(1, tinted(palette.color(QPalette::Link), 0.04f));
        return QBrush(gradient);
    });
    auto* title = new AuthText(context_, &S::anotherIt, 20, 700, hero);
    auto* text = new AuthText(context_, &S::anotherItDesc, 13, 400, hero);
    text->setForegroundRole(QPalette::PlaceholderText);

    // The field only leads to the search page; nothing is typed here.
    auto* field = new RoundedPanel(context_, 12, hero);
    field->setObjectName(QStringLiteral("heroSearchField"));
    field->setClickable(true);
    field->setCursor(Qt::IBeamCursor);
    auto* icon = new GlyphView(context_, material_icons::search, 20,
                               [](const QPalette& palette) { return palette.color(QPalette::PlaceholderText); }, field);
    auto* hint = new AuthText(context_, &S::inputStockCode, 14, 400, field);
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setWordWrap(false);
    hint->setShrinkToFit(true);
    hint->setMinimumWidth(1);
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
    followScale(hero, context_, [layout, fieldLayout](const PageMetrics& metrics) {
        layout->setContentsMargins(cardPadding(metrics, 20, 20, 20, 20));
        layout->setSpacing(metrics.ri(8));
        fieldLayout->setContentsMargins(cardPadding(metrics, 12, 12, 12, 12));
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
    auto* hot = new AuthText(context_, &S::hot, 15, 700, card);
    auto* header = new QHBoxLayout;
    header->addWidget(fire);
    header->addWidget(hot, 1);
    hotChipBox_ = new QWidget(card);
    hotChipBox_->setObjectName(QStringLiteral("hotStockChips"));
    auto* flow = new toolkit::FlowLayout(hotChipBox_, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(card);
    layout->addLayout(header);
    layout->addWidget(hotChipBox_);
    followScale(card, context_, [layout, header](const PageMetrics& metrics) {
        layout->setContentsMargins(cardPadding(metrics, 16, 14, 16, 16));
        layout->setSpacing(metrics.ri(10));
        header->setSpacing(metrics.ri(6));
    });
    return card;
}

QWidget* StrategyLabPage::buildSectionHeader(Message title, Message action, const QString& name,
                                             std::function<void()> run, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildSectionTitle(context_, title, row), 1);
    auto* button = new AuthButton(context_, AuthButton::Kind::link, action, row);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, std::move(run));
    layout->addWidget(button);
    return row;
}

QWidget* StrategyLabPage::buildShowcase(QWidget* parent)
{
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
        auto* name = new AuthText(context_, entry.title, 15, 700, card);
        name->setWordWrap(false);
        auto* badge = new RoundedPanel(context_, 6, card);
        badge->setFill([](const QRectF&, const QPalette&) { return QBrush(tinted(kLabGain, 0.12f)); });
        auto* match = new AuthText(context_, nullptr, 12, 700, badge);
        match->setPlainText(QString::fromLatin1(entry.match));
        match->setWordWrap(false);
        match->setColor(kLabGain);
        auto* badgeLayout = new QHBoxLayout(badge);
        badgeLayout->addWidget(match);
        auto* top = new QHBoxLayout;
        top->addWidget(name, 1);
        top->addWidget(badge);

        auto* period = new AuthText(context_, nullptr, 12, 400, card);
        period->setForegroundRole(QPalette::PlaceholderText);
        const Message periodText = entry.period;
        const auto showPeriod = [period, periodText] {
            period->setPlainText(S::current().matchingTimePoint(messageText(periodText)));
        };
        showPeriod();
        retranslate_.push_back(showPeriod);

        auto* reference = new AuthText(context_, &S::subsequentTrendReference, 11, 400, card);
        reference->setForegroundRole(QPalette::PlaceholderText);
        auto* gainText = new AuthText(context_, nullptr, 24, 800, card);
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
        layout->addStretch(1);
        layout->addLayout(bottom);
        layout->addWidget(link);
        followScale(card, context_, [card, layout, badgeLayout](const PageMetrics& metrics) {
            card->setFixedSize(metrics.ri(290), metrics.ri(196));
            layout->setContentsMargins(cardPadding(metrics, 16, 16, 16, 14));
            layout->setSpacing(metrics.ri(6));
            badgeLayout->setContentsMargins(cardPadding(metrics, 6, 2, 6, 2));
        });
        rowLayout->addWidget(card);
        cards.push_back(card);
    }
    rowLayout->addStretch(1);

    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("showcase"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setBackgroundRole(QPalette::Window);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(row);
    followScale(scroll, context_, [scroll, rowLayout](const PageMetrics& metrics) {
        rowLayout->setSpacing(metrics.ri(12));
        // Room for the cards and, when they overflow, the scroll bar under them.
        scroll->setFixedHeight(metrics.ri(196) + scroll->horizontalScrollBar()->sizeHint().height() + 2);
    });
    return scroll;
}

void StrategyLabPage::reload()
{
    (void)reloadStrategies();
    (void)reloadSignals();
    showHotStocks();
}

QCoro::Task<> StrategyLabPage::reloadStrategies()
{
    const QPointer<StrategyLabPage> self(this);
    const QPointer<StrategyNotifier> notifier(strategies_.notifier());
    if (notifier.isNull()) {
        co_return;
    }
    strategiesState_->setLoading(true);
    auto load = notifier->getStrategyList();
    const bool finished = co_await toolkit::guarded(std::move(load), toolkit::Dropped{"reloading the strategies"});
    if (self && notifier) {
        strategiesState_->finishLoad(loadFailure(finished, notifier->state().errorMessage),
                                     !notifier->state().strategyList.empty());
    }
}

QCoro::Task<> StrategyLabPage::reloadSignals()
{
    const QPointer<StrategyLabPage> self(this);
    const QPointer<SignalNotifier> notifier(signals_.notifier());
    if (notifier.isNull()) {
        co_return;
    }
    signalsState_->setLoading(true);
    auto load = notifier->getRecentSignals(kSignalLimit);
    const bool finished = co_await toolkit::guarded(std::move(load), toolkit::Dropped{"reloading the signals"});
    if (self && notifier) {
        signalsState_->finishLoad(loadFailure(finished, notifier->state().errorMessage),
                                  !notifier->state().recentSignals.empty());
    }
}

void StrategyLabPage::showHotStocks()
{
    std::vector<HotStock> stocks;
    toolkit::guard(
        [&] { stocks = hotStocksOf(context_.scope().notifier(systemConfigProvider)->getValue(QStringLiteral("general_data"))); },
        toolkit::Dropped{"reading the hot stocks"});
    auto* flow = static_cast<toolkit::FlowLayout*>(hotChipBox_->layout());
    const auto make = [this, flow] {
        auto* chip = new LabChip(hotChipBox_);
        connect(chip, &QAbstractButton::clicked, this,
                [this, chip] { context_.router().push(AppLocations::stockDetail(chip->stock().code)); });
        flow->addWidget(chip);
        return chip;
    };
    showPooled(chips_, stocks.size(), make, [&](LabChip* chip, std::size_t i) { chip->setStock(stocks[i]); });
    hotCard_->setVisible(!stocks.empty());
}

void StrategyLabPage::showStrategies(const StrategyState& state)
{
    const std::vector<LabStrategyCard*> cards = grid_->showCards(state.strategyList.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const StrategyBriefModel& strategy = state.strategyList[i];
        cards[i]->setStrategy(strategy, state.getWinRateStr(QString::fromStdString(strategy.id()),
                                                            QString::fromStdString(strategy.bestWinRateConfigId())));
    }
    strategiesState_->setHasData(!state.strategyList.empty());
}

void StrategyLabPage::showSignals(const SignalState& state)
{
    const auto& signalList = state.recentSignals;
    auto* layout = static_cast<QVBoxLayout*>(signalList_->layout());
    const auto make = [this, layout] {
        auto* card = new LabSignalCard(context_, signalList_);
        connect(card, &RoundedPanel::clicked, this,
                [this, card] { context_.router().push(AppLocations::stockDetail(card->code())); });
        layout->addWidget(card);
        return card;
    };
    showPooled(signalCards_, signalList.size(), make,
               [&](LabSignalCard* card, std::size_t i) { card->setSignal(signalList[i]); });
    signalsState_->setHasData(!signalList.empty());
}

void StrategyLabPage::onTapSearchHistory()
{
    context_.router().push(kLabSearch);
}

void StrategyLabPage::showRuleDialog()
{
    auto* dialog = new RoundedPanel(context_, 20, nullptr);
    dialog->setObjectName(QStringLiteral("matchingPrincipleDialog"));
    auto* title = new AuthText(context_, &S::matchingPrincipleExplanation, 18, 700, dialog);
    auto* text = new AuthText(context_, &S::matchingPrincipleDescription, 14, 400, dialog);
    text->setObjectName(QStringLiteral("matchingPrincipleText"));
    text->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("matchingPrincipleScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setBackgroundRole(QPalette::Base);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(text);
    auto* ok = buildPrimaryButton(context_, QStringLiteral("iUnderstandButton"), &S::iUnderstand, dialog);

    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(title);
    layout->addWidget(scroll);
    layout->addWidget(ok);
    followScale(dialog, context_, [layout, scroll](const PageMetrics& metrics) {
        layout->setContentsMargins(cardPadding(metrics, 24, 24, 24, 20));
        layout->setSpacing(metrics.ri(16));
        scroll->setFixedHeight(metrics.ri(350));
    });
    connect(ok, &QPushButton::clicked, this,
            showCardDialog(context_, this, dialog, 420, QStringLiteral("matchingPrinciple")));
}

void StrategyLabPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        for (const auto& apply : retranslate_) {
            apply();
        }
        for (LabStrategyCard* card : grid_->shownCards()) {
            card->update();
        }
        for (LabSignalCard* card : signalCards_) {
            card->update();
        }
    }
    QWidget::changeEvent(event);
}

} // namespace veldrun
