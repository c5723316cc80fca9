// Lengths as the pages draw them in the narrow shell (393 × 852, every
// factor 1), the wide one (1200 × 852: widths × 3.05) and a wide and taller
// one (1200 × 1000: heights, radii and fonts × 1.17 too). The training pages
// and the kit pieces they place draw some lengths in logical pixels, which
// never change, and the others in design units along the width, along the
// height or as a radius; the pages of the other areas draw every length in
// design units.
#include "testing/service_double/src/fault.h"
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/pages/stock/stock_detail_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/widget/card.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/tests/support/page_fixture.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLayout>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace veldrun {
namespace {

using namespace std::chrono_literals;
using service_double::Fault;

// What a length is stated in: logical pixels, or design units along the
// window's width, along its height, or as a radius (fonts too).
enum class LengthUnit { px, w, h, r };

int lengthsExpected(LengthUnit unit, double length)
{
    const PageMetrics metrics;
    switch (unit) {
    case LengthUnit::px:
        break;
    case LengthUnit::w:
        return metrics.wi(length);
    case LengthUnit::h:
        return metrics.hi(length);
    case LengthUnit::r:
        return metrics.ri(length);
    }
    return static_cast<int>(std::lround(length));
}

using LengthMeasure = std::function<int(const QWidget&)>;

const QWidget* lengthsAncestor(const QWidget& widget, const char* name)
{
    for (const QWidget* up = widget.parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (up->objectName() == QLatin1String(name)) {
            return up;
        }
    }
    return nullptr;
}

const QWidget* lengthsSibling(const QWidget& widget, const char* name)
{
    return widget.parentWidget() != nullptr
        ? widget.parentWidget()->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)
        : nullptr;
}

LengthMeasure lengthsWidth()
{
    return [](const QWidget& w) { return w.width(); };
}

LengthMeasure lengthsHeight()
{
    return [](const QWidget& w) { return w.height(); };
}

LengthMeasure lengthsParentHeight()
{
    return [](const QWidget& w) { return w.parentWidget()->height(); };
}

LengthMeasure lengthsParentWidth()
{
    return [](const QWidget& w) { return w.parentWidget()->width(); };
}

LengthMeasure lengthsFontSize()
{
    return [](const QWidget& w) { return w.font().pixelSize(); };
}

// From the named ancestor's left or top edge.
LengthMeasure lengthsLeftIn(const char* ancestor)
{
    return [ancestor](const QWidget& w) {
        const QWidget* up = lengthsAncestor(w, ancestor);
        return up != nullptr ? w.mapTo(up, QPoint()).x() : -1;
    };
}

LengthMeasure lengthsTopIn(const char* ancestor)
{
    return [ancestor](const QWidget& w) {
        const QWidget* up = lengthsAncestor(w, ancestor);
        return up != nullptr ? w.mapTo(up, QPoint()).y() : -1;
    };
}

// From the left edge of the card of the named ancestor, a panel whose
// contents margins are the room of its shadow; and the widget's own card
// from the named ancestor's left edge.
LengthMeasure lengthsLeftInCard(const char* ancestor)
{
    return [ancestor](const QWidget& w) {
        const QWidget* up = lengthsAncestor(w, ancestor);
        return up != nullptr ? w.mapTo(up, QPoint()).x() - up->contentsMargins().left() : -1;
    };
}

LengthMeasure lengthsTopInCard(const char* ancestor)
{
    return [ancestor](const QWidget& w) {
        const QWidget* up = lengthsAncestor(w, ancestor);
        return up != nullptr ? w.mapTo(up, QPoint()).y() - up->contentsMargins().top() : -1;
    };
}

LengthMeasure lengthsCardLeftIn(const char* ancestor)
{
    return [ancestor](const QWidget& w) {
        const QWidget* up = lengthsAncestor(w, ancestor);
        return up != nullptr ? w.mapTo(up, QPoint()).x() + w.contentsMargins().left() : -1;
    };
}

// The room between the named sibling and the widget, below or beside it.
LengthMeasure lengthsGapBelow(const char* above)
{
    return [above](const QWidget& w) {
        const QWidget* sibling = lengthsSibling(w, above);
        return sibling != nullptr ? w.geometry().top() - sibling->geometry().bottom() - 1 : -1;
    };
}

LengthMeasure lengthsGapBeside(const char* before)
{
    return [before](const QWidget& w) {
        const QWidget* sibling = lengthsSibling(w, before);
        return sibling != nullptr ? w.geometry().left() - sibling->geometry().right() - 1 : -1;
    };
}

// The layout, among `layout` and the layouts in it, that holds `widget`.
const QLayout* lengthsLayoutOf(const QLayout* layout, const QWidget& widget)
{
    if (layout == nullptr) {
        return nullptr;
    }
    if (layout->indexOf(&widget) >= 0) {
        return layout;
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (const QLayout* found = lengthsLayoutOf(layout->itemAt(i)->layout(), widget)) {
            return found;
        }
    }
    return nullptr;
}

// The room under the widget before it in its layout.
LengthMeasure lengthsGapBelowPrevious()
{
    return [](const QWidget& w) {
        const QLayout* layout = lengthsLayoutOf(w.parentWidget()->layout(), w);
        const int at = layout != nullptr ? layout->indexOf(&w) : -1;
        const QWidget* previous = at > 0 ? layout->itemAt(at - 1)->widget() : nullptr;
        return previous != nullptr ? w.geometry().top() - previous->geometry().bottom() - 1 : -1;
    };
}

// The room between the widget and its parent's bottom edge.
LengthMeasure lengthsRoomBelow()
{
    return [](const QWidget& w) { return w.parentWidget()->height() - w.geometry().bottom() - 1; };
}

// What `measure` shows less a length of `unit` drawn before it (16 width
// units outside a card before 24 inside it).
LengthMeasure lengthsLess(LengthMeasure measure, LengthUnit unit, double length)
{
    return [measure = std::move(measure), unit, length](const QWidget& w) {
        return measure(w) - lengthsExpected(unit, length);
    };
}

// The room between the first two items of the flow laid out in the widget,
// when they share a row.
LengthMeasure lengthsFlowGap()
{
    return [](const QWidget& w) {
        const QLayout* flow = w.layout();
        if (flow == nullptr || flow->count() < 2) {
            return -1;
        }
        const QRect first = flow->itemAt(0)->geometry();
        const QRect second = flow->itemAt(1)->geometry();
        return first.top() == second.top() ? second.left() - first.right() - 1 : -1;
    };
}

// The width of the viewport of the named scroll area around the widget: the
// room a piece capped at a length has.
LengthMeasure lengthsViewportOf(const char* scroll)
{
    return [scroll](const QWidget& w) {
        const auto* area = qobject_cast<const QScrollArea*>(lengthsAncestor(w, scroll));
        return area != nullptr ? area->viewport()->width() : -1;
    };
}

// A button's room beside and above its text.
LengthMeasure lengthsBesideText()
{
    return [](const QWidget& w) {
        const auto& button = static_cast<const QAbstractButton&>(w);
        return (w.width() - QFontMetrics(w.font()).horizontalAdvance(button.text())) / 2;
    };
}

LengthMeasure lengthsAboveText()
{
    return [](const QWidget& w) { return (w.height() - QFontMetrics(w.font()).height()) / 2; };
}

// The room between a strip's first two tabs, as it lays them out.
LengthMeasure lengthsTabGap()
{
    return [](const QWidget& w) {
        const auto& strip = static_cast<const TabStrip&>(w);
        return strip.tabRect(1).left() - strip.tabRect(0).right() - 1;
    };
}

// A painted radius, as the piece draws its corners now.
LengthMeasure lengthsCardRadius()
{
    return [](const QWidget& w) { return static_cast<int>(std::lround(static_cast<const Card&>(w).radius())); };
}

LengthMeasure lengthsPanelRadius()
{
    return [](const QWidget& w) { return static_cast<int>(std::lround(static_cast<const RoundedPanel&>(w).radius())); };
}

// The blur of the glow around a text.
LengthMeasure lengthsGlow()
{
    return [](const QWidget& w) {
        const auto* glow = qobject_cast<const QGraphicsDropShadowEffect*>(w.graphicsEffect());
        return glow != nullptr ? static_cast<int>(std::lround(glow->blurRadius())) : -1;
    };
}

// The lines a painted piece draws down its left edge, top to bottom.
std::vector<testing::PaintedText> lengthsLeftLines(const QWidget& w)
{
    std::vector<testing::PaintedText> texts = testing::paintedTextPlaces(const_cast<QWidget*>(&w));
    if (texts.empty()) {
        return {};
    }
    const double left = std::min_element(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
                            return a.baseline.x() < b.baseline.x();
                        })->baseline.x();
    std::erase_if(texts, [left](const testing::PaintedText& t) { return std::abs(t.baseline.x() - left) > 0.5; });
    std::sort(texts.begin(), texts.end(),
              [](const auto& a, const auto& b) { return a.baseline.y() < b.baseline.y(); });
    return texts;
}

