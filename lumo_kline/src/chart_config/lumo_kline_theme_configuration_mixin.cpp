/*
 * Builds a complete default configuration from a theme. genLumoKlineConfig calls one gen method
 * per part, and genIndicatorsConfig does the same for the fourteen indicator records. Colours,
 * text size and lengths come mostly from the theme, while counts, rates, periods and some fixed
 * colours are written here. The file-local helpers hold what several parts share, so the main and
 * sub-chart forms of one indicator differ only in the arguments passed. Nothing is cached: a
 * second call reads the theme again and creates new records, and an exception from a theme getter
 * ends the whole generation.
 */
#include "lumo_kline/src/chart_config/lumo_kline_theme_configuration_mixin.h"

#include "lumo_kline/src/chart_config/i_lumo_kline_theme.h"
#include "lumo_kline/src/chart_part_config/draw_params.h"
#include "lumo_kline/src/chart_part_config/loading_config.h"
#include "lumo_kline/src/chart_part_config/magnifier_config.h"
#include "lumo_kline/src/chart_part_config/tolerance_config.h"
#include "lumo_kline/src/indicators/boll_indicator.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/indicators/ema_indicator.h"
#include "lumo_kline/src/indicators/kdj_indicator.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/indicators/ma_volume_indicator.h"
#include "lumo_kline/src/indicators/macd_indicator.h"
#include "lumo_kline/src/indicators/rsi_indicator.h"
#include "lumo_kline/src/indicators/sar_indicator.h"
#include "lumo_kline/src/indicators/time_indicator.h"
#include "lumo_kline/src/indicators/vol_ma_indicator.h"
#include "lumo_kline/src/indicators/volume_indicator.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace lumo_kline {

