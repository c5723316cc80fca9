/*
 * Shows the style of the drawing the chart holds and lets the user change it; with no drawing held
 * it hides its row and asks for no space. A menu choice or a button press changes the chart
 * through drawingTools(), after a check that the chart is alive. The controls are not updated by
 * the press itself: the draw state notifier calls refresh, which reads the held drawing and sets
 * them all. The order popup can outlive a press or the toolbar, so it works with its own copies of
 * the chart and its lifetime.
 */
#include "veldrun_client/src/widget/kline/lumo_kline_draw_toolbar.h"

#include "lumo_kline/src/session/chart_drawing.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/svg_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace veldrun {

namespace {

// Design units: the height by the height factor, the corners by the radius factor.
constexpr double kToolbarHeight = 38;
constexpr double kToolbarRadius = 6;
const QString kToolbarPaintColorAsset = QStringLiteral("assets/svgs/paint_color.svg");

// Contrasts with the theme: white on dark, black on light. It colours the icons that can be used
// and the order that applies now.
QColor toolbarStrongText()
{
    return currentLKTheme().isDark() ? QColor(Qt::white) : QColor(Qt::black);
}

QColor toolbarGreyText()
{
    return currentLKTheme().t2();
}

// The cast drops the fraction: 2.0 reads "2 px", and 2.5 would too. Callers pass only the offered
// widths, which are whole numbers.
QString toolbarWidthText(double width)
{
    return QStringLiteral("%1 px").arg(static_cast<int>(width));
}

QString toolbarLineTypeName(lumo_kline::LineType type)
{
    return QString::fromUtf8(lumo_kline::enumName(type).data());
}

QString toolbarLineTypeAsset(lumo_kline::LineType type)
{
    return QStringLiteral("assets/svgs/line_type_%1.svg").arg(toolbarLineTypeName(type));
}

// Drawn at a fixed pixel ratio of 2.0, as there is no widget here to ask for its own.
QIcon toolbarMenuIcon(const QString& path)
{
    return QIcon(tintedSvgIcon(path, toolbarStrongText(), 24, 2.0));
}

} // namespace

