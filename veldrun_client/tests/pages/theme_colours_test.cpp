// The colours the pages name by word: every piece drawn in grey (grey 500),
// in the secondary or in the tertiary text colour, read from what it paints
// in the light theme and again after a switch to the dark one. None of them
// is the field hint's colour.
#include "testing/service_double/src/fault.h"
#include "testing/service_double/src/service_state.h"
#include "testing/test_main/wait_until.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/pages/pk/pk_battle_page.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/src/pages/search/modern_search_page.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"
#include "veldrun_client/tests/pages/search/search_page_fixture.h"
#include "veldrun_client/tests/pages/ticket/ticket_page_fixture.h"
#include "veldrun_client/tests/pages/training/training_page_fixture.h"
#include "veldrun_client/tests/pages/training/training_records.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QGraphicsEffect>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

// The tests bring a page into the state that shows a certain text, then compare the colour in
// which that text is painted with a fixed value for each theme. A test describes what it looks for
// as a list of Piece entries and hands them to expectPieces(), which switches the theme, polls the
// painted texts until the colour fits or time runs out, and ends in the light theme. The first
// painted text that matches decides, so a text or icon that can occur more than once on a page is
// searched for inside a given widget. ThemeColours adds these helpers to whichever page fixture a
// test needs.
enum class Word { grey, secondary, tertiary };

// The values are written out here and not taken from the theme, so a changed theme colour makes
// the tests fail instead of moving the expectation along. Grey is the same in both themes; the two
// text colours each have a light and a dark value.
QColor colourOf(Word word, bool dark)
{
    switch (word) {
    case Word::grey:
        return QColor(0xFF9E9E9Eu);
    case Word::secondary:
        return dark ? QColor(0xFF909090u) : QColor(0xFF949494u);
    case Word::tertiary:
        return dark ? QColor(0xFF606060u) : QColor(0xFF5F5F5Fu);
    }
    // Reached only by a value outside the enum; the result is then an invalid colour.
    return {};
}

// Used for the failure message alone.
const char* nameOf(Word word)
{
    switch (word) {
    case Word::grey:
        return "grey";
    case Word::secondary:
        return "secondary text";
    case Word::tertiary:
        return "tertiary text";
    }
    return "";
}

// One piece of a page: the text it paints (a pattern when it starts with
// "re:"), inside the widget `within` answers (the window when null).
struct Piece {
    const char* name;
    QString text;
    Word word;
    // Called at every look and not just once, so a widget that appears later, or is built anew
    // after a theme switch, is still found.
    std::function<QWidget*()> within = {};
};

// The base class depends on the template parameter, so its members are reached through this->; a
// bare name would not be looked up there.
template <class Fixture>
class ThemeColours : public Fixture {
protected:
    // Only sets the mode. Widgets may take the new colours over a little later, which is why
    // expectPieces() polls.
    void setDark(bool dark)
    {
        this->root_->notifier(themeModeProvider)->set(dark ? ThemeMode::dark : ThemeMode::light);
    }

    static bool matches(const Piece& piece, const QString& text)
    {
        // The prefix is cut off and the rest must match the whole text, not a part of it:
        // "re:Rank: .+" accepts "Rank: gold" but not "My Rank: gold". A dot does not match a line
        // break.
        if (piece.text.startsWith(QLatin1String("re:"))) {
            return QRegularExpression(QRegularExpression::anchoredPattern(piece.text.mid(3))).match(text).hasMatch();
        }
        return text == piece.text;
    }

    // The colour of the first text of `piece` painted now; invalid when
    // there is none.
    QColor painted(const Piece& piece, QString* seen = nullptr)
    {
        // An absent `within` means the whole window. One that is set but answers null means that
        // its widget is not there yet, which counts as not painted and does not widen the search
        // to the window.
        QWidget* root = piece.within ? piece.within() : static_cast<QWidget*>(this->app.get());
        if (root == nullptr) {
            return {};
        }
        for (const auto& text : testing::paintedTextPlaces(root)) {
            // Collects the texts passed on the way to the match. The list is complete only when
            // nothing matches, the one case in which it is used.
            if (seen != nullptr) {
                *seen += text.text + QStringLiteral(" | ");
            }
            if (matches(piece, text.text)) {
                // Later matches are not looked at, even if their colour differs.
                return text.colour;
            }
        }
        return {};
    }