namespace {

// Material palette.
const QColor kThemeOrange = QColor::fromRgba(0xFFFF9800);
// QColor::fromRgba is not constexpr, so the colours in this list are built during static
// initialisation. A configuration generated from a static initialiser in another file could read
// them too early.
const QColor kThemeOrangeAccent = QColor::fromRgba(0xFFFFAB40);
const QColor kThemePurple = QColor::fromRgba(0xFF9C27B0);
const QColor kThemeDeepPurple = QColor::fromRgba(0xFF673AB7);
const QColor kThemeDeepPurpleAccent = QColor::fromRgba(0xFF7C4DFF);
const QColor kThemeBlue = QColor::fromRgba(0xFF2196F3);
const QColor kThemeBlueGrey = QColor::fromRgba(0xFF607D8B);
const QColor kThemePink = QColor::fromRgba(0xFFE91E63);
const QColor kThemePinkAccent = QColor::fromRgba(0xFFFF4081);
const QColor kThemeDeepOrange = QColor::fromRgba(0xFFFF5722);
const QColor kThemeDeepOrangeAccent = QColor::fromRgba(0xFFFF6E40);
const QColor kThemeBlueAccent = QColor::fromRgba(0xFF448AFF);
const QColor kThemeWhite = QColor::fromRgba(0xFFFFFFFF);
// Pure red, the text colour of priceText and the background of angleText in genDrawParams.
const QColor kThemeRed = QColor::fromRgba(0xFFFF0000);

// The colour with its alpha set to round(opacity * 255).
QColor themeOpacity(QColor color, double opacity)
{
    // Replaces the alpha instead of multiplying it, so a fully transparent colour would become
    // visible. lround takes halves away from zero: 0.5 gives 127.5 and so 128, 0.1 gives 25.5 and
    // so 26. The opacity must lie between 0 and 1 to stay in the 0 to 255 range.
    color.setAlpha(static_cast<int>(std::lround(opacity * 255)));
    return color;
}

// The radius is used as given, so callers multiply it by the scale themselves.
BorderRadius themeRadii(double r)
{
    return BorderRadius::all(Radius::circular(r));
}

// Text of a tips line: colour, the theme's text size, line height, ellipsis
// overflow.
TextStyle themeTipsStyle(const ILumoKlineTheme& theme, const QColor& color, double height)
{
    // Members not set here keep the defaults of TextStyle. The height is passed without the scale;
    // callers use 1.0, 1.2 or 1.4.
    TextStyle style;
    style.color = color;
    style.fontSize = theme.normalTextSize();
    style.height = height;
    style.overflow = TextOverflow::ellipsis;
    return style;
}

// Without a precision the field stays empty. The BOLL, MA and EMA tips leave it so, while the
// volume, MACD, KDJ and RSI tips ask for 2.
TipsConfig themeTips(const ILumoKlineTheme& theme, std::string label, const QColor& color, double height,
    std::optional<int> precision = std::nullopt)
{
    return { std::move(label), precision, themeTipsStyle(theme, color, height) };
}

// Axis label text: colour, the theme's text size, weight 400, line height 1.
TextStyle themeLabelStyle(const ILumoKlineTheme& theme, std::optional<QColor> color)
{
    // An empty colour is allowed and stays empty in the style; the Fibonacci text in genDrawParams
    // relies on this.
    TextStyle style;
    style.color = std::move(color);
    style.fontSize = theme.normalTextSize();
    style.fontWeight = FontWeight::w400;
    style.height = 1.0;
    return style;
}

// The width is the final one: callers have already applied the scale, as in 0.5 * s.
PaintConfig themeLinePaint(const QColor& color, double width)
{
    return PaintConfig({ .color = color,
        .strokeWidth = width,
        .style = PaintingStyle::stroke,
        .blendMode = BlendMode::srcOver,
        .isAntiAlias = true });
}

// Built member by member: GCC 12 warns wrongly on a designated vector here.
LineConfig themeLine(LineType type, std::vector<double> dashes, PaintConfig paint,
    std::optional<double> length = std::nullopt)
{
    // The length stays empty unless it is given, which only the high and low marks of the candle
    // indicator do.
    LineConfig::Fields fields;
    fields.type = type;
    fields.length = length;
    // Dash lengths are plain numbers, not multiplied by the scale. Solid lines carry a pattern as
    // well, so it is already there if the type is changed to dashed.
    fields.dashes = std::move(dashes);
    fields.paint = std::move(paint);
    return LineConfig(std::move(fields));
}
// Turns pairs of period and colour into parameters, in the order given. The prefix and the period
// form the label: "MA" with 5 gives "MA5: ".
std::vector<MaParam> themeMaParams(const ILumoKlineTheme& theme, const std::vector<std::pair<int, QColor>>& periods,
    const char* prefix, std::optional<int> precision = std::nullopt)
{
    std::vector<MaParam> out;
    for (const auto& [count, color] : periods) {
        // std::to_string makes this a std::string concatenation; adding the int to the char
        // pointer directly would move the pointer instead.
        out.push_back({ count, themeTips(theme, prefix + std::to_string(count) + ": ", color, 1.2, precision) });
    }
    return out;
}


// Shared by the main chart and the sub-charts, which pass different keys and paint modes. The
// height and padding are the sub-chart ones in both cases: at scale 1 the main chart's volume is
// also 60 high with 12 above. The zIndex of -2 ranks it below the candles at -1 and the line
// indicators at 0.
std::shared_ptr<VolumeIndicator> themeVolume(const ILumoKlineTheme& theme, IndicatorType key, PaintMode paintMode)
{
    return std::make_shared<VolumeIndicator>(VolumeIndicator::Fields{
        .key = key,
        .name = QStringLiteral("VOL"),
        .height = theme.subIndicatorHeight(),
        .padding = theme.subIndicatorPadding(),
        .paintMode = paintMode,
        .zIndex = -2,
        .volTips = themeTips(theme, "Vol: ", theme.textColor(), 1.0, 2),
        .tipsPadding = theme.tipsPadding(),
        .tickCount = 3,
        .precision = 2,
    });
}

// Shared by the main and the sub-chart BOLL, which differ in key, size, middle label and upper
// colour. Both use the parameters 20 and 2, so while neither is changed and both are open,
// getOpenedIndicatorCalcParams leaves the sub one out. Changing the numbers here changes both.
std::shared_ptr<BOLLIndicator> themeBoll(const ILumoKlineTheme& theme, IndicatorType key, double height,
    const EdgeInsets& padding, std::string mbLabel, const QColor& upColor)
{
    return std::make_shared<BOLLIndicator>(BOLLIndicator::Fields{
        .key = key,
        .name = QStringLiteral("BOLL"),
        .height = height,
        .padding = padding,
        .zIndex = 0,
        .calcParam = BOLLParam{ 20, 2 },
        .mbTips = themeTips(theme, std::move(mbLabel), kThemeOrangeAccent, 1.2),
        .upTips = themeTips(theme, "UB: ", upColor, 1.2),
        .dnTips = themeTips(theme, "LB: ", kThemeOrangeAccent, 1.2),
        .tipsPadding = theme.tipsPadding(),
        .lineWidth = 1 * theme.scale(),
        .isFillBetweenUpAndDn = true,
        .fillColor = std::nullopt,
        .tickCount = 3,
    });
}

// Shared by the main and the sub-chart SAR, which differ only in key, height and padding. The
// equal parameters let getOpenedIndicatorCalcParams treat the two as one calculation, as with
// BOLL. The radius is left empty, so no fixed size is set here.
std::shared_ptr<SARIndicator> themeSar(
    const ILumoKlineTheme& theme, IndicatorType key, double height, const EdgeInsets& padding)
{
    return std::make_shared<SARIndicator>(SARIndicator::Fields{
        .key = key,
        .name = QStringLiteral("SAR"),
        .height = height,
        .padding = padding,
        .zIndex = 0,
        .calcParam = SARParam{ 0.02, 0.02, 0.2 },
        .radius = std::nullopt,
        .paint = themeLinePaint(theme.transparent(), 1 * theme.scale()),
        .useCandleColor = true,
        .tipsPadding = theme.tipsPadding(),
        .tipsStyle = themeTipsStyle(theme, theme.ticksTextColor(), 1.0),
        .tickCount = 3,
    });
}

} // namespace