LumoKlineDrawToolbar::LumoKlineDrawToolbar(const lumo_kline::KlineChart& chart, QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      listeners_(chart)
{
    setObjectName(QStringLiteral("lumoKlineDrawToolbar"));
    // The contents sit in a child of their own, so that refresh can hide them together while the
    // toolbar itself stays. It must exist before the build calls, which use it as the parent.
    row_ = new QWidget(this);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(4, 0, 6, 0);
    row->setSpacing(2);

    buildHandle();
    buildColorButton();
    buildWidthButton();
    buildLineTypeButton();
    buildActionButtons();
    // This list alone decides the order from left to right; the order of the build calls does not.
    for (QWidget* item : std::initializer_list<QWidget*>{handle_, color_, width_, type_, order_, lock_, delete_}) {
        row->addWidget(item, 0, Qt::AlignVCenter);
    }
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(row_);
    refitOnScale(this);

    listeners_.listen(chart_.drawingTools().drawStateNotifier(), [this] { refresh(); });
    themeWatch_ = followTheme(this, [this] { refresh(); });
    // Sets the first state. Without it hasDrawing_ would be false while the row was still visible,
    // until the first notification.
    refresh();
}

void LumoKlineDrawToolbar::buildHandle()
{
    handle_ = new ShrinkIconButton(material_icons::dragIndicatorRounded, {}, row_);
    handle_->setObjectName(QStringLiteral("drawToolbarHandle"));
    handle_->setIconSize(20);
    // The handle takes no mouse events, so a press on it goes to the widget beneath it.
    handle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    handle_->setEnabled(true);
}

void LumoKlineDrawToolbar::buildColorButton()
{
    // The item names count up from lineColor0 to lineColor7 in palette order, so moving a colour
    // in lineColors() also changes its name.
    color_ = new LumoPopupHorizMenuButton<QColor>(
        kToolbarPaintColorAsset, colorRowTag,
        [] {
            std::vector<PopupHorizMenuItem<QColor>> items;
            int index = 0;
            for (const QColor& color : lineColors()) {
                items.push_back({QStringLiteral("lineColor%1").arg(index++), color, kToolbarPaintColorAsset, color, 4});
            }
            return items;
        },
        [this](const QColor& color) {
            if (listeners_.chartAlive()) {
                // Names only the colour, so the other fields of the style are passed with their
                // default values. The width and line type menus do the same with their own field.
                chart_.drawingTools().changeDrawLineStyle({.color = color});
            }
        },
        row_);
    color_->setObjectName(QStringLiteral("drawToolbarColor"));
}

void LumoKlineDrawToolbar::buildWidthButton()
{
    width_ = new LumoPopupMenuButton<double>(
        [] {
            std::vector<PopupMenuEntry<double>> entries;
            // The menu offers exactly kWidths, and the whole number also picks the icon: 3.0 gives
            // "3 px" and line_weight_3.svg. A fractional width added there would share the icon of
            // the whole number below it.
            for (const double width : kWidths) {
                entries.push_back(
                    {width, toolbarWidthText(width),
                     toolbarMenuIcon(QStringLiteral("assets/svgs/line_weight_%1.svg").arg(static_cast<int>(width)))});
            }
            return entries;
        },
        [this](const double& width) {
            if (listeners_.chartAlive()) {
                chart_.drawingTools().changeDrawLineStyle({.strokeWidth = width});
            }
        },
        row_);
    width_->setObjectName(QStringLiteral("drawToolbarWidth"));
    width_->setMenuOffset(16);
    width_->setMenuWidth(40, 80);
    widthLabel_ = new QLabel;
    widthLabel_->setObjectName(QStringLiteral("drawToolbarWidthText"));
    width_->setChild(widthLabel_);
    // Captures the label, not the toolbar, since the font is all that changes with the scale.
    followScale(widthLabel_, [label = widthLabel_](const PageMetrics& metrics) {
        QFont widthFont = label->font();
        // A pixel size must be above zero, and a very small scale could round 12 down to 0.
        widthFont.setPixelSize(std::max(1, metrics.ri(12)));
        widthFont.setWeight(QFont::Medium);
        label->setFont(widthFont);
    });
}

void LumoKlineDrawToolbar::buildLineTypeButton()
{
    type_ = new LumoPopupMenuButton<lumo_kline::LineType>(
        [] {
            std::vector<PopupMenuEntry<lumo_kline::LineType>> entries;
            for (const lumo_kline::LineType type : kLineTypes) {
                QString name = toolbarLineTypeName(type);
                // Turns a name such as "solid" into "Solid". The enum name must not be empty, as
                // the first character is written without a check.
                name[0] = name[0].toUpper();
                entries.push_back({type, name, toolbarMenuIcon(toolbarLineTypeAsset(type))});
            }
            return entries;
        },
        [this](const lumo_kline::LineType& type) {
            if (listeners_.chartAlive()) {
                chart_.drawingTools().changeDrawLineStyle({.lineType = type});
            }
        },
        row_);
    type_->setObjectName(QStringLiteral("drawToolbarLineType"));
    type_->setMenuOffset(18);
    type_->setMenuWidth(40, 100);
    typeIcon_ = new QLabel;
    typeIcon_->setObjectName(QStringLiteral("drawToolbarLineTypeIcon"));
    type_->setChild(typeIcon_);
}

void LumoKlineDrawToolbar::buildActionButtons()
{
    order_ = new ShrinkIconButton(QStringLiteral("assets/svgs/visual_order.svg"), {}, row_);
    // Passes the button itself as the anchor, so that the popup opens beside it.
    order_->setOnPressed([this] { showSetVisualOrderDialog(order_); });
    order_->setObjectName(QStringLiteral("drawToolbarOrder"));
    lock_ = new ShrinkIconButton(QStringLiteral("assets/svgs/unlock.svg"), {}, row_);
    lock_->setOnPressed([this] {
        // With the chart gone or nothing held the optional is empty and the press does nothing.
        // Otherwise the lock state is read at the moment of the press and reversed; refresh then
        // swaps the icon.
        if (const auto held = listeners_.chartAlive() ? lumo_kline::heldDrawing(chart_) : std::nullopt) {
            chart_.drawingTools().setDrawLockState(!held->locked);
        }
    });
    lock_->setObjectName(QStringLiteral("drawToolbarLock"));
    delete_ = new ShrinkIconButton(QStringLiteral("assets/svgs/delete.svg"), {}, row_);
    delete_->setOnPressed([this] {
        if (listeners_.chartAlive()) {
            chart_.drawingTools().deleteDrawObject();
        }
    });
    delete_->setObjectName(QStringLiteral("drawToolbarDelete"));
}

const std::array<QColor, 8>& LumoKlineDrawToolbar::lineColors()
{
    // The first colour is also the fallback of shownColor, so the order matters beyond the menu.
    static const std::array<QColor, 8> colors{
        QColor(0xFF536DFEu), // indigo accent
        QColor(0xFF448AFFu), // blue accent
        QColor(0xFFFF5252u), // red accent
        QColor(0xFFFF4081u), // pink accent
        QColor(0xFFE040FBu), // purple accent
        QColor(0xFF69F0AEu), // green accent
        QColor(0xFFFFFF00u), // yellow accent
        QColor(0xFFFFAB40u), // orange accent
    };
    return colors;
}

QColor LumoKlineDrawToolbar::shownColor(const QColor& color)
{
    const auto& colors = lineColors();
    // Compares the 8-bit channels with alpha. 0xFF448AFF is found, while the same blue at half
    // opacity, 0x80448AFF, is not and is shown as indigo.
    const auto found =
        std::find_if(colors.begin(), colors.end(), [&](const QColor& c) { return c.rgba() == color.rgba(); });
    return found == colors.end() ? colors.front() : *found;
}

double LumoKlineDrawToolbar::shownWidth(double strokeWidth)
{
    // Exact comparison works because the offered widths are small whole numbers: 2.0 stays 2.0,
    // 2.5 is shown as 1.0. This affects only the display; the drawing keeps its own width.
    const bool offered = std::any_of(kWidths.begin(), kWidths.end(), [&](double w) { return w == strokeWidth; });
    return offered ? strokeWidth : 1.0;
}

void LumoKlineDrawToolbar::refresh()
{
    // A chart that is gone counts as holding no drawing, so the toolbar empties itself instead of
    // reading it.
    const auto held = listeners_.chartAlive() ? lumo_kline::heldDrawing(chart_) : std::nullopt;
    const bool had = hasDrawing_;
    hasDrawing_ = held.has_value();
    row_->setVisible(hasDrawing_);
    if (held) {
        const QColor strong = toolbarStrongText();
        const QColor shown = shownColor(held->color);
        // The button's tint and the menu's selected value get the same palette colour, so the menu
        // can mark an entry even when the drawing's own colour is not offered.
        color_->setColor(shown);
        color_->setValue(shown);
        const double width = shownWidth(held->strokeWidth);
        width_->setInitialValue(width);
        widthLabel_->setText(toolbarWidthText(width));
        QPalette palette = widthLabel_->palette();
        palette.setColor(QPalette::WindowText, currentLKTheme().t1());
        widthLabel_->setPalette(palette);
        type_->setInitialValue(held->lineType);
        // Rendered for the screen the toolbar is on, so the pixmap has to be made again here and
        // not kept from the build step.
        typeIcon_->setPixmap(tintedSvgIcon(toolbarLineTypeAsset(held->lineType), strong, 22, devicePixelRatioF()));
        lock_->setIcon(held->locked ? QStringLiteral("assets/svgs/lock.svg")
                                       : QStringLiteral("assets/svgs/unlock.svg"));
        for (ShrinkIconButton* button : {order_, lock_, delete_}) {
            button->setColor(strong);
        }
        handle_->setColor(toolbarGreyText());
    }
    // The size is worked out again only when a drawing appears or goes away. Moving from one held
    // drawing to another changes the values but not the toolbar's size.
    if (had != hasDrawing_) {
        updateGeometry();
        adjustSize();
    }
    update();
}

// The width comes from the row's contents and the height from the design value. The empty size
// while nothing is held is what makes adjustSize in refresh collapse the toolbar; minimumSizeHint
// returns the same, so a layout can do so too.
QSize LumoKlineDrawToolbar::sizeHint() const
{
    if (!hasDrawing_) {
        return {0, 0};
    }
    return {row_->sizeHint().width(), PageMetrics().hi(kToolbarHeight)};
}

void LumoKlineDrawToolbar::showSetVisualOrderDialog(QWidget* anchor)
{
    toolkit::OverlayService* overlay = globalNavigatorKey().overlay();
    // Without an overlay there is nowhere to show the popup, and without a chart there is no order
    // to read, so nothing is built.
    if (overlay == nullptr || !listeners_.chartAlive()) {
        return;
    }
    // Read once, when the popup opens. The highlight shows the order at that time, and a press on
    // either button closes the popup.
    const bool onTop = chart_.drawingTools().isDrawOnTop();
    const bool onBottom = chart_.drawingTools().isDrawOnBottom();
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("drawVisualOrderCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card, so the background and corners do not spread to the buttons
    // inside. name() leaves out alpha, so the card is opaque.
    card->setStyleSheet(QStringLiteral("#drawVisualOrderCard { background: %1; border-radius: %2px; }")
                            .arg(currentLKTheme().cardBg().name())
                            .arg(PageMetrics().ri(kToolbarRadius)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    // The buttons capture these copies instead of the toolbar, which may be destroyed while the
    // popup is open. The weak pointer tells them whether the chart still exists without keeping it
    // alive.
    lumo_kline::KlineChart chart = chart_;
    std::weak_ptr<const void> lifetime = chart_.lifetime();
    // The popup, once shown: its buttons are made before it.
    auto shown = std::make_shared<QPointer<toolkit::OverlayDialog>>();
    // shown is still empty when captured; the last line of the function fills it, and both buttons
    // see that through the shared pointer. The QPointer inside turns null if the dialog is
    // destroyed first.
    auto* top = new ShrinkIconButton(material_icons::verticalAlignTopRounded, [chart, lifetime, shown]() mutable {
        if (!lifetime.expired()) {
            chart.drawingTools().moveDrawStateObjectToTop();
        }
        closeDialog(*shown);
    });
    top->setObjectName(QStringLiteral("drawOrderTop"));
    top->setColor(onTop ? toolbarStrongText() : toolbarGreyText());
    auto* bottom = new ShrinkIconButton(material_icons::verticalAlignBottomRounded, [chart, lifetime, shown]() mutable {
        closeDialog(*shown);
        if (!lifetime.expired()) {
            chart.drawingTools().moveDrawStateObjectToBottom();
        }
    });
    bottom->setObjectName(QStringLiteral("drawOrderBottom"));
    bottom->setColor(onBottom ? toolbarStrongText() : toolbarGreyText());
    row->addWidget(top);
    row->addWidget(bottom);
    *shown = overlay->showPopup(card, anchor, visualOrderTag);
}

// Draws the card behind the row, whose widgets paint on top of it. It has no outline, and nothing
// is drawn while no drawing is held.
void LumoKlineDrawToolbar::paintEvent(QPaintEvent*)
{
    if (!hasDrawing_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentLKTheme().cardBg());
    const double radius = PageMetrics().r(kToolbarRadius);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace veldrun
