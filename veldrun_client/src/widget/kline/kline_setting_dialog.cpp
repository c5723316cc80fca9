/*
 * Lays two layers in one grid cell: a scrolling body with the title and two check boxes, and over
 * its bottom the cards with the height slider and the zoom buttons. A spacer at the end of the
 * body is held at the cards' height, so the boxes can come out above them. A click on a box
 * changes the chart through the watched notifier, and the boxes are then read back from the
 * chart's state. Dragging the height slider hides all but its own card. The widgets are built
 * first, since the later steps of the constructor use them.
 */
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/config/chart_choice.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/kline/lumo_kline_size_slider.h"
#include "veldrun_client/src/widget/kline/lumo_kline_zoom_buttons.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The logical size of the app's window.
QSizeF settingDialogWindowSize()
{
    // The overlay's window is preferred; the screen scale's size stands in while there is no
    // overlay or it has no window.
    if (toolkit::OverlayService* overlay = globalNavigatorKey().overlay(); overlay && overlay->window()) {
        return overlay->window()->size();
    }
    return toolkit::ScreenScale::instance().windowSize();
}

QFont settingDialogFont(const QFont& base, double designSize, QFont::Weight weight)
{
    QFont font = base;
    // Kept at 1 or more, because QFont does not accept a pixel size of zero or less and a small
    // scale could round down to that.
    font.setPixelSize(std::max(1, PageMetrics().ri(designSize)));
    font.setWeight(weight);
    return font;
}

// Makes layouts hold the widget's room while it is hidden, so that hiding it does not move its
// neighbours.
void settingDialogKeepPlace(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// The application's style with check boxes drawn in the box's text colour:
// an outlined square, filled with a tick in the base colour when ticked.
class SettingBoxStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Only the box itself is drawn here; the label and all other primitives go on to the base
        // style.
        if (element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QColor ink = option->palette.color(QPalette::Text);
        const bool ticked = (option->state & State_On) != 0;
        // Drawn 1.5 inside the rectangle, since half of the 1.6 wide pen falls outside the path
        // and would otherwise be clipped at the edge.
        const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen outline(ink, 1.6);
        painter->setPen(outline);
        painter->setBrush(ticked ? QBrush(ink) : QBrush(Qt::NoBrush));
        painter->drawRoundedRect(box, 2, 2);
        if (ticked) {
            QPen tick(option->palette.color(QPalette::Base), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter->setPen(tick);
            painter->setBrush(Qt::NoBrush);
            // The corners of the tick are shares of the box, so it grows with it. An 18 by 18
            // rectangle leaves a box of 15, and the tick runs from (3.3, 7.8) down to (6.3, 10.8)
            // and up to (11.7, 4.5), counted from the box's corner.
            const QPolygonF mark{box.topLeft() + QPointF(box.width() * 0.22, box.height() * 0.52),
                                 box.topLeft() + QPointF(box.width() * 0.42, box.height() * 0.72),
                                 box.topLeft() + QPointF(box.width() * 0.78, box.height() * 0.30)};
            painter->drawPolyline(mark);
        }
        painter->restore();
    }
};

// One style serves both boxes and later dialogs, because QWidget::setStyle does not take
// ownership. The application owns it, and the QPointer turns null when it is destroyed, so a
// dangling style is never handed out.
QStyle* settingDialogBoxStyle()
{
    static QPointer<SettingBoxStyle> style;
    if (style.isNull()) {
        style = new SettingBoxStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style.data();
}

// A card of the dialog, its fill set by the style sheet.
QWidget* settingDialogCard(QWidget* cards, const char* name)
{
    auto* made = new QWidget(cards);
    made->setObjectName(QString::fromLatin1(name));
    // A plain QWidget paints a style sheet background only with this attribute. The object name
    // matters as well: restyle selects the card by it.
    made->setAttribute(Qt::WA_StyledBackground);
    return made;
}

// The body's scrolling column: as high as its content wants, the overlay
// bounding it to the window.
class SettingDialogScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // QScrollArea caps its own size hint at a few dozen text lines' worth, which could make the
    // body scroll although the window has room.
    [[nodiscard]] QSize sizeHint() const override { return widget() != nullptr ? widget()->sizeHint() : QSize(); }
};

} // namespace