// The main and sub key sets are not given and so start empty. After init, a newly generated
// configuration shows the candles and no sub-chart until keys are added.
LumoKlineConfig LumoKlineThemeConfigurationMixin::genLumoKlineConfig(const ILumoKlineTheme& theme) const
{
    return LumoKlineConfig({
        .key = theme.key(),
        .grid = genGridConfig(theme),
        .setting = genSettingConfig(theme),
        .gesture = genGestureConfig(theme),
        .cross = genCrossConfig(theme),
        .draw = genDrawConfig(theme),
        .tooltip = genTooltipConfig(theme),
        .indicators = genIndicatorsConfig(theme),
    });
}

GridConfig LumoKlineThemeConfigurationMixin::genGridConfig(const ILumoKlineTheme& theme) const
{
    // Called once per direction, so the horizontal and vertical axes are separate values that can
    // be changed on their own. The line width is one physical pixel and is not multiplied by the
    // scale.
    const auto axis = [&] {
        return GridAxis({ .show = true,
            .count = 5,
            .width = theme.pixel(),
            .color = theme.gridLine(),
            .type = LineType::solid,
            .dashes = { 2, 2 } });
    };
    return GridConfig({ .show = true, .horizontal = axis(), .vertical = axis() });
}

SettingConfig LumoKlineThemeConfigurationMixin::genSettingConfig(const ILumoKlineTheme& theme) const
{
    // Applied to lengths only; rates, counts and opacity stay as written. At scale 2 a candle
    // starts 18 wide with a spacing of 2 and may grow to 80, while subChartMaxCount stays 4 and is
    // the limit init applies to the open sub-charts. The main rectangle is left empty here and has
    // to be set before init if the main container is to have a height.
    const double s = theme.scale();
    return SettingConfig({
        .pixel = theme.pixel(),
        .textColor = theme.textColor(),
        .longColor = theme.long_(),
        .shortColor = theme.short_(),
        .opacity = 0.5,
        .loading = genInnerLoadingConfig(theme),
        .mainRect = QRectF(),
        .mainMinSize = QSizeF(20 * s, 20 * s),
        .mainPadding = theme.mainIndicatorPadding(),
        .mainDrawBelowTipsArea = true,
        .minPaintBlankRate = 0.5,
        .alwaysCalculateScreenOfCandlesIfEnough = false,
        .candleMaxWidth = 40 * s,
        .candleWidth = 9 * s,
        .candleFixedSpacing = 1 * s,
        .candleSpacingParts = 7,
        .candleLineWidth = 1 * s,
        .firstCandleInitOffset = 80 * s,
        .showYAxisTick = true,
        .ticksText = TextAreaConfig({ .style = themeTipsStyle(theme, theme.ticksTextColor(), 1.0),
            .textAlign = TextAlign::end,
            .padding = EdgeInsets{ 2 * s, 0, 2 * s, 0 } }),
        .subChartMaxCount = 4,
        .autoScrollToLatest = true,
    });
}

LoadingConfig LumoKlineThemeConfigurationMixin::genInnerLoadingConfig(const ILumoKlineTheme& theme) const
{
    // Size and stroke grow together, so the ring keeps its proportions: 24 and 4 at scale 1, 36
    // and 6 at scale 1.5.
    const double s = theme.scale();
    return LoadingConfig(
        { .size = 24 * s, .strokeWidth = 4 * s, .background = theme.tooltipBg(), .valueColor = theme.textColor() });
}

// The theme is not used, because this part has no colours and no scaled lengths. The distance
// limit for loading more is left empty and the candle limit is set to 60. The curve is stored by
// name, as a string.
GestureConfig LumoKlineThemeConfigurationMixin::genGestureConfig(const ILumoKlineTheme& /*theme*/) const
{
    return GestureConfig({
        .supportLongPress = true,
        .isInertialPan = true,
        .tolerance = ToleranceConfig(
            { .maxDuration = 1000, .distanceFactor = 0.3, .curvestr = QStringLiteral("decelerate") }),
        .loadMoreWhenNoEnoughDistance = std::nullopt,
        .loadMoreWhenNoEnoughCandles = 60,
        .scalePosition = ScalePosition::auto_,
        .scaleSpeed = 10,
    });
}

