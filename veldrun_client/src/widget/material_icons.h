/*
 * Gives icon names to code points of one icon font and declares the helpers that draw them. A
 * caller takes a constant, or looks a name up at run time with named, and hands the char16_t to
 * MaterialIcons::paint with a box, a pixel size and a colour. The constants are bare numbers that
 * stand for an icon in this font alone, so text drawn with them by hand needs the font from
 * MaterialIcons::font. An optional from named has to be checked before its glyph is painted,
 * because an unknown name yields no value.
 */
#pragma once
// Glyphs of the Material icon font (Debian fonts-material-design-icons-iconfont).
// Constants carry the Material names in camelCase; a C++ keyword gets a
// trailing underscore (delete_, public_).

#include <QChar>
#include <QColor>
#include <QFont>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

// References are all the paint declarations need, so these two types stay incomplete here. A
// source file that calls paint has to include the full QPainter and QRectF headers itself.
class QPainter;
class QRectF;

namespace veldrun {

namespace material_icons {
// Shell navigation
inline constexpr char16_t fitnessCenter = 0xeb43;
// The values lie in Unicode's private use area (U+E000 to U+F8FF), where the standard assigns no
// characters and each font decides what it shows. Such a value fits in one UTF-16 unit, so a
// char16_t or a single QChar holds it without a surrogate pair. The inline keyword makes each
// constant one object for the whole program instead of a copy per source file.
inline constexpr char16_t timeline = 0xe922;
inline constexpr char16_t sportsEsports = 0xea28;
inline constexpr char16_t star = 0xe838;
// An outline name like this one has a code of its own and draws another glyph than star (0xf06f
// against 0xe838). It must not be mixed up with the Outlined aliases further down, which repeat
// the plain glyph.
inline constexpr char16_t starOutline = 0xf06f;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t personOutline = 0xe7ff;
// Training centre and strategies
inline constexpr char16_t shuffle = 0xe043;
inline constexpr char16_t search = 0xe8b6;
// The groups follow where icons are used, not the alphabet or the code, and a name is declared
// once for all its users. Thus trendingUp and trendingDown stand here while trendingFlat stands
// among the chart tools. Look through the other groups before adding a name, since a second
// declaration of it does not compile.
inline constexpr char16_t trendingUp = 0xe8e5;
inline constexpr char16_t trendingDown = 0xe8e3;
inline constexpr char16_t bolt = 0xea0b;
inline constexpr char16_t rocket = 0xeba5;
inline constexpr char16_t rocketLaunch = 0xeb9b;
inline constexpr char16_t timer = 0xe425;
inline constexpr char16_t historyToggleOff = 0xf17d;
inline constexpr char16_t viewWeek = 0xe8f3;
inline constexpr char16_t calendarViewWeek = 0xefe8;
inline constexpr char16_t history = 0xe889;
inline constexpr char16_t autoAwesome = 0xe65f;
inline constexpr char16_t autoGraph = 0xe4fb;
inline constexpr char16_t southEast = 0xf1e4;
inline constexpr char16_t addCircleOutline = 0xe148;
inline constexpr char16_t analytics = 0xef3e;
inline constexpr char16_t waves = 0xe176;
inline constexpr char16_t radar = 0xf04e;
inline constexpr char16_t showChart = 0xe6e1;
inline constexpr char16_t queryStats = 0xe4fc;
inline constexpr char16_t vibration = 0xe62d;
inline constexpr char16_t accountBalanceWallet = 0xe850;
inline constexpr char16_t barChart = 0xe26b;
inline constexpr char16_t toll = 0xe8e0;
inline constexpr char16_t functions = 0xe24a;
inline constexpr char16_t psychology = 0xea4a;
inline constexpr char16_t hub = 0xe9f4;
inline constexpr char16_t notificationsActive = 0xe7f7;
inline constexpr char16_t speed = 0xe9e4;
inline constexpr char16_t unfoldMore = 0xe5d7;
inline constexpr char16_t tune = 0xe429;
inline constexpr char16_t localFireDepartment = 0xef55;
inline constexpr char16_t candlestickChart = 0xead4;
inline constexpr char16_t changeHistory = 0xe86b;
inline constexpr char16_t gpsFixed = 0xe1b3;
inline constexpr char16_t layers = 0xe53b;
inline constexpr char16_t emergency = 0xe1eb;
inline constexpr char16_t autoAwesomeMotion = 0xe661;
inline constexpr char16_t stackedLineChart = 0xf22b;
// Chart bars, drawing tools and zoom
inline constexpr char16_t accessTime = 0xe192;
inline constexpr char16_t calendarToday = 0xe935;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t editOff = 0xe950;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t linearScale = 0xe260;
inline constexpr char16_t visibility = 0xe8f4;
// The on and off states of a toggle are two separate glyphs, as here and with edit and editOff. A
// widget shows its state by choosing the constant, not by drawing a stroke over the first glyph.
inline constexpr char16_t visibilityOff = 0xe8f5;
inline constexpr char16_t cleaningServices = 0xf0ff;
inline constexpr char16_t architecture = 0xea3b;
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t remove = 0xe15b;
inline constexpr char16_t horizontalRule = 0xf108;
inline constexpr char16_t lastPage = 0xe5dd;
inline constexpr char16_t borderVertical = 0xe233;
inline constexpr char16_t northEast = 0xf1e1;
inline constexpr char16_t trendingFlat = 0xe8e4;
inline constexpr char16_t priceCheck = 0xf04b;
inline constexpr char16_t reorder = 0xe8fe;
inline constexpr char16_t cropSquare = 0xe3c6;
inline constexpr char16_t menu = 0xe5d2;
inline constexpr char16_t sort = 0xe164;
inline constexpr char16_t filterList = 0xe152;
inline constexpr char16_t editNote = 0xe745;
inline constexpr char16_t dragIndicator = 0xe945;
inline constexpr char16_t arrowDropDown = 0xe5c5;
inline constexpr char16_t verticalAlignTop = 0xe25a;
inline constexpr char16_t verticalAlignBottom = 0xe258;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t helpOutline = 0xe8fd;
// Search, lists and results
inline constexpr char16_t cancel = 0xe5c9;
inline constexpr char16_t delete_ = 0xe872;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t arrowUpward = 0xe5d8;
inline constexpr char16_t arrowDownward = 0xe5db;
inline constexpr char16_t expandMore = 0xe5cf;
// Only the outline form is declared for this icon, as for helpOutline, playCircleOutline,
// addCircleOutline and chatBubbleOutline. A filled partner would need its own constant with its
// own code.
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t playCircleOutline = 0xe039;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t militaryTech = 0xea3f;
inline constexpr char16_t emojiEvents = 0xea23;
inline constexpr char16_t leaderboard = 0xf20c;
inline constexpr char16_t diamond = 0xead5;
inline constexpr char16_t receiptLong = 0xef6e;
inline constexpr char16_t contentCopy = 0xe14d;
inline constexpr char16_t share = 0xe80d;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t send = 0xe163;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t arrowForwardIos = 0xe5e1;
// Account, support and sharing
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t lockOutline = 0xe899;
inline constexpr char16_t email = 0xe0be;
inline constexpr char16_t shield = 0xe9e0;
inline constexpr char16_t confirmationNumber = 0xe638;
inline constexpr char16_t accountCircle = 0xe853;
inline constexpr char16_t lightMode = 0xe518;
inline constexpr char16_t darkMode = 0xe51c;
inline constexpr char16_t supportAgent = 0xf0e2;
inline constexpr char16_t language = 0xe894;
inline constexpr char16_t public_ = 0xe80b;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t privacyTip = 0xf0dc;
inline constexpr char16_t systemUpdate = 0xe62a;
inline constexpr char16_t chat = 0xe0b7;
inline constexpr char16_t chatBubbleOutline = 0xe0cb;
inline constexpr char16_t assignment = 0xe85d;
inline constexpr char16_t wechat = 0xea81;
inline constexpr char16_t reddit = 0xeaa0;
inline constexpr char16_t link = 0xe157;
inline constexpr char16_t moreHoriz = 0xe5d3;
inline constexpr char16_t people = 0xe7fb;
inline constexpr char16_t group = 0xe7ef;
// The font has one style: rounded and outlined names draw the plain glyph.
inline constexpr char16_t fitnessCenterRounded = fitnessCenter;
// Aliases refer to the plain constant instead of repeating its number, so a corrected code reaches
// them by itself; the plain constant has to be declared first. An alias and its plain name compare
// equal: timelineOutlined and timelineRounded are both 0xe922. Using two of them as case labels in
// one switch would therefore not compile.
inline constexpr char16_t fitnessCenterOutlined = fitnessCenter;
inline constexpr char16_t timelineOutlined = timeline;
inline constexpr char16_t timelineRounded = timeline;
inline constexpr char16_t sportsEsportsRounded = sportsEsports;
inline constexpr char16_t starRounded = star;
inline constexpr char16_t personRounded = person;
inline constexpr char16_t timerOutlined = timer;
inline constexpr char16_t timerRounded = timer;
inline constexpr char16_t viewWeekOutlined = viewWeek;
// Only some names have aliases, and often just one of the two styles: rocketLaunch has a Rounded
// form but no Outlined one. Where an alias is missing, the plain constant draws the same thing.
inline constexpr char16_t rocketLaunchRounded = rocketLaunch;
inline constexpr char16_t accessTimeRounded = accessTime;
inline constexpr char16_t calendarTodayOutlined = calendarToday;
inline constexpr char16_t analyticsOutlined = analytics;
inline constexpr char16_t editRounded = edit;
inline constexpr char16_t editOffRounded = editOff;
inline constexpr char16_t settingsOutlined = settings;
inline constexpr char16_t visibilityOutlined = visibility;
inline constexpr char16_t visibilityOffOutlined = visibilityOff;
inline constexpr char16_t cleaningServicesRounded = cleaningServices;
inline constexpr char16_t dragIndicatorRounded = dragIndicator;
inline constexpr char16_t verticalAlignTopRounded = verticalAlignTop;
inline constexpr char16_t verticalAlignBottomRounded = verticalAlignBottom;
inline constexpr char16_t boltRounded = bolt;
inline constexpr char16_t trendingUpRounded = trendingUp;
inline constexpr char16_t southEastRounded = southEast;
inline constexpr char16_t addCircleOutlineRounded = addCircleOutline;
inline constexpr char16_t wavesRounded = waves;
inline constexpr char16_t radarRounded = radar;
inline constexpr char16_t showChartRounded = showChart;
inline constexpr char16_t queryStatsRounded = queryStats;
inline constexpr char16_t vibrationRounded = vibration;
inline constexpr char16_t accountBalanceWalletRounded = accountBalanceWallet;
inline constexpr char16_t barChartRounded = barChart;
inline constexpr char16_t tollRounded = toll;
inline constexpr char16_t functionsRounded = functions;
inline constexpr char16_t psychologyRounded = psychology;
inline constexpr char16_t hubRounded = hub;
inline constexpr char16_t notificationsActiveRounded = notificationsActive;
inline constexpr char16_t historyToggleOffRounded = historyToggleOff;
inline constexpr char16_t speedRounded = speed;
inline constexpr char16_t unfoldMoreRounded = unfoldMore;
inline constexpr char16_t autoGraphRounded = autoGraph;
// The glyph of a Material name such as "bolt" or "bolt_rounded" (a trailing
// "_rounded", "_outlined" or "_sharp" is ignored); nothing for other names.
[[nodiscard]] std::optional<char16_t> named(QStringView name);
// Every plain name the table knows, with its glyph, sorted by name.
[[nodiscard]] std::vector<std::pair<QString, char16_t>> all();
} // namespace material_icons

// Holds no state: all members are static, so there is nothing to create or keep. Sizes are whole
// pixels, not points, so a caller that scales its layout passes the size already scaled. The two
// paint overloads differ in where the weight comes from. Without a weight argument the font set on
// the painter at the time of the call counts, so set that font first or pass the weight.
class MaterialIcons {
public:
    // The icon font at `pixelSize`.
    [[nodiscard]] static QFont font(int pixelSize);
    // Whether the icon font is installed.
    [[nodiscard]] static bool available();
    // Draws `glyph` centred in `box`, as heavy as the painter's font.
    static void paint(QPainter& painter, char16_t glyph, const QRectF& box, int pixelSize, const QColor& color);
    // The same at `weight`, whatever the painter's font.
    static void paint(QPainter& painter, char16_t glyph, const QRectF& box, int pixelSize, const QColor& color,
                      QFont::Weight weight);
};

} // namespace veldrun