    // Each piece in its word's colour in the light theme, then in the dark.
    void expectPieces(const char* page, const std::vector<Piece>& pieces)
    {
        for (const bool dark : {false, true}) {
            setDark(dark);
            for (const Piece& piece : pieces) {
                const QColor expected = colourOf(piece.word, dark);
                QColor found;
                // A wrong colour is not final: the page's data may still be on its way, or the old
                // theme may still be painted. `found` keeps the result of the last look for the
                // message below.
                const bool shown = testing::waitUntil(
                    [&] {
                        found = painted(piece);
                        return found == expected;
                    },
                    3000);
                QString seen;
                // The painted texts are gathered in an extra pass, and only if the piece was not
                // found at all. When it was found in a wrong colour, the two colours say enough.
                if (!shown && !found.isValid()) {
                    painted(piece, &seen);
                }
                // An expectation and not an assertion, so one wrong piece does not hide the
                // others. The colours are compared as text to make the message readable. An
                // invalid colour also has a name, so the message adds that nothing was painted.
                EXPECT_EQ(found.name(QColor::HexArgb).toStdString(), expected.name(QColor::HexArgb).toStdString())
                    << page << ": " << piece.name << " in " << nameOf(piece.word) << (dark ? ", dark" : ", light")
                    << (found.isValid() ? "" : " (not painted; painted: " + seen.toStdString() + ")");
            }
        }
        // Leaves the light theme behind for whatever the test does next, such as a further call
        // with other pieces.
        setDark(false);
    }

    // The first visible choice tile named `prefix`… that is not selected.
    QWidget* idleTile(const QString& prefix) const
    {
        // The `template` keyword is required because the type of `app` depends on the fixture;
        // without it the "<" would be read as a comparison.
        for (auto* tile : this->app->template findChildren<PkChoiceTile*>()) {
            if (tile->isVisible() && tile->objectName().startsWith(prefix) && !tile->isSelected()) {
                return tile;
            }
        }
        // With no such tile the answer is null, which painted() takes as not painted yet.
        return nullptr;
    }
};

using SignedInColoursTest = ThemeColours<testing::PkPageFixture>;
using SignedOutColoursTest = ThemeColours<testing::SignedOutPageFixture>;
using TicketColoursTest = ThemeColours<testing::TicketPageFixture>;
using SearchColoursTest = ThemeColours<testing::SearchPageFixture>;
using TrainingColoursTest = ThemeColours<testing::TrainingPageFixture>;

TEST_F(SignedInColoursTest, PkLobby)
{
    ASSERT_NE(openLobby(), nullptr);
    // Icons are glyphs of a font, so they are found among the painted texts like any word. The
    // tile is chosen at each look, because the selected tile of a row is not the one meant here.
    expectPieces("PK lobby", {
                                 {"unselected stake's diamond", QString(QChar(material_icons::diamond)), Word::grey,
                                  [this] { return idleTile(QStringLiteral("pkStake_")); }},
                                 {"unselected duration's unit", QStringLiteral("re:.*Minutes.*"), Word::grey,
                                  [this] { return idleTile(QStringLiteral("pkDuration_")); }},
                             });
}

TEST_F(SignedInColoursTest, PkSeasonPreparing)
{
    // Set before the page opens, so that its first load already finds the season closed.
    double_.state().setPkEnabled(false);
    go(QStringLiteral("/pk"));
    expectPieces("PK lobby, closed season", {{"season preparing", S::current().seasonPreparing(), Word::grey}});
}