// The painted left texts, each as its first and last line: a text wrapped
// onto further lines follows in the same font with no room between them.
struct LeftText {
    testing::PaintedText first;
    testing::PaintedText last;
};
std::vector<LeftText> lengthsLeftTexts(const QWidget& w)
{
    std::vector<LeftText> whole;
    for (const testing::PaintedText& line : lengthsLeftLines(w)) {
        if (!whole.empty() && whole.back().last.font == line.font) {
            const QFontMetrics metrics(line.font);
            const double aboveBottom = whole.back().last.baseline.y() - metrics.ascent() + metrics.height();
            if (line.baseline.y() - metrics.ascent() - aboveBottom < 0.5) {
                whole.back().last = line;
                continue;
            }
        }
        whole.push_back({line, line});
    }
    return whole;
}

// The room between painted left text `line` (0: the first) and the text over
// it, from the bottom of one's last font line to the top of the next's first.
LengthMeasure lengthsPaintedGapAbove(std::size_t line)
{
    return [line](const QWidget& w) {
        const std::vector<LeftText> texts = lengthsLeftTexts(w);
        if (line == 0 || line >= texts.size()) {
            return -1;
        }
        const QFontMetrics above(texts[line - 1].last.font);
        const QFontMetrics below(texts[line].first.font);
        const double aboveBottom = texts[line - 1].last.baseline.y() - above.ascent() + above.height();
        return static_cast<int>(std::lround(texts[line].first.baseline.y() - below.ascent() - aboveBottom));
    };
}