// The line, the point and the point's border all derive from crossColor, so one theme colour
// restyles them together. The border uses it at alpha 128: with a white crossColor it is
// half-transparent white around an opaque point. The label takes its own pair, crossTextColor on
// crossTextBg, which must contrast with each other.
CrossConfig LumoKlineThemeConfigurationMixin::genCrossConfig(const ILumoKlineTheme& theme) const
{
    const double s = theme.scale();
    return CrossConfig({
        .enable = true,
        .crosshair = themeLine(LineType::dashed, { 3, 3 }, themeLinePaint(theme.crossColor(), 0.5 * s)),
        .crosspoint = PointConfig({ .radius = 2 * s,
            .width = 0,
            .color = theme.crossColor(),
            .borderWidth = 2 * s,
            .borderColor = themeOpacity(theme.crossColor(), 0.5) }),
        .ticksText = TextAreaConfig({ .style = themeLabelStyle(theme, theme.crossTextColor()),
            .textAlign = TextAlign::start,
            .background = theme.crossTextBg(),
            .padding = EdgeInsets::all(2 * s),
            .border = BorderSide::none(),
            .borderRadius = themeRadii(2 * s) }),
        .spacing = 1 * s,
        .showLatestTipsInBlank = true,
        .moveByCandleInBlank = false,
    });
}

// The crosshair, its point, the drawn line and the border of the draw points all take drawColor.
// The drawn line is solid and 1 s wide, twice the width of the dashed crosshair at 0.5 s. Label
// text and draw points are white whatever the theme, so drawTextBg and drawColor need to be dark
// or strong enough to show white against them. The magnifier's shadow offset, blur and spread are
// not scaled.
DrawConfig LumoKlineThemeConfigurationMixin::genDrawConfig(const ILumoKlineTheme& theme) const
{
    const double s = theme.scale();
    return DrawConfig({
        .enable = true,
        .allowSelectWhenExit = true,
        .crosspoint = PointConfig({ .radius = 2 * s,
            .width = 0,
            .color = theme.drawColor(),
            .borderWidth = 2 * s,
            .borderColor = themeOpacity(theme.drawColor(), 0.5) }),
        .crosshair = themeLine(LineType::dashed, { 5, 3 }, themeLinePaint(theme.drawColor(), 0.5 * s)),
        .drawLine = themeLine(LineType::solid, { 5, 3 }, themeLinePaint(theme.drawColor(), 1 * s)),
        .useDrawLineColor = true,
        .drawPoint = PointConfig({ .radius = 9 * s,
            .width = 0,
            .color = kThemeWhite,
            .borderWidth = 1 * s,
            .borderColor = theme.drawColor() }),
        .ticksText = TextAreaConfig({ .style = themeLabelStyle(theme, kThemeWhite),
            .textAlign = TextAlign::start,
            .background = theme.drawTextBg(),
            .padding = EdgeInsets::all(2 * s),
            .border = BorderSide::none(),
            .borderRadius = themeRadii(2 * s) }),
        .spacing = 1 * s,
        .ticksGapBgOpacity = 0.1,
        .hitTestMinDistance = 10 * s,
        .magnetMinDistance = 10 * s,
        .magnifier = MagnifierConfig({
            .enable = true,
            .margin = EdgeInsets::all(1 * s),
            .size = QSizeF(80 * s, 80 * s),
            .magnificationScale = 2,
            .clipBehavior = Clip::none,
            .decorationOpactity = 1,
            .decorationShadows = std::vector<BoxShadow>{ BoxShadow{ .color = themeOpacity(theme.themeColor(), 0.1),
                .offset = QPointF(0.1, 0.1),
                .blurRadius = 2,
                .spreadRadius = 3 } },
            .shapeSide = BorderSide{ theme.gridLine(), 1 * s, BorderStyle::solid },
        }),
        .drawParams = genDrawParams(theme),
    });
}