TEST_F(SignedInColoursTest, PkLeaderboard)
{
    // Four rows are needed, as the grey rank number begins with the fourth. The patterns for level
    // and win rate take the first row that matches.
    double_.addFault("GET", QStringLiteral("/api/v1/pk/rankings"), Fault::rawBody(R"([
      {"rank": 1, "user_id": "u1", "nickname": "Ada", "avatar": "", "rank_score": 50, "rank_level": "gold",
       "match_count": 4, "win_count": 2, "win_rate": 0.5},
      {"rank": 2, "user_id": "u2", "nickname": "Bo", "avatar": "", "rank_score": 40, "rank_level": "silver",
       "match_count": 3, "win_count": 1, "win_rate": 0.3333},
      {"rank": 3, "user_id": "u3", "nickname": "Cy", "avatar": "", "rank_score": 30, "rank_level": "bronze",
       "match_count": 3, "win_count": 1, "win_rate": 0.3333},
      {"rank": 4, "user_id": "u4", "nickname": "Di", "avatar": "", "rank_score": 20, "rank_level": "bronze",
       "match_count": 2, "win_count": 0, "win_rate": 0}
    ])"));
    push(QStringLiteral("/pk-leaderboard"));
    expectPieces("PK leaderboard", {
                                       {"rank from 4 on", QStringLiteral("#4"), Word::grey},
                                       {"rank level", QStringLiteral("re:Rank: .+"), Word::grey},
                                       {"win rate", QStringLiteral("re:Win Rate.+"), Word::grey},
                                   });
}

TEST_F(SignedInColoursTest, PkLeaderboardEmpty)
{
    double_.addFault("GET", QStringLiteral("/api/v1/pk/rankings"), Fault::rawBody("[]"));
    push(QStringLiteral("/pk-leaderboard"));
    expectPieces("PK leaderboard, empty", {{"no data", S::current().noData(), Word::grey}});
}

TEST_F(SignedInColoursTest, TrainingTradePanel)
{
    ASSERT_NE(openTraining(TrainType::random), nullptr);
    // The search stays inside the sell button, since the same word may stand elsewhere on the
    // page. In this panel the idle side has the secondary text colour; in the battle panel it is
    // grey.
    expectPieces("training", {{"unselected side", S::current().sell(), Word::secondary,
                               [this] { return find(QStringLiteral("sellSideButton")); }}});
}

TEST_F(SignedInColoursTest, BattleTradePanel)
{
    ASSERT_NE(openLobby(), nullptr);
    // Set before the match is started, so the bot joins without a delay.
    double_.state().setBotJoinDelay(0);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    auto* page = qobject_cast<PKBattlePage*>(currentPage());
    ASSERT_NE(page, nullptr);
    // Being on the battle page is not enough: the trade panel is looked at once the page reports
    // that it is ready.
    ASSERT_TRUE(waitUntil([&] { return page->isReady(); }));
    expectPieces("PK battle", {{"unselected side", S::current().sell(), Word::grey,
                                [this] { return find(QStringLiteral("sellSideButton")); }}});
}

TEST_F(SignedOutColoursTest, GuestTradePanel)
{
    go(QStringLiteral("/try-kline-train?type=random"));
    // The notice comes up after the page opens and has to be confirmed before the panel is
    // checked.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("trialUnderstandButton")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("trialUnderstandButton")));
    expectPieces("guest trial", {{"unselected side", S::current().sell(), Word::secondary,
                                  [this] { return find(QStringLiteral("sellSideButton")); }}});
}

TEST_F(SignedInColoursTest, Tickets)
{
    // The list needs a ticket to show a time and a category chip. The time pattern stands for a
    // whole text such as "2024-03-05 01:07".
    double_.state().addTickets(ServiceState::traderEmail(), 1);
    go(QStringLiteral("/tickets"));
    expectPieces("tickets", {
                                {"creation time", QStringLiteral("re:\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"), Word::grey},
                                {"category chip", S::current().suggestion(), Word::grey},
                            });
}