// The top of painted left line `line`'s font line, and its left edge.
LengthMeasure lengthsPaintedTop(std::size_t line)
{
    return [line](const QWidget& w) {
        const std::vector<testing::PaintedText> lines = lengthsLeftLines(w);
        return line < lines.size()
            ? static_cast<int>(std::lround(lines[line].baseline.y() - QFontMetrics(lines[line].font).ascent()))
            : -1;
    };
}

LengthMeasure lengthsPaintedLeft(std::size_t line)
{
    return [line](const QWidget& w) {
        const std::vector<testing::PaintedText> lines = lengthsLeftLines(w);
        return line < lines.size() ? static_cast<int>(std::lround(lines[line].baseline.x())) : -1;
    };
}

// The pixel size of painted left line `line`'s font.
LengthMeasure lengthsPaintedFontSize(std::size_t line)
{
    return [line](const QWidget& w) {
        const std::vector<testing::PaintedText> lines = lengthsLeftLines(w);
        return line < lines.size() ? lines[line].font.pixelSize() : -1;
    };
}

// The room beside the text of the first PK battle card's result badge
// ("Win", 12/700, indented by half an "x"), as painted: the badge's tint
// found in the list's pixels.
LengthMeasure lengthsHistoryBadgePadding()
{
    return [](const QWidget& w) {
        const auto& list = static_cast<const toolkit::RefreshableList&>(w);
        QWidget* viewport = list.view()->viewport();
        const QImage image = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QColor tint = QColor::fromRgba(0xFF4CAF50u);
        tint.setAlpha(qRound(0.12 * 255));
        QImage blend(1, 1, QImage::Format_RGB32);
        blend.fill(viewport->palette().color(QPalette::Base));
        {
            QPainter painter(&blend);
            painter.fillRect(blend.rect(), tint);
        }
        const QRgb badge = blend.pixel(0, 0);
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height() && right < 0; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == badge) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            if (right >= 0) {
                // The whole badge: every row down to its bottom edge.
                for (int below = y + 1; below < image.height(); ++below) {
                    bool any = false;
                    for (int x = 0; x < image.width(); ++x) {
                        if (image.pixel(x, below) == badge) {
                            any = true;
                            left = std::min(left, x);
                            right = std::max(right, x);
                        }
                    }
                    if (!any) {
                        break;
                    }
                }
            }
        }
        if (right < 0) {
            return -1;
        }
        const QFontMetrics text(sizedFont(viewport->font(), PageMetrics(), 12, 700));
        const int word = text.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, S::current().win()).width();
        return (right - left + 1 - word - text.horizontalAdvance(QLatin1Char('x'))) / 2;
    };
}

struct PageLength {
    const char* what;
    const char* piece;
    LengthMeasure shown;
    double length;
    LengthUnit unit;
    // For a length that is a cap: the room, which the piece fills when it
    // is narrower than the cap.
    LengthMeasure room = {};
};