// The grid puts body_ and cards_ in the same cell, so the order of the two is settled by raise:
// without it the cards could end up beneath the body. The event filter goes on after cardsSpace_
// and bodyScroll_ exist, as the filter uses both. The closing calls give the texts, colours and
// ticks their first values.
KlineSettingDialog::KlineSettingDialog(const lumo_kline::KlineChart& chart, ZoomLevelAccess zoomLevel,
                                       QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      listeners_(chart),
      zoomLevel_(std::move(zoomLevel))
{
    setObjectName(QStringLiteral("KlineSettingDialog"));
    // As wide as the window, as the indicator dialog.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    buildBody();
    buildCards();
    auto* layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(body_, 0, 0);
    layers->addWidget(cards_, 0, 0, Qt::AlignBottom);
    cards_->raise();
    // The room under the boxes follows the cards' height (fonts, language).
    cards_->installEventFilter(this);

    connectBoxes();
    followScale(this, [this](const PageMetrics&) {
        applyFonts();
        restyle();
    });
    themeWatch_ = followTheme(this, [this] { restyle(); });
    retranslate();
    restyle();
    refreshBoxes();
}

// cardsSpace_ has to stay the last item of the column, as it stands for the part the cards cover.
// With cards 200 high it is 200 high, and the boxes end 212 above the bottom of the column,
// spacing of 12 included.
void KlineSettingDialog::buildBody()
{
    // The body on the dialog's frame; the cards lie over its bottom.
    auto* bodyContent = new QWidget;
    title_ = new QLabel(bodyContent);
    title_->setObjectName(QStringLiteral("settingDialogTitle"));
    lastPrice_ = new QCheckBox(bodyContent);
    lastPrice_->setObjectName(QStringLiteral("lastPriceBox"));
    yAxis_ = new QCheckBox(bodyContent);
    yAxis_->setObjectName(QStringLiteral("yAxisPriceScaleBox"));
    for (QCheckBox* box : {lastPrice_, yAxis_}) {
        box->setCursor(Qt::PointingHandCursor);
        box->setStyle(settingDialogBoxStyle());
    }
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(8);
    boxes->addWidget(lastPrice_, 1);
    boxes->addWidget(yAxis_, 1);
    cardsSpace_ = new QWidget(bodyContent);
    auto* bodyColumn = new QVBoxLayout(bodyContent);
    bodyColumn->setContentsMargins(16, 20, 16, 0);
    bodyColumn->setSpacing(12);
    bodyColumn->addWidget(title_);
    bodyColumn->addLayout(boxes);
    bodyColumn->addWidget(cardsSpace_);
    // A short window scrolls the body, so the boxes come out above the cards.
    bodyScroll_ = new SettingDialogScroll;
    setUpScrollColumn(*bodyScroll_, bodyContent,
                      {.name = QStringLiteral("settingDialogScroll"), .clearContent = true, .takesFocus = false});
    body_ = new DialogWrapper(bodyScroll_, Qt::AlignBottom | Qt::AlignHCenter, std::nullopt, this);
    body_->setObjectName(QStringLiteral("settingDialogBody"));
    // The body is hidden during a height drag; keeping its place stops the dialog from shrinking
    // under the slider.
    settingDialogKeepPlace(body_);
}

// The two cards are made as children of cards_, so it must exist before either build call.
void KlineSettingDialog::buildCards()
{
    cards_ = new QWidget(this);
    cards_->setObjectName(QStringLiteral("settingDialogCards"));
    buildHeightCard();
    buildZoomCard();
    auto* cardsColumn = new QVBoxLayout(cards_);
    cardsColumn->setSpacing(12);
    // 16 design units (height factor) of room under the cards.
    followScale(cards_, [cardsColumn](const PageMetrics& metrics) {
        cardsColumn->setContentsMargins(16, 12, 16, metrics.hi(16));
    });
    cardsColumn->addWidget(heightCard_);
    cardsColumn->addWidget(zoomCard_);
}

// The slider gets its size limits once, from the window as it is now: a window of 390 by 900 gives
// 390 by 600. Its callback reports the start and end of a drag to setHeightDragging.
void KlineSettingDialog::buildHeightCard()
{
    heightCard_ = settingDialogCard(cards_, "chartHeightCard");
    heightLabel_ = new QLabel(heightCard_);
    const QSizeF window = settingDialogWindowSize();
    slider_ = new LumoKlineSizeSlider(
        chart_, QSizeF(window.width(), window.height() * 2 / 3), Qt::Vertical,
        [this](bool dragging) { setHeightDragging(dragging); }, heightCard_);
    auto* heightColumn = new QVBoxLayout(heightCard_);
    heightColumn->setContentsMargins(12, 10, 12, 10);
    heightColumn->addWidget(heightLabel_);
    heightColumn->addWidget(slider_);
}

void KlineSettingDialog::buildZoomCard()
{
    zoomCard_ = settingDialogCard(cards_, "chartZoomCard");
    // This card lies below the height card. If it gave up its room when hidden, the bottom-aligned
    // cards would slide down and the slider would move during the drag.
    settingDialogKeepPlace(zoomCard_);
    zoomLabel_ = new QLabel(zoomCard_);
    zoom_ = new LumoKlineZoomButtons(chart_, zoomLevel_, 0.5, 3.0, zoomCard_);
    auto* zoomRow = new QHBoxLayout(zoomCard_);
    zoomRow->setContentsMargins(12, 8, 12, 8);
    zoomRow->addWidget(zoomLabel_);
    zoomRow->addStretch(1);
    zoomRow->addWidget(zoom_);
}

// Watches the notifier and wires both boxes. Without a scope or a live chart state_ stays empty; a
// click then changes nothing on the chart, and refreshBoxes puts the box right again if the chart
// is alive.
void KlineSettingDialog::connectBoxes()
{
    if (toolkit::Scope* scope = globalNavigatorKey().ref(); scope && listeners_.chartAlive()) {
        state_ = scope->watch(klineStateProvider(KlineControllerKey(chart_)), this,
                              [this](const std::uint64_t&) { refreshBoxes(); });
    }
    // Listens to clicked, not toggled, because refreshBoxes calls setChecked, which emits toggled
    // but not clicked; the other signal would turn each refresh into a new switch.
    connect(lastPrice_, &QCheckBox::clicked, this, [this] {
        toolkit::guard(
            [this] {
                if (state_ && listeners_.chartAlive()) {
                    KlineStateNotifier* state = state_.notifier();
                    ChartChoice::make(state->ref(), chart_,
                                      [&] { state->setShowLatestPrice(!chart_.isShowLatestPrice()); });
                }
                refreshBoxes();
            },
            toolkit::Dropped{"switching the latest price"});
    });
    connect(yAxis_, &QCheckBox::clicked, this, [this] {
        toolkit::guard(
            [this] {
                if (state_ && listeners_.chartAlive()) {
                    KlineStateNotifier* state = state_.notifier();
                    ChartChoice::make(state->ref(), chart_,
                                      [&] { state->setShowYAxisTick(!chart_.isShowYAxisTick()); });
                }
                refreshBoxes();
            },
            toolkit::Dropped{"switching the price scale"});
    });
}

// Once the chart is gone the boxes keep their last ticks. The price scale is read from the
// notifier while it is watched and from the chart itself otherwise.
void KlineSettingDialog::refreshBoxes()
{
    if (!listeners_.chartAlive()) {
        return;
    }
    lastPrice_->setChecked(chart_.isShowLatestPrice());
    yAxis_->setChecked(state_ ? state_.notifier()->isShowYAxisTick() : chart_.isShowYAxisTick());
}

// Runs at construction and on each language change. The spacer is measured last, since longer
// labels can make the cards higher and the measure has to include them.
void KlineSettingDialog::retranslate()
{
    const S& s = S::current();
    title_->setText(s.chartSettings());
    lastPrice_->setText(s.lastPrice());
    yAxis_->setText(s.yAxisPriceScale());
    heightLabel_->setText(s.chartHeight());
    zoomLabel_->setText(s.chartZoom());
    // The body's room under the boxes is where the cards lie.
    cardsSpace_->setFixedHeight(cards_->sizeHint().height());
    bodyScroll_->updateGeometry();
}

void KlineSettingDialog::applyFonts()
{
    title_->setFont(settingDialogFont(font(), 18, QFont::Bold));
    for (QCheckBox* box : {lastPrice_, yAxis_}) {
        box->setFont(settingDialogFont(font(), 14, QFont::Medium));
    }
    heightLabel_->setFont(settingDialogFont(font(), 14, QFont::Normal));
    zoomLabel_->setFont(settingDialogFont(font(), 14, QFont::Normal));
}

// The cards are coloured by style sheet and the texts by palette. Each sheet names its card by id,
// so the fill and the corners do not pass on to the labels and controls inside.
void KlineSettingDialog::restyle()
{
    const LKTheme& theme = currentLKTheme();
    // Corners of 12 design units (radius factor).
    const QString cardStyle = QStringLiteral("background: %1; border-radius: %2px;")
                                  .arg(cardColor().name(QColor::HexArgb))
                                  .arg(PageMetrics().ri(12));
    heightCard_->setStyleSheet(QStringLiteral("#chartHeightCard { %1 }").arg(cardStyle));
    zoomCard_->setStyleSheet(QStringLiteral("#chartZoomCard { %1 }").arg(cardStyle));
    for (QWidget* widget : std::initializer_list<QWidget*>{title_, heightLabel_, zoomLabel_, lastPrice_, yAxis_}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, theme.t1());
        // SettingBoxStyle draws with these roles: Text gives the outline and fill of a box, and
        // Base, set below to the page background, gives the tick. WindowText colours the labels.
        palette.setColor(QPalette::Text, theme.t1());
        palette.setColor(QPalette::Base, theme.pageBg());
        widget->setPalette(palette);
    }
}

// The page background at 30 % opacity, so the body stays faintly visible through the cards. The
// alpha survives in the style sheet because restyle writes the colour as HexArgb.
QColor KlineSettingDialog::cardColor()
{
    QColor color = currentLKTheme().pageBg();
    color.setAlphaF(0.3f);
    return color;
}

// Leaves only the height card in view during the drag, so the chart behind can be watched, and
// brings the rest back with `false`. Both hidden widgets keep their size in the layout.
void KlineSettingDialog::setHeightDragging(bool dragging)
{
    heightDragging_ = dragging;
    body_->setVisible(!dragging);
    zoomCard_->setVisible(!dragging);
}

// A LayoutRequest reaches cards_ when something inside wants another size, for instance after a
// font change. The spacer lies in the body and not in the cards, so resizing it does not send
// cards_ a new request. The event is passed on, as the cards still have to lay themselves out.
bool KlineSettingDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cards_ && event->type() == QEvent::LayoutRequest) {
        cardsSpace_->setFixedHeight(cards_->sizeHint().height());
        bodyScroll_->updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void KlineSettingDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

} // namespace veldrun