TEST_F(TicketColoursTest, TicketDetail)
{
    TicketsListPage* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(openTicket(list, 0), nullptr);
    expectPieces("ticket detail", {
                                      {"creation line", QStringLiteral("re:Created at: .+"), Word::grey},
                                      {"reply label", S::current().customerSupport(), Word::grey},
                                  });
}

TEST_F(TicketColoursTest, TicketWithoutReplies)
{
    // Relies on the added ticket being the first in the list and having no replies, as index 0 is
    // the one opened below.
    double_.state().addTickets(ServiceState::traderEmail(), 1);
    TicketsListPage* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(openTicket(list, 0), nullptr);
    expectPieces("ticket detail, no replies", {{"waiting text", QStringLiteral("re:No replies yet.*"), Word::grey}});
}

TEST_F(SignedInColoursTest, StrategyLab)
{
    go(QStringLiteral("/home"));
    // The date and the chevron are sought inside a signal card, because neither is distinctive
    // enough for the whole page. The date pattern matches a text that is nothing but a date.
    expectPieces("strategy lab", {
                                     {"period", QStringLiteral("re:Matching Time Point.*"), Word::grey},
                                     {"trend reference", S::current().subsequentTrendReference(), Word::grey},
                                     {"signal count", QStringLiteral("re:Signal Count.*"), Word::grey},
                                     {"signal date", QStringLiteral("re:\\d{4}-\\d\\d-\\d\\d"), Word::grey,
                                      [this] { return find(QStringLiteral("signalCard")); }},
                                     {"signal chevron", QString(QChar(material_icons::chevronRight)), Word::grey,
                                      [this] { return find(QStringLiteral("signalCard")); }},
                                 });
}

TEST_F(SignedInColoursTest, Watchlist)
{
    go(QStringLiteral("/watchlist"));
    expectPieces("watchlist", {{"radar chip", S::current().strategyRadar(), Word::grey}});
}

TEST_F(SignedInColoursTest, StockDetailSubTabs)
{
    // The code comes from the double's own stocks, so the page opens with one the service knows.
    push(QStringLiteral("/stock-detail?code=") + double_.state().stockCodes().front());
    // The page loads a moment after it opens.
    clock->advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("similarSubTabs")) != nullptr; }));
    clock->advance(std::chrono::milliseconds(50));
    expectPieces("stock detail", {{"unselected sub-tab", S::current().match(), Word::secondary,
                                   [this] { return find(QStringLiteral("similarSubTabs")); }}});
}

TEST_F(SignedInColoursTest, About)
{
    push(QStringLiteral("/about"));
    expectPieces("about", {{"version", QStringLiteral("re:Version .+"), Word::grey}});
}

TEST_F(SignedInColoursTest, AllStrategies)
{
    push(QStringLiteral("/all-strategies"));
    // The summary pattern is open on both sides because the label stands within a longer line.
    expectPieces("all strategies", {
                                       {"summary line", QStringLiteral("re:.*Backtest Win Rate.*"), Word::grey},
                                       {"3M return label", S::current().return3m(), Word::grey},
                                   });
}

TEST_F(SignedInColoursTest, AllSignals)
{
    push(QStringLiteral("/all-signals"));
    // The bullish tab can serve as the unselected one because the page does not open on it.
    expectPieces("all signals", {
                                    {"date", QStringLiteral("re:\\d{4}-\\d\\d-\\d\\d"), Word::grey},
                                    {"strategy line", QStringLiteral("re:Strategy: .+"), Word::grey},
                                    {"unselected tab", S::current().bullishSignals(), Word::grey},
                                });
}

TEST_F(SignedInColoursTest, ProfileSignedIn)
{
    go(QStringLiteral("/profile"));
    expectPieces("profile", {
                                {"row arrow", QString(QChar(material_icons::chevronRight)), Word::grey},
                                {"section heading", S::current().training(), Word::grey},
                                {"second section heading", S::current().preferenceSettings(), Word::grey},
                            });
}