class PageLengthsTest : public testing::PageFixture {
protected:
    struct Page {
        const char* name;
        std::function<void()> open;
        std::vector<PageLength> lengths;
        bool visitor = false;
        // Windows that show the lengths apart where the common ones cannot:
        // a tall one for a length of 2 height units, a wide one for a cap.
        std::vector<QSize> windows = {};
        // Ends what the page started (a PK room).
        std::function<void()> close;
    };

    void TearDown() override
    {
        leaveRoom();
        PageFixture::TearDown();
    }

    PKNotifier& pk() const { return *context().scope().notifier(pkProvider); }
    // No room poll outlives its page.
    void leaveRoom()
    {
        if (app && context().scope().contains(pkProvider)) {
            QCoro::waitFor(pk().cancelMatch());
        }
    }
    // The lobby with its configuration, a fast room poll.
    void openLobby()
    {
        go(AppLocations::pk);
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkStartMatchButton")) != nullptr; }));
        pk().setPollInterval(40ms);
    }
    // A private room of the user's, then its result page over the lobby,
    // the room's detail answered by `detail`.
    void openResult(service_double::Fault detail)
    {
        openLobby();
        ASSERT_FALSE(QCoro::waitFor(pk().createPrivate(10, 3)).isEmpty());
        double_.addFault("GET", QStringLiteral("/api/v1/pk/room/*/detail"), std::move(detail));
        push(AppLocations::pkResult);
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkReturnToArenaButton")) != nullptr; }));
    }

    // Lets posted layout requests run until `piece` shows its length.
    static bool settles(const QWidget& piece, const PageLength& length, int& shown, int& expected)
    {
        return waitUntil(
            [&] {
                shown = length.shown(piece);
                expected = lengthsExpected(length.unit, length.length);
                if (length.room) {
                    expected = std::min(expected, length.room(piece));
                }
                return shown == expected;
            },
            1000);
    }

    void signOut()
    {
        QCoro::waitFor(context().scope().notifier(authProvider)->signOut());
        clock->advance(200ms);
    }

    // The review of the trader's newest finished session with trades, its
    // trade log open.
    void openTradeLog()
    {
        QString id;
        for (const auto& session : double_.state().sessionsOf(service_double::ServiceState::traderEmail())) {
            if (session.status == QStringLiteral("finished") && session.tradeCount > 0) {
                id = session.id;
            }
        }
        ASSERT_FALSE(id.isEmpty());
        push(AppLocations::trainingReview(id));
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("viewRecords")) != nullptr; }, 5000));
        ASSERT_TRUE(click(QStringLiteral("viewRecords")));
    }

    // The stock page on its tab `tab`, over a fresh stack (no stock page
    // below keeps the stock's states).
    void openStock(int tab)
    {
        go(AppLocations::home);
        push(AppLocations::stockDetail(QStringLiteral("600103.VX")));
        // The page's first load waits 100 ms on its clock.
        clock->advance(100ms);
        TabStrip* tabs = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (tabs = find<TabStrip>(QStringLiteral("stockTabs"))) != nullptr; }, 5000));
        ASSERT_TRUE(clickTab(tabs, tab));
    }

    // The stock page's radar tab, its signals still on the way.
    void openRadarLoading()
    {
        double_.addFault("GET", QStringLiteral("/api/v1/latest-signals/*"), service_double::Fault::silence());
        openStock(StockDetailPage::radarTab);
    }

    // Hot stocks in the configuration, shown on the strategy lab.
    void openHotStocks()
    {
        double_.state().setConfig(QStringLiteral("general_data"),
                                  QStringLiteral(R"({"hot_stock": [{"namne": "A", "code": "600101.VX"},
                                      {"namne": "B", "code": "600103.VX"}]})"));
        go(AppLocations::home);
        QCoro::waitFor(context().scope().notifier(systemConfigProvider)->initConfigs());
    }

    // The trial of a random session, its introduction closed.
    void openGuestTrial()
    {
        go(AppLocations::tryKlineTrain(TrainType::random));
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("trialIntro")) != nullptr; }, 5000));
        ASSERT_TRUE(click(QStringLiteral("trialUnderstandButton")));
    }
};

