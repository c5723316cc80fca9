/*
 * Maps an icon name to a glyph of the icon font and paints that glyph on a tinted tile. The two
 * functions share no state: a caller looks the glyph up once and passes it in whenever it paints.
 * The tile's corner and glyph sizes derive from the width of the given rectangle, so one routine
 * serves tiles of different sizes.
 */
#include "veldrun_client/src/pages/strategy/strategy_icon.h"

#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace veldrun {

char16_t strategyGlyph(const QString& iconName)
{
    namespace mi = material_icons;
    // Built on the first call and kept for later ones. The keys must match the incoming names
    // exactly, case included.
    static const QHash<QString, char16_t> glyphs{
        {QStringLiteral("bolt_rounded"), mi::bolt},
        {QStringLiteral("trending_up_rounded"), mi::trendingUp},
        {QStringLiteral("south_east_rounded"), mi::southEast},
        {QStringLiteral("add_circle_outline_rounded"), mi::addCircleOutline},
        {QStringLiteral("analytics_outlined"), mi::analytics},
        {QStringLiteral("waves_rounded"), mi::waves},
        {QStringLiteral("radar_rounded"), mi::radar},
        {QStringLiteral("show_chart_rounded"), mi::showChart},
        {QStringLiteral("query_stats_rounded"), mi::queryStats},
        {QStringLiteral("vibration_rounded"), mi::vibration},
        {QStringLiteral("account_balance_wallet"), mi::accountBalanceWallet},
        {QStringLiteral("bar_chart_rounded"), mi::barChart},
        {QStringLiteral("toll_rounded"), mi::toll},
        {QStringLiteral("functions_rounded"), mi::functions},
        {QStringLiteral("psychology_rounded"), mi::psychology},
        {QStringLiteral("hub_rounded"), mi::hub},
        {QStringLiteral("timeline_rounded"), mi::timeline},
        {QStringLiteral("notifications_active_rounded"), mi::notificationsActive},
        {QStringLiteral("timer_rounded"), mi::timer},
        {QStringLiteral("history_toggle_off_rounded"), mi::historyToggleOff},
        {QStringLiteral("speed_rounded"), mi::speed},
        {QStringLiteral("unfold_more_rounded"), mi::unfoldMore},
        {QStringLiteral("change_history_rounded"), mi::changeHistory},
        {QStringLiteral("filter_list_rounded"), mi::filterList},
        {QStringLiteral("gps_fixed_rounded"), mi::gpsFixed},
        {QStringLiteral("layers_rounded"), mi::layers},
        {QStringLiteral("visibility_rounded"), mi::visibility},
        {QStringLiteral("diamond_rounded"), mi::diamond},
        {QStringLiteral("emergency_rounded"), mi::emergency},
        {QStringLiteral("auto_awesome_motion"), mi::autoAwesomeMotion},
        {QStringLiteral("stacked_line_chart"), mi::stackedLineChart},
    };
    // The second argument is the fallback, so a name missing from the table still yields a
    // drawable glyph.
    return glyphs.value(iconName, mi::autoGraph);
}

void paintStrategyTile(QPainter& painter, const QRectF& tile, char16_t glyph, const QColor& primary)
{
    QPainterPath shape;
    // A 44 wide tile gets a radius of 10, an 88 wide one 20. Height is not considered, so the
    // rectangle should be square.
    const double radius = tile.width() * 10 / 44;
    shape.addRoundedRect(tile, radius, radius);
    painter.fillPath(shape, tinted(primary, 0.12f));
    // The glyph takes 11/20 of the width, cut to a whole number: 44 gives 24.2, so 24.
    MaterialIcons::paint(painter, glyph, tile, static_cast<int>(tile.width() * 11 / 20), primary);
}

} // namespace veldrun