// The Fibonacci colours and the red and white label colours are fixed here; of the theme's colours
// only markLine is used, at alpha 26 for the fan grid.
DrawParams LumoKlineThemeConfigurationMixin::genDrawParams(const ILumoKlineTheme& theme) const
{
    const double s = theme.scale();
    std::vector<QColor> fibColors;
    // The order matters: fibColors uses the list as written, and fibFansColors uses it reversed.
    for (const QRgb argb : { 0xFFFF1744u, 0xFFFF9100u, 0xFFFFEA00u, 0xFF00E676u, 0xFF18FFFFu, 0xFF2979FFu, 0xFF651FFFu }) {
        fibColors.push_back(QColor::fromRgba(argb));
    }
    // The arrow angle is in radians: pi / 6 is 30 degrees. There are eleven fibRates but seven
    // fibColors, so code that picks a colour by rate index must allow for the shorter list.
    // fibFansParams has seven entries, one for each reversed colour, which pairs parameter 0 with
    // 0xFF651FFF and parameter 1 with 0xFFFF1744 when matched by index.
    return DrawParams({
        .arrowsRadians = std::numbers::pi / 6,
        .arrowsLen = 16 * s,
        .priceText = TextAreaConfig({ .style = themeLabelStyle(theme, kThemeRed), .textAlign = TextAlign::start }),
        .priceTextMargin = EdgeInsets{ 12 * s, 0, 0, 2 * s },
        .angleText = TextAreaConfig({ .style = themeLabelStyle(theme, kThemeWhite),
            .textAlign = TextAlign::start,
            .background = kThemeRed,
            .padding = EdgeInsets::all(1 * s),
            .border = BorderSide::none(),
            .borderRadius = themeRadii(2 * s) }),
        .angleBaseLineMinLen = 80 * s,
        .angleRadSize = QSizeF(50 * s, 50 * s),
        .paralleBgOpacity = 0.1,
        .rectangleBgOpacity = 0.1,
        .fibRates = { 0, 0.236, 0.382, 0.5, 0.618, 0.786, 1, 1.382, 1.5, 1.618, 2 },
        .fibColors = fibColors,
        .fibBgOpacity = 0.1,
        .fibText = TextAreaConfig({ .style = themeLabelStyle(theme, std::nullopt),
            .textAlign = TextAlign::start,
            .padding = EdgeInsets::all(2 * s) }),
        .fibFansParams = { 0, 0.25, 0.382, 0.5, 0.618, 0.75, 1 },
        .fibFansColors = std::vector<QColor>(fibColors.rbegin(), fibColors.rend()),
        .fibFansGridColor = themeOpacity(theme.markLine(), 0.1),
    });
}

// The margin runs left, top, right, bottom: at scale 1 it is 15, 10, 65 and 0. The line height of
// 1.4 is larger than the 1.0 and 1.2 used for the other tips styles here.
TooltipConfig LumoKlineThemeConfigurationMixin::genTooltipConfig(const ILumoKlineTheme& theme) const
{
    const double s = theme.scale();
    return TooltipConfig({
        .show = true,
        .background = theme.tooltipBg(),
        .margin = EdgeInsets{ 15 * s, 10 * s, 65 * s, 0 },
        .padding = EdgeInsets::all(4 * s),
        .radius = themeRadii(4 * s),
        .style = themeTipsStyle(theme, theme.tooltipTextColor(), 1.4),
    });
}

IndicatorsConfig LumoKlineThemeConfigurationMixin::genIndicatorsConfig(const ILumoKlineTheme& theme) const
{
    // All fourteen fields must be filled, because the IndicatorsConfig constructor throws
    // std::invalid_argument on a null record. A record type added to Fields and to that check
    // needs its assignment here too. The order of the assignments does not matter, as the maps are
    // ordered by IndicatorsConfig itself.
    IndicatorsConfig::Fields f;
    f.candle = genCandleIndicator(theme);
    f.volume = genMainVolumeIndicator(theme);
    f.ma = genMaIndicator(theme);
    f.ema = genEmaIndicator(theme);
    f.boll = genBollIndicator(theme);
    f.sar = genSarIndicator(theme);
    f.time = genTimeIndicator(theme);
    f.macd = genMacdIndicator(theme);
    f.kdj = genKdjIndicator(theme);
    f.mavol = genMavolIndicator(theme);
    f.subVolume = genSubVolumeIndicator(theme);
    f.subBoll = genSubBollIndicator(theme);
    f.subSar = genSubSarIndicator(theme);
    f.rsi = genSubRsiIndicator(theme);
    return IndicatorsConfig(std::move(f));
}