TEST_F(PageLengthsTest, MarkedLengthsFollowTheirFactorAndBareOnesStay)
{
    // PK players and a battle without pictures (the seeded addresses do not
    // resolve), a won battle's detail.
    const QByteArray kPlayer = R"([{"rank": 1, "user_id": "u1", "nickname": "Ada", "avatar": "", "rank_score": 50,
      "rank_level": "gold", "match_count": 4, "win_count": 2, "win_rate": 0.5}])";
    const QByteArray kMe = R"({"rank": 9, "user_id": "me", "nickname": "Me", "avatar": "", "rank_score": 5,
      "rank_level": "iron", "match_count": 1, "win_count": 0, "win_rate": 0})";
    const QByteArray kBattle = R"({"total": 1, "page": 1, "size": 10, "data": [{"room_id": "r1",
      "ts_code": "600101.VX", "start_date": "2024-01-02", "created_at": "2024-03-05T01:07:00Z", "bet_amount": 50,
      "duration": 5, "result": "win", "user_score": 3.456, "opponent_score": -1.2,
      "opponent": {"id": "o", "nickname": "Rival", "avatar": ""}, "is_bot_match": false}]})";
    const QByteArray kDetail = R"({"room_info": {"ts_code": "600101.VX", "start_date": "2023-05-08",
      "status": "finished", "winner_id": null, "is_bot_match": true},
      "player1": {"id": "a", "nickname": "Ada", "score": 0.1, "trades": []},
      "player2": {"id": "b", "nickname": "Bo", "score": -0.1, "trades": []}})";

    const QString result = QString::fromLatin1(
        QByteArray(R"({"r":"12.50","a":"980.50","c":3,"s":"Gamma Tech"})").toBase64(QByteArray::Base64UrlEncoding));
    const std::vector<Page> pages{
        {"training centre",
         [&] { go(AppLocations::trainingCenter); },
         {{"section bar, 4", "sectionTitleBar", lengthsWidth(), 4, LengthUnit::px},
          {"block inset, 16", "statsHeader", lengthsCardLeftIn("trainingCenterContent"), 16, LengthUnit::px},
          {"cards apart, 16", "customCard", lengthsGapBeside("randomCard"), 16, LengthUnit::px},
          {"stats header padding, 16 width units", "headerReturnRate", lengthsLeftInCard("statsHeader"), 16,
           LengthUnit::w},
          {"stats divider, 24 height units", "statsDivider", lengthsHeight(), 24, LengthUnit::h},
          {"stats value, 14 sp", "headerReturnRate", lengthsFontSize(), 14, LengthUnit::r},
          {"history card padding at the top, 16 width units under 8 height units", "trainingHistoryItem",
           lengthsLess(lengthsPaintedTop(0), LengthUnit::h, 8), 16, LengthUnit::w},
          {"history card padding, 16 width units beside 16 width units", "trainingHistoryItem",
           lengthsLess(lengthsPaintedLeft(0), LengthUnit::w, 16), 16, LengthUnit::w},
          {"history title to time, 4 height units", "trainingHistoryItem", lengthsPaintedGapAbove(1), 4,
           LengthUnit::h},
          {"history time to kind, 2 height units", "trainingHistoryItem", lengthsPaintedGapAbove(2), 2,
           LengthUnit::h},
          {"history title, 16 (r)", "trainingHistoryItem", lengthsPaintedFontSize(0), 16, LengthUnit::r}}},
        {"training page",
         [&] { openTraining(TrainType::random); },
         {{"figure label to value, 4", "availableAssetsValue", lengthsGapBelowPrevious(), 4, LengthUnit::px},
          {"quote header side, 16 units", "quoteClose", lengthsLeftIn("quoteHeader"), 16, LengthUnit::w},
          {"setting bar, 32 units high", "settingBarRow", lengthsHeight(), 32, LengthUnit::h},
          {"setting bar side, 12 units", "settingBarTitle", lengthsLeftIn("settingBarRow"), 12, LengthUnit::w},
          {"setting bar title, 11 sp", "settingBarTitle", lengthsFontSize(), 11, LengthUnit::r},
          {"side switch, 36 units high", "buySideButton", lengthsParentHeight(), 36, LengthUnit::h},
          {"Confirm, 34 units high", "confirmTradeButton", lengthsHeight(), 34, LengthUnit::h}}},
        {"drawing menu bar",
         [&] {
             openTraining(TrainType::random);
             ASSERT_TRUE(click(QStringLiteral("settingBarDrawMode")));
         },
         {{"ends, 8 units", "trendLine", lengthsLeftIn("lumoKlineDrawMenubar"), 8, LengthUnit::w}}},
        {"indicator dialog",
         [&] {
             openTraining(TrainType::random);
             ASSERT_TRUE(click(QStringLiteral("settingBarIndicators")));
         },
         {{"help button, 40 units wide", "indicatorHelp_ma", lengthsWidth(), 40, LengthUnit::w}}},
        {"chart settings dialog",
         [&] {
             openTraining(TrainType::random);
             ASSERT_TRUE(click(QStringLiteral("settingBarSettings")));
         },
         {{"room under the cards, 16 units", "chartZoomCard", lengthsRoomBelow(), 16, LengthUnit::h},
          {"zoom button, a 20 icon with 4 around it", "zoomIn", lengthsWidth(), 28, LengthUnit::px}}},
        {"statistics page",
         [&] { go(AppLocations::trainingStatistics); },
         {{"dashboard divider, 1", "dashDivider", lengthsHeight(), 1, LengthUnit::px},
          {"dashboard inset at the top, 24 inside 16 width units", "dashReturnRateLabel",
           lengthsLess(lengthsTopInCard("statisticsDashboard"), LengthUnit::w, 16), 24, LengthUnit::px},
          {"dashboard inset, 24 inside 16 width units", "dashReturnRate",
           lengthsLess(lengthsLeftInCard("statisticsDashboard"), LengthUnit::w, 16), 24, LengthUnit::px},
          {"radar card padding, 20", "abilityRadarTitle", lengthsLeftIn("abilityRadarCard"), 20, LengthUnit::px},
          {"figure label to value, 4 height units", "dashReturnRate", lengthsGapBelowPrevious(), 4, LengthUnit::h},
          {"tab band, 45 height units", "seasonTabs", lengthsParentHeight(), 45, LengthUnit::h},
          {"return rate, 28 sp", "dashReturnRate", lengthsFontSize(), 28, LengthUnit::r}}},
        {"public result page",
         [&] { go(AppLocations::shareResult(result)); },
         {{"card to button, 40 (height factor)", "iWantToTrainButton", lengthsGapBelow("sharedResultCard"), 40,
           LengthUnit::h},
          {"button beside its text, 40 (width factor)", "iWantToTrainButton", lengthsBesideText(), 40,
           LengthUnit::w},
          {"button above its text, 15 (height factor)", "iWantToTrainButton", lengthsAboveText(), 15,
           LengthUnit::h},
          {"button text, 16 (r)", "iWantToTrainButton", lengthsFontSize(), 16, LengthUnit::r}}},
        {"public result card",
         [&] { go(AppLocations::shareResult(result)); },
         {{"brand over its line, 2 height units", "resultBrandLine", lengthsGapBelow("resultBrand"), 2, LengthUnit::h}},
         false,
         {{393, 852}, {1200, 1300}, {393, 852}}},
        {"search page",
         [&] { push(AppLocations::search); },
         {{"search box, 40 high", "searchInputBox", lengthsHeight(), 40, LengthUnit::px},
          {"search text, 14", "searchInput", lengthsFontSize(), 14, LengthUnit::px}}},
        {"target set-up page",
         [&] { push(QStringLiteral("/target-train-config/custom")); },
         {{"Enter Training, 50 high", "enterTrainingButton", lengthsHeight(), 50, LengthUnit::px}}},
        // A page of another area: its section bar in design units.
        {"strategy lab",
         [&] { go(AppLocations::home); },
         {{"section bar, 4", "sectionTitleBar", lengthsWidth(), 4, LengthUnit::w}}},
        // The later pages: every length in design units.
        {"trade log",
         [&] { openTradeLog(); },
         {{"title to date, 2 height units", "tradeLogDate", lengthsGapBelow("tradeLogTitle"), 2, LengthUnit::h}},
         false,
         {{393, 852}, {1200, 1300}, {393, 852}}},
        {"strategy detail",
         [&] { push(AppLocations::strategyDetail(QStringLiteral("st-breakout"), QStringLiteral("Volume Breakout"))); },
         {{"figure to its label, 2 height units", "headerSharpeLabel", lengthsGapBelow("headerSharpe"), 2,
           LengthUnit::h}},
         false,
         {{393, 852}, {1200, 1300}, {393, 852}}},
        {"strategy lab's hot stocks",
         [&] { openHotStocks(); },
         {{"chips apart, 8 width units", "hotStockChips", lengthsFlowGap(), 8, LengthUnit::w}}},
        // The stock page's sections: gaps along the width by the width
        // factor, along the height by the height factor (a narrow tall
        // window tells the height factor from the radius factor).
        {"stock page's similar patterns",
         [&] { openStock(StockDetailPage::similarTab); },
         {{"tabs apart, 4 width units", "stockTabs", lengthsTabGap(), 4, LengthUnit::w},
          {"tab bar inset at the top, 8 height units", "stockTabs", lengthsTopIn("stockTabBar"), 8, LengthUnit::h},
          {"section inset, 16 width units", "similarSubTabs", lengthsLeftIn("similarSection"), 16, LengthUnit::w},
          {"section inset at the top, 6 height units", "similarSubTabs", lengthsTopIn("similarSection"), 6,
           LengthUnit::h},
          {"sub-tabs over their pane, 12 height units", "aiTracePane", lengthsGapBelow("similarSubTabs"), 12,
           LengthUnit::h},
          {"info icon to the explanation, 8 width units", "aiTraceExplanationText",
           lengthsGapBeside("aiTraceInfoIcon"), 8, LengthUnit::w},
          {"match card's figures apart, 8 width units", "matchTwentyDay", lengthsGapBeside("matchFiveDay"), 8,
           LengthUnit::w},
          {"star to Start Training, 16 width units", "startTrainingButton", lengthsGapBeside("watchlistStar"), 16,
           LengthUnit::w}},
         false,
         {{393, 852}, {1200, 852}, {393, 1300}, {393, 852}}},
        {"stock page's radar",
         [&] { openStock(StockDetailPage::radarTab); },
         {{"count over the cards, 12 height units", "radarCards", lengthsGapBelow("radarCount"), 12, LengthUnit::h},
          {"strategy to date, 10 width units", "signalTradeDate", lengthsGapBeside("signalStrategyName"), 10,
           LengthUnit::w},
          {"card, at most 400 width units", "signalCard", lengthsWidth(), 400, LengthUnit::w, lengthsParentWidth()}},
         false,
         {{393, 852}, {1200, 852}, {393, 1300}, {393, 852}}},
        // The AI items are capped only in the wide layout.
        {"stock page's AI tab",
         [&] { openStock(StockDetailPage::aiTab); },
         {{"icon to title, 12 width units", "aiItemTitle_perspective", lengthsGapBeside("aiItemIcon_perspective"), 12,
           LengthUnit::w},
          {"item, at most 350 width units", "aiItem_perspective", lengthsWidth(), 350, LengthUnit::w,
           [](const QWidget& w) { return w.parentWidget()->width() - 2 * PageMetrics().wi(16); }}},
         false,
         {{1200, 852}, {1200, 1000}, {1200, 852}}},
        // A length the page states in logical pixels.
        {"matching principle dialog",
         [&] {
             go(AppLocations::home);
             ASSERT_TRUE(click(QStringLiteral("ruleButton")));
         },
         {{"text area, 350 high", "matchingPrincipleScroll", lengthsHeight(), 350, LengthUnit::px}},
         false,
         {},
         [&] { pressKey(Qt::Key_Escape); }},
        {"stock page's radar loading",
         [&] { openRadarLoading(); },
         {{"spinner, 30 (r)", "radarSpinner", lengthsWidth(), 30, LengthUnit::r}}},
        // Caps: logical pixels in every chapter, measured in the narrow and
        // the default window and where they bind.
        {"ticket form",
         [&] { push(AppLocations::submitTicket); },
         {{"content, at most 700", "ticketForm", lengthsParentWidth(), 700, LengthUnit::px,
           lengthsViewportOf("submitTicketScroll")}},
         false,
         {{393, 852}, {1200, 852}, {1600, 852}, {393, 852}}},
        {"wide profile",
         [&] { go(AppLocations::profile); },
         {{"body, at most 1200", "profilePcHeader", lengthsParentWidth(), 1200, LengthUnit::px,
           [](const QWidget& w) { return w.parentWidget()->parentWidget()->width(); }}},
         false,
         {{1200, 852}, {1600, 852}, {1000, 852}}},
        {"about page",
         [&] { push(AppLocations::about); },
         {{"body, at most 600", "aboutVersion", lengthsParentWidth(), 600, LengthUnit::px,
           [](const QWidget& w) { return w.parentWidget()->parentWidget()->width(); }}},
         false,
         {{393, 852}, {1200, 852}, {1200, 1300}, {393, 852}}},
        // The PK pages: every length in design units.
        {"PK lobby",
         [&] { openLobby(); },
         {{"duration chip, 64 height units", "pkDuration_3", lengthsHeight(), 64, LengthUnit::h}},
         false,
         {},
         [&] { leaveRoom(); }},
        {"PK leaderboard",
         [&] {
             double_.addFault("GET", QStringLiteral("/api/v1/pk/rankings"), Fault::rawBody(kPlayer));
             double_.addFault("GET", QStringLiteral("/api/v1/pk/rankings/me"), Fault::rawBody(kMe));
             push(AppLocations::pkLeaderboard);
         },
         {{"own card corners, 12 (r)", "pkMyRankCard", lengthsCardRadius(), 12, LengthUnit::r},
          {"list, at most 720", "pkRankRow", lengthsParentWidth(), 720, LengthUnit::px,
           [](const QWidget& w) { return w.parentWidget()->parentWidget()->width(); }},
          {"Me badge corners, 4 (r)", "rankMeBadgePanel", lengthsPanelRadius(), 4, LengthUnit::r},
          {"Me badge padding, 6 (r)", "rankMeBadge", lengthsLeftIn("rankMeBadgePanel"), 6, LengthUnit::r}}},
        {"PK history",
         [&] {
             double_.addFault("GET", QStringLiteral("/api/v1/pk/history"), Fault::rawBody(kBattle));
             push(AppLocations::pkHistory);
         },
         {{"result badge padding, 8 (r)", "pkHistoryList", lengthsHistoryBadgePadding(), 8, LengthUnit::r}}},
        {"PK result",
         [&] { openResult(Fault::rawBody(kDetail)); },
         {{"title glow, 28 (r)", "pkResultTitle", lengthsGlow(), 28, LengthUnit::r},
          {"column's content, at most 480", "pkReturnToArenaButton", lengthsWidth(), 480, LengthUnit::px,
           [](const QWidget& w) { return w.parentWidget()->parentWidget()->width() - 2 * PageMetrics().wi(20); }},
          {"trade count under its label, 2 height units", "pkResultBuys", lengthsGapBelowPrevious(), 2, LengthUnit::h}},
         false,
         {},
         [&] { leaveRoom(); }},
        {"PK result failed",
         [&] { openResult(Fault::withStatus(503, QStringLiteral("down"))); },
         {{"Retry under the text, 16 height units", "pkResultRetry", lengthsGapBelow("pkResultError"), 16,
           LengthUnit::h}},
         false,
         {},
         [&] { leaveRoom(); }},
        {"PK battle failed",
         [&] {
             double_.addFault("GET", QStringLiteral("/api/v1/training/detail"),
                              Fault::withStatus(500, QStringLiteral("down")));
             openLobby();
             double_.state().setBotJoinDelay(0);
             ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
             ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkBattleRetry")) != nullptr; }));
         },
         {{"Retry under the text, 16 height units", "pkBattleRetry", lengthsGapBelow("pkBattleLoadError"), 16,
           LengthUnit::h}},
         false,
         {},
         [&] { leaveRoom(); }},
        // Visitors' pages, after the signed-in ones.
        {"trial introduction",
         [&] { go(AppLocations::trialPlay); },
         {{"title, 24", "trialPlayTitle", lengthsFontSize(), 24, LengthUnit::px},
          {"sign-in link, 16", "trialLoginButton", lengthsFontSize(), 16, LengthUnit::px}},
         true},
        {"guest trial",
         [&] { openGuestTrial(); },
         {{"figure label to value, 4 height units", "availableAssetsValue", lengthsGapBelowPrevious(), 4,
           LengthUnit::h}},
         true},
        {"sign-in page",
         [&] { go(AppLocations::login); },
         {{"card, at most 400", "authCard", lengthsWidth(), 400, LengthUnit::px, lengthsViewportOf("authScroll")}},
         true,
         {{393, 852}, {1200, 852}, {393, 852}}},
    };
    const std::vector<QSize> commonWindows{{393, 852}, {1200, 852}, {1200, 1000}, {393, 852}};
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        app->resize(393, 852);
        if (page.visitor && context().scope().read(authProvider).signedIn()) {
            signOut();
        }
        ASSERT_EQ(context().scope().read(authProvider).signedIn(), !page.visitor) << "visitor pages come last";
        page.open();
        ASSERT_FALSE(HasFatalFailure());
        clock->advance(300ms);
        for (const QSize& window : page.windows.empty() ? commonWindows : page.windows) {
            app->resize(window);
            // The layout passes the new size posts have run, so that a length
            // that must not change has had its chance to.
            settleLayout(currentPage());
            for (const PageLength& length : page.lengths) {
                SCOPED_TRACE(length.what);
                QWidget* piece = nullptr;
                ASSERT_TRUE(
                    waitUntil([&] { return (piece = find(QString::fromLatin1(length.piece))) != nullptr; }, 5000))
                    << length.piece << " does not show";
                int shown = 0;
                int expected = 0;
                EXPECT_TRUE(settles(*piece, length, shown, expected))
                    << window.width() << "x" << window.height() << ": " << shown << " instead of " << expected;
            }
        }
        if (page.close) {
            page.close();
        }
    }
}

} // namespace
} // namespace veldrun
