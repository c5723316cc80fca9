/*
 * Builds one button for each drawing type the chart supports, then four buttons for the drawing
 * modes. A press goes straight to the chart's drawingTools(); the look comes back the other way,
 * when a notifier fires and refreshTools or refreshModes reads the chart's values again. The
 * widget holds no copy of the current tool or mode. The build steps depend on their order, because
 * buildRow lays out what the earlier ones made and the strip's height is measured from buttons
 * that already have labels. Presses and refreshes check chartAlive() before they touch the chart.
 */
#include "veldrun_client/src/widget/kline/lumo_kline_draw_menubar.h"

#include "lumo_kline/src/session/chart_drawing.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/no_thumb_scroll_behavior.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <map>

namespace veldrun {

namespace {

// Marks the magnet as on in dark and light themes alike, while activeColor changes with the theme.
const QColor kMenubarBlueAccent(0xFF448AFFu);

// The label is a pointer to a member function of S, not a text, so each lookup fetches it in the
// language current at that moment.
struct MenubarToolLook {
    QString (S::*label)() const;
    char16_t glyph;
};

const std::map<QString, MenubarToolLook>& menubarToolLooks()
{
    namespace mi = material_icons;
    // Built on the first call and shared afterwards. A key must match the id of its draw type
    // letter for letter; a type with no entry here still gets a button, with its raw id as the
    // label and the editNote glyph.
    static const std::map<QString, MenubarToolLook> looks = {
        {QStringLiteral("trendLine"), {&S::straightLine, mi::showChart}},
        {QStringLiteral("trendAngle"), {&S::angle, mi::architecture}},
        {QStringLiteral("crossLine"), {&S::cross, mi::add}},
        {QStringLiteral("horizontalLine"), {&S::horizontal, mi::horizontalRule}},
        {QStringLiteral("horizontalRayLine"), {&S::horizontalRay, mi::lastPage}},
        {QStringLiteral("horizontalTrendLine"), {&S::horizontalTrend, mi::horizontalRule}},
        {QStringLiteral("verticalLine"), {&S::vertical, mi::borderVertical}},
        {QStringLiteral("extendedTrendLine"), {&S::longTrend, mi::trendingUp}},
        {QStringLiteral("arrowLine"), {&S::arrow, mi::northEast}},
        {QStringLiteral("rayLine"), {&S::ray, mi::trendingFlat}},
        {QStringLiteral("priceLine"), {&S::priceLine, mi::priceCheck}},
        {QStringLiteral("parallelChannel"), {&S::channel, mi::reorder}},
        {QStringLiteral("rectangle"), {&S::rectangle, mi::cropSquare}},
        {QStringLiteral("fibRetracement"), {&S::retracement, mi::menu}},
        {QStringLiteral("fibExpansion"), {&S::expansion, mi::sort}},
        {QStringLiteral("fibFans"), {&S::fan, mi::filterList}},
    };
    return looks;
}

QString menubarTypeName(const lumo_kline::IDrawType& type)
{
    // The length is passed along with the data, so the id needs no terminating zero.
    return QString::fromUtf8(type.id().data(), static_cast<qsizetype>(type.id().size()));
}

// The mode's enum name becomes part of the file name, so a new or renamed mode needs an SVG to
// match.
QString menubarMagnetAsset(lumo_kline::MagnetMode mode)
{
    return QStringLiteral("assets/svgs/magnet_mode_%1.svg").arg(QString::fromUtf8(lumo_kline::enumName(mode).data()));
}

// Walks a ring: normal to weak, weak to strong, strong back to normal, so three presses end where
// they began. Strong leaves the switch and takes the last return.
lumo_kline::MagnetMode menubarNextMagnetMode(lumo_kline::MagnetMode mode)
{
    switch (mode) {
    case lumo_kline::MagnetMode::normal:
        return lumo_kline::MagnetMode::weak;
    case lumo_kline::MagnetMode::weak:
        return lumo_kline::MagnetMode::strong;
    case lumo_kline::MagnetMode::strong:
        break;
    }
    return lumo_kline::MagnetMode::normal;
}

} // namespace

LumoKlineDrawMenubar::LumoKlineDrawMenubar(const lumo_kline::KlineChart& chart, QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      listeners_(chart)
{
    setObjectName(QStringLiteral("lumoKlineDrawMenubar"));
    buildToolStrip();
    divider_ = new QWidget(this);
    buildModeButtons();
    buildRow();

    // A change of the held drawing recolours the tools; a change of continuous, magnet or
    // visibility redraws the mode buttons.
    listeners_.listen(chart_.drawingTools().drawStateNotifier(), [this] { refreshTools(); });
    listeners_.listen(chart_.drawingTools().drawContinuousNotifier(), [this] { refreshModes(); });
    listeners_.listen(chart_.drawingTools().drawMagnetNotifier(), [this] { refreshModes(); });
    listeners_.listen(chart_.drawingTools().drawVisibilityNotifier(), [this] { refreshModes(); });
    // A theme change alters no drawing value, so both groups are recoloured here. The update() is
    // for the divider, which paintEvent draws.
    themeWatch_ = followTheme(this, [this] {
        refreshTools();
        refreshModes();
        update();
    });
    connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, this, [this] { fitStripHeight(); });
    retranslate();
    refreshTools();
    refreshModes();
}

void LumoKlineDrawMenubar::buildToolStrip()
{
    auto* strip = new QWidget;
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(6);
    types_ = chart_.drawingTools().supportDrawTypes();
    for (const lumo_kline::IDrawType* type : types_) {
        const QString name = menubarTypeName(*type);
        // The button keeps the type's pointer and follows it only after the chart has been found
        // alive.
        auto* button = new ShrinkIconButton(toolIcon(name), [this, type] {
            if (listeners_.chartAlive()) {
                chart_.drawingTools().startDraw(*type);
            }
        });
        button->setObjectName(name);
        stripRow->addWidget(button);
        // tools_ and types_ run in step: index i is the same tool in both, and retranslate and
        // refreshTools rely on it. Skipping a type in this loop would shift the labels and
        // highlights after it.
        tools_.push_back(button);
    }
    // The strip widens with the scroll area, and the stretch takes the spare width, so the buttons
    // stay packed at the left.
    stripRow->addStretch(1);
    auto* scroll = new QScrollArea(this);
    strip_ = scroll;
    scroll->setObjectName(QStringLiteral("drawToolStrip"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    // Must come after setWidget, which turns the strip's background filling on. With both fills
    // off, what lies behind the strip shows through.
    scroll->viewport()->setAutoFillBackground(false);
    strip->setAutoFillBackground(false);
    NoThumbScrollBehavior::apply(*scroll);
}

void LumoKlineDrawMenubar::buildModeButtons()
{
    // The press flips the value read from the chart at that moment, so a change made elsewhere is
    // respected. The button's colour follows through the notifier.
    continuous_ = new ShrinkIconButton(
        material_icons::linearScale,
        [this] {
            if (listeners_.chartAlive()) {
                chart_.drawingTools().setDrawContinuous(!chart_.drawingTools().drawContinuousNotifier().value());
            }
        },
        this);
    continuous_->setObjectName(QStringLiteral("drawContinuous"));
    // The normal icon is only a start; refreshModes puts the chart's real mode in its place at the
    // end of the constructor.
    magnet_ = new ShrinkIconButton(
        menubarMagnetAsset(lumo_kline::MagnetMode::normal),
        [this] {
            if (listeners_.chartAlive()) {
                chart_.drawingTools().setDrawMagnetMode(
                    menubarNextMagnetMode(chart_.drawingTools().drawMagnetNotifier().value()));
            }
        },
        this);
    magnet_->setObjectName(QStringLiteral("drawMagnet"));
    show_ = new ShrinkIconButton(
        material_icons::visibilityOutlined,
        [this] {
            if (listeners_.chartAlive()) {
                chart_.drawingTools().setDrawVisibility(!chart_.drawingTools().drawVisibilityNotifier().value());
            }
        },
        this);
    show_->setObjectName(QStringLiteral("drawShow"));
    clear_ = new ShrinkIconButton(
        material_icons::cleaningServicesRounded,
        [this] {
            if (listeners_.chartAlive()) {
                chart_.drawingTools().deleteAllDrawObject();
            }
        },
        this);
    clear_->setObjectName(QStringLiteral("drawClear"));
}

// Design units: the ends and the divider's gaps and width by the width
// factor, its height by the height factor.
void LumoKlineDrawMenubar::buildRow()
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->addWidget(strip_, 1);
    const auto dividerGap = [](const PageMetrics& metrics) { return metrics.wi(4); };
    addScaledSpacing(row, this, dividerGap);
    row->addWidget(divider_, 0, Qt::AlignVCenter);
    addScaledSpacing(row, this, dividerGap);
    followScale(this, [this, row](const PageMetrics& metrics) {
        row->setContentsMargins(metrics.wi(8), 0, metrics.wi(8), 0);
        divider_->setFixedSize(metrics.wi(1), metrics.hi(18));
    });
    for (ShrinkIconButton* button : {continuous_, magnet_, show_, clear_}) {
        // The first mode button already has the scaled gap after the divider, so the fixed 6 goes
        // only between buttons.
        if (button != continuous_) {
            row->addSpacing(6);
        }
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
}

QString LumoKlineDrawMenubar::toolName(const QString& typeName)
{
    const auto& looks = menubarToolLooks();
    const auto found = looks.find(typeName);
    // For "rectangle" this calls S::rectangle() on the current language; an id that is not in the
    // table comes back unchanged.
    return found == looks.end() ? typeName : (S::current().*(found->second.label))();
}

char16_t LumoKlineDrawMenubar::toolIcon(const QString& typeName)
{
    const auto& looks = menubarToolLooks();
    const auto found = looks.find(typeName);
    return found == looks.end() ? material_icons::editNote : found->second.glyph;
}

QColor LumoKlineDrawMenubar::idleColor()
{
    return currentLKTheme().t2();
}

QColor LumoKlineDrawMenubar::activeColor()
{
    return currentLKTheme().isDark() ? QColor(Qt::white) : QColor(Qt::black);
}

void LumoKlineDrawMenubar::retranslate()
{
    const S& s = S::current();
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        tools_[i]->setLabel(toolName(menubarTypeName(*types_[i])));
    }
    continuous_->setLabel(s.continuous());
    magnet_->setLabel(s.magnet());
    show_->setLabel(s.show());
    clear_->setLabel(s.clear());
    // New texts can change the buttons' heights, so the strip is measured again after the last
    // label is set.
    fitStripHeight();
}

void LumoKlineDrawMenubar::fitStripHeight()
{
    // As high as the tallest button with its label, so that no label is cut.
    int height = 0;
    for (ShrinkIconButton* button : tools_) {
        height = std::max(height, button->sizeHint().height());
    }
    // The mode buttons stand outside the strip but count too: with hints of 40 for the tools and
    // 44 for a mode button, the strip becomes 44 high.
    for (ShrinkIconButton* button : {continuous_, magnet_, show_, clear_}) {
        height = std::max(height, button->sizeHint().height());
    }
    strip_->setFixedHeight(height);
}

void LumoKlineDrawMenubar::refreshTools()
{
    if (!listeners_.chartAlive()) {
        return;
    }
    const auto drawing = lumo_kline::heldDrawing(chart_);
    // Null when nothing is held. No entry of types_ is null, so every tool then turns idle.
    const lumo_kline::IDrawType* held = drawing ? drawing->type : nullptr;
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        // Compares addresses, not ids: a tool lights up only if the held drawing points to the
        // same type object that supportDrawTypes() returned.
        tools_[i]->setColor(types_[i] == held ? activeColor() : idleColor());
    }
}

void LumoKlineDrawMenubar::refreshModes()
{
    if (!listeners_.chartAlive()) {
        return;
    }
    continuous_->setColor(chart_.drawingTools().drawContinuousNotifier().value() ? activeColor() : idleColor());
    const lumo_kline::MagnetMode mode = chart_.drawingTools().drawMagnetNotifier().value();
    magnet_->setIcon(menubarMagnetAsset(mode));
    // Weak and strong share the blue; only the icon tells them apart.
    magnet_->setColor(mode == lumo_kline::MagnetMode::normal ? idleColor() : kMenubarBlueAccent);
    const bool visible = chart_.drawingTools().drawVisibilityNotifier().value();
    show_->setIcon(visible ? material_icons::visibilityOutlined : material_icons::visibilityOffOutlined);
    // Visibility is told by the glyph alone, so the colour stays idle in both states, but it is
    // set again here to follow the theme.
    show_->setColor(idleColor());
    clear_->setColor(idleColor());
}

void LumoKlineDrawMenubar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void LumoKlineDrawMenubar::paintEvent(QPaintEvent*)
{
    // The divider widget paints nothing itself. It only reserves the place in the layout, and its
    // rectangle is filled here, beneath it.
    QPainter painter(this);
    painter.fillRect(divider_->geometry(), currentLKTheme().dividerLine());
}

} // namespace veldrun