std::shared_ptr<CandleIndicator> LumoKlineThemeConfigurationMixin::genCandleIndicator(
    const ILumoKlineTheme& theme) const
{
    const double s = theme.scale();
    // Builds a new mark on each call, so high and low start equal but are separate values. Their
    // short solid line is 20 s long.
    const auto highLow = [&] {
        return MarkConfig({ .show = true,
            .spacing = 2 * s,
            .line = themeLine(LineType::solid, { 3, 3 }, themeLinePaint(theme.markLine(), 0.5 * s), 20 * s),
            .text = TextAreaConfig(
                { .style = themeTipsStyle(theme, theme.textColor(), 1.0), .textAlign = TextAlign::start }) });
    };
    // Used for both last and latest. It gives no length, unlike the high and low lines.
    const auto priceLine = [&] {
        return themeLine(LineType::dashed, { 3, 3 }, themeLinePaint(theme.markLine(), 0.5 * s));
    };
    // Kept as a variable because it needs one member that themeTipsStyle does not set: the
    // alphabetic baseline applies to the last price text alone.
    TextStyle lastStyle = themeTipsStyle(theme, theme.lastPriceTextColor(), 1.0);
    lastStyle.textBaseline = TextBaseline::alphabetic;
    // The zIndex of -1 places the candles between the volume at -2 and the line indicators at 0.
    // last has its own background and a transparent border whose width of 1 is not scaled. latest
    // sets no background, as useCandleColorAsLatestBg is on, and its text is white whatever the
    // theme. preClose is left empty.
    return std::make_shared<CandleIndicator>(CandleIndicator::Fields{
        .key = IndicatorType::candle,
        .name = QStringLiteral("Candle"),
        .height = theme.mainIndicatorHeight(),
        .padding = theme.mainIndicatorPadding(),
        .zIndex = -1,
        .high = highLow(),
        .low = highLow(),
        .last = MarkConfig({ .show = true,
            .spacing = 1 * s,
            .line = priceLine(),
            .text = TextAreaConfig({ .style = lastStyle,
                .textAlign = TextAlign::start,
                .background = theme.lastPriceTextBg(),
                .padding = EdgeInsets::symmetric(4 * s, 2 * s),
                .border = BorderSide{ theme.transparent(), 1, BorderStyle::solid },
                .borderRadius = themeRadii(10 * s) }) }),
        .latest = MarkConfig({ .show = true,
            .spacing = 1 * s,
            .line = priceLine(),
            .text = TextAreaConfig({ .style = themeTipsStyle(theme, kThemeWhite, 1.0),
                .textAlign = TextAlign::center,
                .minWidth = 45 * s,
                .padding = theme.textPadding(),
                .borderRadius = themeRadii(2 * s) }) }),
        .useCandleColorAsLatestBg = true,
        .showCountDown = true,
        .countDown = TextAreaConfig({ .style = themeTipsStyle(theme, theme.textColor(), 1.0),
            .textAlign = TextAlign::center,
            .background = theme.countDownTextBg(),
            .padding = theme.textPadding(),
            .borderRadius = themeRadii(2 * s) }),
        .candleStyle = CandleStyle::solid,
        .preClose = std::nullopt,
        .isTimeSharing = false,
    });
}

// Differs from the sub-chart volume only in its key and in the paint mode, alone instead of
// combine.
std::shared_ptr<VolumeIndicator> LumoKlineThemeConfigurationMixin::genMainVolumeIndicator(
    const ILumoKlineTheme& theme) const
{
    return themeVolume(theme, IndicatorType::volume, PaintMode::alone);
}

std::shared_ptr<MAIndicator> LumoKlineThemeConfigurationMixin::genMaIndicator(const ILumoKlineTheme& theme) const
{
    // calcParams holds the periods in use, 5 and 10; allCalcParams holds the full choice of 5, 10,
    // 20, 30 and 60. A period found in both lists has the same colour in each, so keep them in
    // step when changing one.
    return std::make_shared<MAIndicator>(MAIndicator::Fields{
        .key = IndicatorType::ma,
        .name = QStringLiteral("MA"),
        .height = theme.mainIndicatorHeight(),
        .padding = theme.mainIndicatorPadding(),
        .zIndex = 0,
        .calcParams = themeMaParams(theme, { { 5, theme.textColor() }, { 10, kThemeOrange } }, "MA"),
        .allCalcParams = themeMaParams(theme,
            { { 5, theme.textColor() }, { 10, kThemeOrange }, { 20, kThemePurple }, { 30, kThemeDeepPurpleAccent },
                { 60, kThemeBlue } },
            "MA"),
        .tipsPadding = theme.tipsPadding(),
        .lineWidth = 1 * theme.scale(),
    });
}