TEST_F(SignedInColoursTest, ProfileSignedOut)
{
    go(QStringLiteral("/profile"));
    // The sign-out happens while the profile is open, so the page has to change to its signed-out
    // form in place.
    QCoro::waitFor(root_->notifier(authProvider)->signOut());
    expectPieces("profile, signed out",
                 {{"account icon", QString(QChar(material_icons::accountCircle)), Word::grey}});
}

TEST_F(TicketColoursTest, SubmitForm)
{
    push(QStringLiteral("/submit-ticket"));
    // Hints are painted while a field is empty, so nothing is typed. The start of the description
    // hint is escaped, so that punctuation in the translation is not read as pattern syntax, and
    // the pattern leaves the rest of the line open. Its 12 characters have to fit on the first
    // line.
    expectPieces("ticket form", {
                                    {"title hint", S::current().enterTitle(), Word::grey,
                                     [this] { return find(QStringLiteral("ticketTitle")); }},
                                    // The hint wraps: its first line.
                                    {"description hint",
                                     QStringLiteral("re:") +
                                         QRegularExpression::escape(S::current().enterDescription().left(12)) +
                                         QStringLiteral(".*"),
                                     Word::grey,
                                     [this] { return find(QStringLiteral("ticketDescription")); }},
                                });
}

TEST_F(SearchColoursTest, SearchPage)
{
    // The icon that clears the history needs an entry to clear, and it is stored before the page
    // opens.
    storeHistory({stock("Alpha", "900001.VX")});
    go(QStringLiteral("/training-center"));
    auto* page = qobject_cast<ModernSearchPage*>(push(QStringLiteral("/search")));
    ASSERT_NE(page, nullptr);
    const QString chevron(QChar(material_icons::chevronRight));
    expectPieces("search", {
                               {"field hint", S::current().searchStockCodeOrSymbol(), Word::secondary},
                               {"field icon", QString(QChar(material_icons::search)), Word::secondary},
                               {"clear history icon", QString(QChar(material_icons::delete_)), Word::secondary},
                               {"card subtitle", S::current().practiceMarketSense(), Word::secondary},
                               {"card chevron", chevron, Word::secondary,
                                [this] { return find(QStringLiteral("searchDefaultView")); }},
                           });
    // The field hint's colour is left to the fields.
    for (const bool dark : {false, true}) {
        setDark(dark);
        // The field paints its hint in the secondary colour, as the first piece has shown, yet the
        // page's palette must still carry the theme's own hint colour. Changing the palette of the
        // whole page to get the right hint would fail here.
        EXPECT_EQ(page->palette().color(QPalette::PlaceholderText).name(QColor::HexArgb).toStdString(),
                  lkThemeOf(page->palette()).hint().name(QColor::HexArgb).toStdString())
            << (dark ? "dark" : "light");
    }
    setDark(false);

    auto* input = find<QLineEdit>(QStringLiteral("searchInput"));
    typeText(input, QStringLiteral("Hexa"));
    // The search goes out only after the typing has paused for this long, so the time is moved on
    // before the request is awaited.
    advance(ModernSearchPage::kDebounceMs);
    ASSERT_TRUE(waitForRequest(kSearch, 1));
    // The request in the log does not mean that the results are there; the page is looked at once
    // it has stopped searching.
    ASSERT_TRUE(waitUntil([&] { return !page->isSearching(); }));
    expectPieces("search results", {
                                       {"row subtitle", QStringLiteral("re:\\d+\\.VX · .*"), Word::secondary},
                                       {"row chevron", chevron, Word::secondary,
                                        [this] { return find(QStringLiteral("searchResults")); }},
                                       {"clear icon", QString(QChar(material_icons::cancel)), Word::secondary},
                                   });

    // The field is emptied and the pause runs out first, so the two blanks that follow are the
    // whole query. They find no stock, and that brings up the empty text.
    input->clear();
    advance(ModernSearchPage::kDebounceMs);
    typeText(input, QStringLiteral("  "));
    advance(ModernSearchPage::kDebounceMs);
    ASSERT_TRUE(waitForRequest(kSearch, 2));
    ASSERT_TRUE(waitUntil([&] { return !page->isSearching(); }));
    expectPieces("search, nothing found", {{"empty text", S::current().noRelatedStocksFound(), Word::secondary}});
}

