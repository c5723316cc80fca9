/*
 * Draws icons as characters of an icon font and finds their character codes by name. Name lookup
 * is a binary search over a constant table, so the table's order is a condition the compiler
 * checks. Both paint() forms build a font and meet in one helper, which draws nothing while the
 * font family isn't installed. Because an icon is drawn as text, its colour is the painter's pen
 * and its size the font's pixel size.
 */
#include "veldrun_client/src/widget/material_icons.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace veldrun {

namespace {

// Used both to build the font and to test that it is installed. It must equal the family name the
// font registers under, otherwise no icon is painted.
const QString kFamily = QStringLiteral("Material Icons");

// Ties a name to its character. The name is a view of a string literal, which lives as long as the
// program, and its UTF-16 form lets a QStringView be compared with it without conversion.
struct NamedGlyph {
    std::u16string_view name;
    char16_t glyph;
};

// Sorted by name.
constexpr NamedGlyph kNamedGlyphs[] = {
    {u"access_time", material_icons::accessTime},
    {u"account_balance_wallet", material_icons::accountBalanceWallet},
    {u"account_circle", material_icons::accountCircle},
    {u"add", material_icons::add},
    {u"add_circle_outline", material_icons::addCircleOutline},
    {u"analytics", material_icons::analytics},
    {u"architecture", material_icons::architecture},
    {u"arrow_back", material_icons::arrowBack},
    {u"arrow_drop_down", material_icons::arrowDropDown},
    {u"arrow_forward_ios", material_icons::arrowForwardIos},
    {u"assignment", material_icons::assignment},
    {u"auto_awesome", material_icons::autoAwesome},
    {u"auto_graph", material_icons::autoGraph},
    {u"bar_chart", material_icons::barChart},
    {u"bolt", material_icons::bolt},
    {u"border_vertical", material_icons::borderVertical},
    {u"calendar_today", material_icons::calendarToday},
    {u"calendar_view_week", material_icons::calendarViewWeek},
    {u"cancel", material_icons::cancel},
    {u"candlestick_chart", material_icons::candlestickChart},
    {u"chat", material_icons::chat},
    {u"chat_bubble_outline", material_icons::chatBubbleOutline},
    {u"check", material_icons::check},
    {u"check_circle", material_icons::checkCircle},
    {u"chevron_left", material_icons::chevronLeft},
    {u"chevron_right", material_icons::chevronRight},
    {u"cleaning_services", material_icons::cleaningServices},
    {u"close", material_icons::close},
    {u"confirmation_number", material_icons::confirmationNumber},
    {u"content_copy", material_icons::contentCopy},
    {u"crop_square", material_icons::cropSquare},
    {u"dark_mode", material_icons::darkMode},
    {u"delete", material_icons::delete_},
    {u"description", material_icons::description},
    {u"diamond", material_icons::diamond},
    {u"drag_indicator", material_icons::dragIndicator},
    {u"edit", material_icons::edit},
    {u"edit_note", material_icons::editNote},
    {u"edit_off", material_icons::editOff},
    {u"email", material_icons::email},
    {u"emoji_events", material_icons::emojiEvents},
    {u"error_outline", material_icons::errorOutline},
    {u"filter_list", material_icons::filterList},
    {u"fitness_center", material_icons::fitnessCenter},
    {u"functions", material_icons::functions},
    {u"group", material_icons::group},
    {u"help_outline", material_icons::helpOutline},
    {u"history", material_icons::history},
    {u"history_toggle_off", material_icons::historyToggleOff},
    {u"horizontal_rule", material_icons::horizontalRule},
    {u"hub", material_icons::hub},
    {u"info", material_icons::info},
    {u"info_outline", material_icons::infoOutline},
    {u"language", material_icons::language},
    {u"last_page", material_icons::lastPage},
    {u"leaderboard", material_icons::leaderboard},
    {u"light_mode", material_icons::lightMode},
    {u"linear_scale", material_icons::linearScale},
    {u"link", material_icons::link},
    {u"local_fire_department", material_icons::localFireDepartment},
    {u"lock", material_icons::lock},
    {u"lock_outline", material_icons::lockOutline},
    {u"menu", material_icons::menu},
    {u"military_tech", material_icons::militaryTech},
    {u"more_horiz", material_icons::moreHoriz},
    {u"north_east", material_icons::northEast},
    {u"notifications_active", material_icons::notificationsActive},
    {u"people", material_icons::people},
    {u"person", material_icons::person},
    {u"person_outline", material_icons::personOutline},
    {u"play_circle_outline", material_icons::playCircleOutline},
    {u"price_check", material_icons::priceCheck},
    {u"privacy_tip", material_icons::privacyTip},
    {u"psychology", material_icons::psychology},
    {u"public", material_icons::public_},
    {u"query_stats", material_icons::queryStats},
    {u"radar", material_icons::radar},
    {u"receipt_long", material_icons::receiptLong},
    {u"reddit", material_icons::reddit},
    {u"refresh", material_icons::refresh},
    {u"remove", material_icons::remove},
    {u"reorder", material_icons::reorder},
    {u"rocket", material_icons::rocket},
    {u"rocket_launch", material_icons::rocketLaunch},
    {u"search", material_icons::search},
    {u"send", material_icons::send},
    {u"settings", material_icons::settings},
    {u"share", material_icons::share},
    {u"shield", material_icons::shield},
    {u"show_chart", material_icons::showChart},
    {u"shuffle", material_icons::shuffle},
    {u"sort", material_icons::sort},
    {u"south_east", material_icons::southEast},
    {u"speed", material_icons::speed},
    {u"sports_esports", material_icons::sportsEsports},
    {u"star", material_icons::star},
    {u"star_outline", material_icons::starOutline},
    {u"support_agent", material_icons::supportAgent},
    {u"system_update", material_icons::systemUpdate},
    {u"timeline", material_icons::timeline},
    {u"timer", material_icons::timer},
    {u"toll", material_icons::toll},
    {u"trending_down", material_icons::trendingDown},
    {u"trending_flat", material_icons::trendingFlat},
    {u"trending_up", material_icons::trendingUp},
    {u"tune", material_icons::tune},
    {u"unfold_more", material_icons::unfoldMore},
    {u"vertical_align_bottom", material_icons::verticalAlignBottom},
    {u"vertical_align_top", material_icons::verticalAlignTop},
    {u"vibration", material_icons::vibration},
    {u"view_week", material_icons::viewWeek},
    {u"visibility", material_icons::visibility},
    {u"visibility_off", material_icons::visibilityOff},
    {u"waves", material_icons::waves},
    {u"wechat", material_icons::wechat},
};
// The binary search in named() would miss entries in an unsorted table, so a new name put in the
// wrong place stops the build. Order is by code unit, with a shorter name before its extensions:
// "add" precedes "add_circle_outline". Duplicate names pass this check, and the search would then
// find the first of them.
static_assert(std::is_sorted(std::begin(kNamedGlyphs), std::end(kNamedGlyphs),
                             [](const NamedGlyph& a, const NamedGlyph& b) { return a.name < b.name; }));

} // namespace