std::shared_ptr<EMAIndicator> LumoKlineThemeConfigurationMixin::genEmaIndicator(const ILumoKlineTheme& theme) const
{
    // allCalcParams comes before calcParams here, the reverse of the MA record, because C++20
    // designated initialisers must follow the order in which the members are declared. The choice
    // is 5, 10, 20 and 60, with 5 and 10 in use.
    return std::make_shared<EMAIndicator>(EMAIndicator::Fields{
        .key = IndicatorType::ema,
        .name = QStringLiteral("EMA"),
        .height = theme.mainIndicatorHeight(),
        .padding = theme.mainIndicatorPadding(),
        .zIndex = 0,
        .allCalcParams = themeMaParams(theme,
            { { 5, kThemeBlueGrey }, { 10, kThemePink }, { 20, kThemeDeepOrange }, { 60, kThemeDeepPurple } }, "EMA"),
        .calcParams = themeMaParams(theme, { { 5, kThemeBlueGrey }, { 10, kThemePink } }, "EMA"),
        .tipsPadding = theme.tipsPadding(),
        .lineWidth = 1 * theme.scale(),
    });
}

// The main form takes the main chart's size, labels the middle line "BOLL: " and gives the upper
// label plain orange, where the sub-chart form uses the accent shade for all three labels.
std::shared_ptr<BOLLIndicator> LumoKlineThemeConfigurationMixin::genBollIndicator(const ILumoKlineTheme& theme) const
{
    return themeBoll(
        theme, IndicatorType::boll, theme.mainIndicatorHeight(), theme.mainIndicatorPadding(), "BOLL: ", kThemeOrange);
}

// Uses the main chart's height and padding, so the record matches the candles it is shown with:
// 300 s, with 5 s above and below.
std::shared_ptr<SARIndicator> LumoKlineThemeConfigurationMixin::genSarIndicator(const ILumoKlineTheme& theme) const
{
    return themeSar(theme, IndicatorType::sar, theme.mainIndicatorHeight(), theme.mainIndicatorPadding());
}

// init removes the time key from the open sub-charts, so this record does not take one of their
// places. It has no padding, which leaves the full 15 s of height for the labels, each given a
// text width of 80 s.
std::shared_ptr<TimeIndicator> LumoKlineThemeConfigurationMixin::genTimeIndicator(const ILumoKlineTheme& theme) const
{
    return std::make_shared<TimeIndicator>(TimeIndicator::Fields{
        .key = IndicatorType::time,
        .name = QStringLiteral("Time"),
        .height = theme.timeIndicatorHeight(),
        .padding = EdgeInsets{},
        .zIndex = 0,
        .timeTick = TextAreaConfig({ .style = themeTipsStyle(theme, theme.ticksTextColor(), 1.0),
            .textAlign = TextAlign::center,
            .textWidth = 80 * theme.scale() }),
        .position = DrawPosition::middle,
    });
}

std::shared_ptr<MACDIndicator> LumoKlineThemeConfigurationMixin::genMacdIndicator(const ILumoKlineTheme& theme) const
{
    // 12, 26 and 9 are the usual MACD periods: fast, slow and signal. The DIF and DEA colours are
    // fixed for light and dark themes alike, while the MACD label follows the theme's text colour.
    // The precision is set twice, on each tip and on the record, so a change of decimals has to
    // touch both.
    return std::make_shared<MACDIndicator>(MACDIndicator::Fields{
        .key = IndicatorType::macd,
        .name = QStringLiteral("MACD"),
        .height = theme.subIndicatorHeight(),
        .padding = theme.subIndicatorPadding(),
        .zIndex = 0,
        .calcParam = MACDParam{ 12, 26, 9 },
        .difTips = themeTips(theme, "DIF: ", QColor::fromRgba(0xFFDFBF47), 1.0, 2),
        .deaTips = themeTips(theme, "DEA: ", QColor::fromRgba(0xFF795583), 1.0, 2),
        .macdTips = themeTips(theme, "MACD: ", theme.textColor(), 1.0, 2),
        .tipsPadding = theme.tipsPadding(),
        .tickCount = 3,
        .lineWidth = 1 * theme.scale(),
        .precision = 2,
    });
}

std::shared_ptr<KDJIndicator> LumoKlineThemeConfigurationMixin::genKdjIndicator(const ILumoKlineTheme& theme) const
{
    // 9, 3 and 3 are the usual KDJ settings. The three label colours are fixed and do not follow
    // the theme, so they have to be readable on light and dark backgrounds.
    return std::make_shared<KDJIndicator>(KDJIndicator::Fields{
        .key = IndicatorType::kdj,
        .name = QStringLiteral("KDJ"),
        .height = theme.subIndicatorHeight(),
        .padding = theme.subIndicatorPadding(),
        .zIndex = 0,
        .calcParam = KDJParam{ 9, 3, 3 },
        .ktips = themeTips(theme, "K: ", QColor::fromRgba(0xFF7A5C79), 1.2, 2),
        .dtips = themeTips(theme, "D: ", QColor::fromRgba(0xFFFABD3F), 1.2, 2),
        .jtips = themeTips(theme, "J: ", QColor::fromRgba(0xFFBB72CA), 1.2, 2),
        .tipsPadding = theme.tipsPadding(),
        .tickCount = 3,
        .lineWidth = 1 * theme.scale(),
        .precision = 2,
    });
}