TEST_F(SignedInColoursTest, TrainingCentre)
{
    go(QStringLiteral("/training-center"));
    expectPieces("training centre", {{"figure label", S::current().winRate(), Word::grey}});
}

TEST_F(SignedInColoursTest, TrainingAccountFigures)
{
    ASSERT_NE(openTraining(TrainType::random), nullptr);
    expectPieces("training", {
                                 {"figure label", S::current().availableAssets(), Word::grey},
                                 {"last figure label", S::current().returnRate(), Word::grey},
                             });
}

TEST_F(SignedInColoursTest, DrawingMenuBar)
{
    ASSERT_NE(openTraining(TrainType::random), nullptr);
    // The drawing buttons exist only after draw mode is switched on, hence the wait before the
    // next click.
    ASSERT_TRUE(click(QStringLiteral("settingBarDrawMode")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("drawContinuous")) != nullptr; }));
    // Continuous starts on: turned off.
    ASSERT_TRUE(click(QStringLiteral("drawContinuous")));
    // Both buttons have to be in their inactive state. Magnet is so from the start, while
    // continuous had to be clicked for it.
    expectPieces("drawing menu bar", {
                                         {"continuous, off", S::current().continuous(), Word::secondary,
                                          [this] { return find(QStringLiteral("drawContinuous")); }},
                                         {"magnet, normal", S::current().magnet(), Word::secondary,
                                          [this] { return find(QStringLiteral("drawMagnet")); }},
                                     });
}

TEST_F(TrainingColoursTest, StatisticsCurve)
{
    // Five points on a single page, scripted before the page opens, give the curve both date and
    // value labels.
    script(kCurve, testing::pageJson(testing::curvePoints(5), 1, 5));
    push(QStringLiteral("/training-statistics"));
    const auto curve = [this] { return find(QStringLiteral("returnRateCurve")); };
    // The label patterns would fit a text like "5-12" or "-2.5%" anywhere, so both are tied to the
    // curve. A value needs exactly one decimal; the minus sign may be missing.
    expectPieces("training statistics", {
                                            {"unselected period", S::current().day(), Word::grey,
                                             [this] { return find(QStringLiteral("periodToggle")); }},
                                            {"date label", QStringLiteral("re:\\d+-\\d+"), Word::grey, curve},
                                            {"Y label", QStringLiteral("re:-?\\d+\\.\\d%"), Word::grey, curve},
                                        });
}

TEST_F(TrainingColoursTest, HistoryRows)
{
    // Finished sessions are what the history lists; without them there would be no row with a
    // training time.
    double_.state().addFinishedSessions(service_double::ServiceState::traderEmail(), 2);
    push(QStringLiteral("/training-history"));
    expectPieces("training history", {{"training time", QStringLiteral("re:Training Time: .+"), Word::grey}});
}

TEST_F(SignedInColoursTest, PkResultDraw)
{
    ASSERT_NE(openLobby(), nullptr);
    // The result page is opened without a room in its location, so a room has to exist first. An
    // empty answer would mean that none was created.
    ASSERT_FALSE(QCoro::waitFor(pk().createPrivate(10, 3)).isEmpty());
    // A draw has equal scores, 1.5 each, and no winner. The "*" in the path stands for the room's
    // id, which is not known in advance.
    double_.addFault("GET", QStringLiteral("/api/v1/pk/room/*/detail"), Fault::rawBody(R"({
      "room_info": {"ts_code": "600101.VX", "start_date": "2023-05-08", "status": "finished",
                    "winner_id": null, "is_bot_match": true},
      "player1": {"id": "p1", "nickname": "Ada", "score": 1.5, "trades": []},
      "player2": {"id": "p2", "nickname": "Bo", "score": 1.5, "trades": []}})"));
    push(QStringLiteral("/pk-result"));
    expectPieces("PK result, draw", {{"outcome", S::current().draw(), Word::grey,
                                      [this] {
                                          // The text under its glow.
                                          QWidget* title = find(QStringLiteral("pkResultTitle"));
                                          // With an enabled effect the title is drawn by way of
                                          // the effect, which can hide the colour of the text
                                          // itself. It is switched off at every look, so a title
                                          // that was built anew is covered as well.
                                          if (title != nullptr && title->graphicsEffect() != nullptr) {
                                              title->graphicsEffect()->setEnabled(false);
                                          }
                                          return title;
                                      }}});
}