// Looks a name up after dropping a style suffix, so the style variants of an icon share one glyph:
// "star_rounded" is searched as "star". "star_outline" ends in none of the suffixes and is
// searched whole. Matching is case-sensitive, and an unknown or empty name gives nullopt.
std::optional<char16_t> material_icons::named(QStringView name)
{
    for (const QStringView suffix : {u"_rounded", u"_outlined", u"_sharp"}) {
        if (name.endsWith(suffix)) {
            name.chop(suffix.size());
            // One suffix at most is dropped; "star_sharp_rounded" becomes "star_sharp", which
            // isn't in the table.
            break;
        }
    }
    // A view of the caller's characters, not a copy; it is used only within this call.
    const std::u16string_view key(name.utf16(), static_cast<std::size_t>(name.size()));
    const auto* found = std::lower_bound(std::begin(kNamedGlyphs), std::end(kNamedGlyphs), key,
                                         [](const NamedGlyph& entry, std::u16string_view k) { return entry.name < k; });
    // The search yields the first entry not less than the key, which need not be a match: "arrow"
    // lands on "arrow_back". A key past the last name, such as "zoom", yields the end, which must
    // be ruled out before it is dereferenced.
    if (found == std::end(kNamedGlyphs) || found->name != key) {
        return std::nullopt;
    }
    return found->glyph;
}

// Copies the table out in its name order. The names become QStrings that own their text, so a
// caller may keep or change them.
std::vector<std::pair<QString, char16_t>> material_icons::all()
{
    std::vector<std::pair<QString, char16_t>> out;
    out.reserve(std::size(kNamedGlyphs));
    for (const NamedGlyph& entry : kNamedGlyphs) {
        // The length is passed along because a string view doesn't promise a terminating null.
        out.emplace_back(QString::fromUtf16(entry.name.data(), static_cast<qsizetype>(entry.name.size())), entry.glyph);
    }
    return out;
}

// Makes the font anew on each call, so a caller may alter the result, as the weighted paint()
// does. `pixelSize` must be above zero; QFont rejects other values with a warning and keeps its
// default size.
QFont MaterialIcons::font(int pixelSize)
{
    QFont font(kFamily);
    font.setPixelSize(pixelSize);
    // Keeps Qt from fetching a glyph this family lacks from some other font, where the same code
    // could be an unrelated character.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// Asks the font database once and keeps the answer for the rest of the run. The font must be
// registered before the first call, and painting any icon makes that call: an early false would
// keep icons blank even after the font is added.
bool MaterialIcons::available()
{
    static const bool installed = QFontDatabase::hasFamily(kFamily);
    return installed;
}

namespace {

// The common end of both paint() forms. Without the icon font it returns before touching the
// painter, since a substitute font would show a wrong character or an empty box.
void paintIn(QPainter& painter, char16_t glyph, const QRectF& box, const QFont& font, const QColor& color)
{
    if (!MaterialIcons::available()) {
        return;
    }
    // Font and pen are put back afterwards, so a caller can go on painting with its own settings.
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    // The glyph is a single UTF-16 unit, so codes above 0xFFFF can't be drawn this way. Centring
    // lets the box be larger than the icon without shifting it to a corner.
    painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
    painter.restore();
}

} // namespace

void MaterialIcons::paint(QPainter& painter, char16_t glyph, const QRectF& box, int pixelSize, const QColor& color)
{
    paintIn(painter, glyph, box, font(pixelSize), color);
}

// Same drawing with a chosen stroke weight. The weight is set on a local font, so later icons
// painted without one are unaffected.
void MaterialIcons::paint(QPainter& painter, char16_t glyph, const QRectF& box, int pixelSize, const QColor& color,
                          QFont::Weight weight)
{
    QFont weighted = font(pixelSize);
    weighted.setWeight(weight);
    paintIn(painter, glyph, box, weighted, color);
}

} // namespace veldrun