// Combines a volume record and a volume average record under one key. Both children are created
// for this record alone: the volume child has the same settings as the subVolume record but is a
// different object, so replacing or disposing one does not affect the other. Container and
// children all use the sub-chart height and padding.
std::shared_ptr<MAVolumeIndicator> LumoKlineThemeConfigurationMixin::genMavolIndicator(
    const ILumoKlineTheme& theme) const
{
    auto volume = genSubVolumeIndicator(theme);
    auto volMa = genSubVolMaIndicator(theme);
    return std::make_shared<MAVolumeIndicator>(MAVolumeIndicator::Fields{
        .key = IndicatorType::maVol,
        .name = QStringLiteral("MAVOL"),
        .height = theme.subIndicatorHeight(),
        .padding = theme.subIndicatorPadding(),
        .drawBelowTipsArea = false,
        .volumeIndicator = std::move(volume),
        .volMaIndicator = std::move(volMa),
    });
}

// Supplies both the separate subVolume record and the volume child of MAVOL, so a change here
// shows in both places.
std::shared_ptr<VolumeIndicator> LumoKlineThemeConfigurationMixin::genSubVolumeIndicator(
    const ILumoKlineTheme& theme) const
{
    return themeVolume(theme, IndicatorType::subVol, PaintMode::combine);
}

// Used only as a child of MAVOL and not held as a record of its own in IndicatorsConfig. Its
// labels read "MA5: " and "MA10: ", with the same prefix as the main MA, but the colours are
// orange and blue. Precision is set on the record and not on the tips.
std::shared_ptr<VolMaIndicator> LumoKlineThemeConfigurationMixin::genSubVolMaIndicator(
    const ILumoKlineTheme& theme) const
{
    return std::make_shared<VolMaIndicator>(VolMaIndicator::Fields{
        .key = IndicatorType::volMa,
        .name = QStringLiteral("VOLMA"),
        .height = theme.subIndicatorHeight(),
        .padding = theme.subIndicatorPadding(),
        .zIndex = 0,
        .calcParams = themeMaParams(theme, { { 5, kThemeOrange }, { 10, kThemeBlue } }, "MA"),
        .tipsPadding = theme.tipsPadding(),
        .lineWidth = 1 * theme.scale(),
        .precision = 2,
    });
}

// The label "BOLL(20): " is fixed text that repeats the period set in themeBoll. If the period
// there changes, this string has to be changed by hand.
std::shared_ptr<BOLLIndicator> LumoKlineThemeConfigurationMixin::genSubBollIndicator(
    const ILumoKlineTheme& theme) const
{
    return themeBoll(theme, IndicatorType::subBoll, theme.subIndicatorHeight(), theme.subIndicatorPadding(),
        "BOLL(20): ", kThemeOrangeAccent);
}

// Same parameters as the main SAR but the sub-chart size, 60 s with 12 s above.
std::shared_ptr<SARIndicator> LumoKlineThemeConfigurationMixin::genSubSarIndicator(const ILumoKlineTheme& theme) const
{
    return themeSar(theme, IndicatorType::subSar, theme.subIndicatorHeight(), theme.subIndicatorPadding());
}

std::shared_ptr<RSIIndicator> LumoKlineThemeConfigurationMixin::genSubRsiIndicator(const ILumoKlineTheme& theme) const
{
    std::vector<RsiParam> params;
    // The range-based for keeps this temporary vector alive for the whole loop, so the references
    // to count and color stay valid. The labels come out as "RSI6: ", "RSI12: " and "RSI24: ", in
    // that order.
    for (const auto& [count, color] : std::vector<std::pair<int, QColor>>{
             { 6, kThemeDeepOrangeAccent }, { 12, kThemeBlueAccent }, { 24, kThemePinkAccent } }) {
        params.push_back({ count, themeTips(theme, "RSI" + std::to_string(count) + ": ", color, 1.2, 2) });
    }
    // Unlike MA and EMA, this record sets a single list, so the three periods here are the ones in
    // use.
    return std::make_shared<RSIIndicator>(RSIIndicator::Fields{
        .key = IndicatorType::rsi,
        .name = QStringLiteral("RSI"),
        .height = theme.subIndicatorHeight(),
        .padding = theme.subIndicatorPadding(),
        .zIndex = 0,
        .calcParams = params,
        .tipsPadding = theme.tipsPadding(),
        .tickCount = 3,
        .lineWidth = 1 * theme.scale(),
        .precision = 2,
    });
}

} // namespace lumo_kline