TEST_F(SignedInColoursTest, PkHistory)
{
    // A draw in the history is a row with an empty "result" and equal scores.
    double_.addFault("GET", QStringLiteral("/api/v1/pk/history"), Fault::rawBody(R"({"total": 1, "page": 1,
      "size": 10, "data": [{"room_id": "r0", "ts_code": "600101.VX", "start_date": "2024-01-02",
      "created_at": "2024-03-05T01:07:00Z", "bet_amount": 50, "duration": 5, "result": "",
      "user_score": 0, "opponent_score": 0, "opponent": {"id": "o", "nickname": "Rival", "avatar": ""},
      "is_bot_match": false}]})"));
    push(QStringLiteral("/pk-history"));
    expectPieces("PK history", {{"draw badge", S::current().draw(), Word::grey}});
}

TEST_F(SignedInColoursTest, PkHistoryEmpty)
{
    // The reply is well formed with a total of 0, so the page shows its empty state and not a
    // failure.
    double_.addFault("GET", QStringLiteral("/api/v1/pk/history"),
                     Fault::rawBody(R"({"total": 0, "page": 1, "size": 10, "data": []})"));
    push(QStringLiteral("/pk-history"));
    const auto empty = [this] { return find(QStringLiteral("pkHistoryEmpty")); };
    expectPieces("PK history, empty", {
                                          {"icon", QString(QChar(material_icons::history)), Word::grey, empty},
                                          {"text", S::current().noHistoryData(), Word::grey, empty},
                                      });
}

TEST_F(SignedInColoursTest, StrategyDetailSharpe)
{
    // The ratio is exactly 0, the value for which grey is expected. Other figures could read
    // "0.00" too, so the search is limited to the header's field.
    double_.addFault("GET", QStringLiteral("/api/v1/strategy/s1"), Fault::rawBody(R"({"detail": {"id": "s1",
      "name": "Strategy One", "icon_name": "bolt_rounded", "signal_count": 0,
      "backtest_configs": [{"id": "f5", "type": "FIXED", "label": "5"}],
      "stats_cache": {"f5": {"label": "5", "win_rate": 0.5, "sharpe_ratio": 0, "expected_return": 0.01,
                             "count": 4}}}, "signals": []})"));
    push(AppLocations::strategyDetail(QStringLiteral("s1"), QStringLiteral("One")));
    expectPieces("strategy detail", {{"Sharpe ratio of 0", QStringLiteral("0.00"), Word::grey,
                                      [this] { return find(QStringLiteral("headerSharpe")); }}});
}

TEST_F(SignedInColoursTest, InvitedUsersEmpty)
{
    // The rival has invited no one.
    storeToken(double_.state().issueToken(ServiceState::rivalEmail()));
    // Storing the token does not change who is signed in; initAuth() has to run with it. It is
    // finished before the page opens, so the list is loaded for the rival.
    QCoro::waitFor(root_->notifier(authProvider)->initAuth());
    push(QStringLiteral("/invited_users"));
    expectPieces("invited users, empty", {{"group icon", QString(QChar(material_icons::group)), Word::grey,
                                           [this] { return find(QStringLiteral("invitedUsersEmpty")); }}});
}

} // namespace
} // namespace veldrun
