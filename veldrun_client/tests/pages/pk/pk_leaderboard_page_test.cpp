// The PK leaderboard against the double: the two loads one after the other
// behind the spinner, the rows, the own card kept on top over the scrolling
// rows, and the empty board.
#include "testing/service_double/src/fault.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/pk/pk_leaderboard_page.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/src/widget/avatar_widget.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/tests/pages/profile/account_page_fixture.h"

#include <QLabel>
#include <QNetworkReply>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace veldrun {
namespace {

using service_double::Fault;

// Keeps the opened page in a member, so that the loading wait and the position checks can reach
// it. Rows, cards and labels are looked up by object name; renaming one in the page breaks these
// tests.
class PKLeaderboardPageTest : public testing::AccountPageFixture {
protected:
    static inline const QString kRankings = QStringLiteral("/api/v1/pk/rankings");
    static inline const QString kMine = QStringLiteral("/api/v1/pk/rankings/me");

    // The answer is a bare array, without the total and page fields of the history. Win rates are
    // fractions, not percentages: 0.3333 shows as 33.33%.
    static inline const QByteArray kTwoPlayers = R"([
      {"rank": 1, "user_id": "u1", "nickname": "Ada", "avatar": "", "rank_score": 50, "rank_level": "gold",
       "match_count": 4, "win_count": 2, "win_rate": 0.5},
      {"rank": 2, "user_id": "u2", "nickname": "Bo", "avatar": "", "rank_score": 40, "rank_level": "silver",
       "match_count": 3, "win_count": 1, "win_rate": 0.3333}
    ])";

    PKLeaderboardPage* open()
    {
        page = qobject_cast<PKLeaderboardPage*>(push(QStringLiteral("/pk-leaderboard")));
        return page;
    }
    // The null check turns a page that did not open into a timed-out wait instead of a crash. The
    // tests count the own-rank request right after this wait, so loading has to cover both
    // requests.
    bool waitUntilLoaded() { return waitUntil([&] { return page != nullptr && !page->isLoading(); }); }
    [[nodiscard]] std::vector<QWidget*> rows() const
    {
        std::vector<QWidget*> shown;
        for (QWidget* row : app->findChildren<QWidget*>(QStringLiteral("pkRankRow"))) {
            // Row widgets that exist but are hidden do not count as shown. A row scrolled out of
            // the viewport still does, because isVisible() ignores clipping.
            if (row->isVisible()) {
                shown.push_back(row);
            }
        }
        // findChildren follows the object tree, not the screen, so the rows are put in order from
        // top to bottom. y() is relative to the parent, which makes the comparison good only for
        // rows in one container.
        std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return shown;
    }
    static QString textIn(QWidget* row, const char* name)
    {
        const auto* label = row->findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives a text of its own, so a failed comparison tells an absent label
        // from an empty one and nothing dereferences null.
        return label != nullptr ? label->text() : QStringLiteral("<missing>");
    }

    PKLeaderboardPage* page = nullptr;
};

TEST_F(PKLeaderboardPageTest, TheOwnRankIsAskedForOnlyAfterTheRankingsAnswer)
{
    // (Players without pictures: the seeded addresses do not resolve.)
    double_.addFault("GET", kRankings, Fault::rawBody(kTwoPlayers).hold());
    open();
    ASSERT_NE(page, nullptr);
    // The ranking's answer is held, so everything checked from here to releaseHeld() belongs to
    // the first of the two loads.
    ASSERT_TRUE(waitForRequest(kRankings));
    EXPECT_EQ(double_.lastRequestTo(kRankings)->queryValue(QStringLiteral("limit")), QStringLiteral("100"));
    EXPECT_NE(find(QStringLiteral("pkLeaderboardLoading")), nullptr);
    // The own rank is not on its way beside the list either.
    const auto replies = httpClient().findChildren<QNetworkReply*>();
    // Both ends are checked: a reply object exists as soon as the client sends, before the double
    // can have counted the request. Network replies are children of their access manager, which is
    // why the recursive search from the client finds them.
    EXPECT_TRUE(std::none_of(replies.begin(), replies.end(),
                             [&](const QNetworkReply* r) { return !r->isFinished() && r->url().path() == kMine; }));
    EXPECT_TRUE(double_.requestsTo(kMine).empty());
    EXPECT_TRUE(page->isLoading());
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntilLoaded());
    EXPECT_EQ(double_.requestsTo(kMine).size(), 1u);
    EXPECT_EQ(find(QStringLiteral("pkLeaderboardLoading")), nullptr);
    EXPECT_EQ(rows().size(), 2u);
    // Nothing is scripted for the own rank in this test; the card is filled from the double's
    // regular answer.
    EXPECT_NE(find(QStringLiteral("pkMyRankCard")), nullptr);
}

TEST_F(PKLeaderboardPageTest, AFailedFirstLoadIsToldWithRetryInsteadOfNoData)
{
    double_.addFault("GET", kRankings, Fault::withStatus(503, QStringLiteral("down for maintenance")));
    open();
    ASSERT_TRUE(waitUntilLoaded());
    // A failed ranking does not end the sequence: the own rank is still asked for, once.
    EXPECT_EQ(double_.requestsTo(kMine).size(), 1u);
    EXPECT_EQ(find(QStringLiteral("pkLeaderboardLoading")), nullptr);
    // An empty board and a failed load both leave no rows, but only the failed one offers a retry,
    // so the two views must not be mixed up.
    EXPECT_EQ(find(QStringLiteral("pkLeaderboardEmpty")), nullptr);
    EXPECT_NE(find(QStringLiteral("pageRetry")), nullptr);
    // Said in the pane, not again in a toast.
    const auto* failure = page->findChild<FailureView*>();
    ASSERT_NE(failure, nullptr);
    // findChild also returns hidden widgets, so finding the view does not yet prove that it is on
    // screen.
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), "down for maintenance");
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
}

// The own rank's failure is said whether the list loaded, came back empty
// or failed (that failure in the pane).
TEST_F(PKLeaderboardPageTest, AFailedOwnRankIsToldWhateverBecameOfTheList)
{
    const struct {
        const char* what;
        std::optional<QByteArray> list; // none: the list fails
        const char* shown;
    } cases[] = {
        {"players", kTwoPlayers, "pkRankRow"},
        {"empty", QByteArray("[]"), "pkLeaderboardEmpty"},
        {"failed", std::nullopt, "pageRetry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Toasts pile up over the three cases, so each one is measured against the count before
        // it: the second case starts at 1 and must end at 2.
        const auto before = toasts().count(QStringLiteral("ranks are being counted"));
        if (c.list) {
            double_.addFault("GET", kRankings, Fault::rawBody(*c.list));
        } else {
            double_.addFault("GET", kRankings, Fault::withStatus(503, QStringLiteral("down for maintenance")));
        }
        double_.addFault("GET", kMine, Fault::withStatus(503, QStringLiteral("ranks are being counted")));
        open();
        ASSERT_TRUE(waitUntilLoaded());
        EXPECT_NE(find(QString::fromLatin1(c.shown)), nullptr);
        EXPECT_EQ(toasts().count(QStringLiteral("ranks are being counted")), before + 1);
        EXPECT_FALSE(toasts().contains(QStringLiteral("down for maintenance")));
        // Each case needs a page of its own. The wait makes sure the old one has left before its
        // pointer is dropped, so the next open() and lookups by name start afresh.
        router().pop();
        ASSERT_TRUE(waitUntil([&] { return currentPage() != page; }));
        page = nullptr;
    }
}

// A nickname's first character shows as written, on a row and on the own
// card.
TEST_F(PKLeaderboardPageTest, AnAvatarShowsTheNicknamesFirstCharacterAsWritten)
{
    // The lower-case name is what gives the test its force: "ada" has to yield "a", where
    // upper-casing would yield "A".
    double_.addFault("GET", kRankings, Fault::rawBody(R"([
      {"rank": 1, "user_id": "u1", "nickname": "ada", "avatar": "", "rank_score": 50, "rank_level": "gold",
       "match_count": 4, "win_count": 2, "win_rate": 0.5}
    ])"));
    // The accented first letter takes two bytes in UTF-8, so it survives only if the name is
    // decoded before its first character is taken.
    double_.addFault("GET", kMine, Fault::rawBody(R"(
      {"rank": 9, "user_id": "me", "nickname": "élan", "avatar": "", "rank_score": 5, "rank_level": "iron",
       "match_count": 1, "win_count": 0, "win_rate": 0}
    )"));
    open();
    ASSERT_TRUE(waitUntilLoaded());
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows().front()->findChild<AvatarWidget*>(QStringLiteral("rankAvatar"))->shownLetter(), "a");
    QWidget* mine = find(QStringLiteral("pkMyRankCard"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->findChild<AvatarWidget*>(QStringLiteral("rankAvatar"))->shownLetter(), QStringLiteral("é"));
}

TEST_F(PKLeaderboardPageTest, RowsShowMedalsPointsAndWinRates)
{
    // The scores show that points are cut to whole numbers, not rounded: 1234.9 gives 1234 and
    // 10.99 gives 10. Ranks 1 to 3 cover the medals, and rank 4 is the first plain one.
    const QByteArray body = R"([
      {"rank": 1, "user_id": "u1", "nickname": "Ada", "avatar": "", "rank_score": 1234.9, "rank_level": "gold",
       "match_count": 4, "win_count": 2, "win_rate": 0.5},
      {"rank": 2, "user_id": "u2", "nickname": "Bo", "avatar": "", "rank_score": 900, "rank_level": "silver",
       "match_count": 3, "win_count": 1, "win_rate": 0.3333},
      {"rank": 3, "user_id": "u3", "nickname": "Cy", "avatar": "", "rank_score": 10.99, "rank_level": "bronze",
       "match_count": 1, "win_count": 1, "win_rate": 1},
      {"rank": 4, "user_id": "u4", "nickname": "", "avatar": "", "rank_score": 0, "rank_level": "iron",
       "match_count": 0, "win_count": 0, "win_rate": 0}
    ])";
    double_.addFault("GET", kRankings, Fault::rawBody(body));
    open();
    ASSERT_TRUE(waitUntilLoaded());
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 4u);

    // name() leaves out the alpha and gives #rrggbb, the form searched for in the style sheets
    // below.
    const QString accent = QColor::fromRgba(PKLeaderboardPage::kAccent).name();
    const struct {
        const char* points;
        const char* winRate;
        const char* level;
        const char* colour; // of the mark and points; "" for the accent and a grey "#n"
    } cases[] = {
        {"1234 Points", "Win Rate:50.00%", "Rank: GOLD", "#ffd700"},
        {"900 Points", "Win Rate:33.33%", "Rank: SILVER", "#c0c0c0"},
        {"10 Points", "Win Rate:100.00%", "Rank: BRONZE", "#cd7f32"},
        {"0 Points", "Win Rate:0.00%", "Rank: IRON", ""},
    };
    // Row i is compared with case i, which rests on rows() sorting from top to bottom and on the
    // size check above keeping the index within the table.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        EXPECT_EQ(textIn(shown[i], "rankPoints"), c.points);
        EXPECT_EQ(textIn(shown[i], "rankWinRate"), c.winRate);
        EXPECT_EQ(textIn(shown[i], "rankLevel"), c.level);
        const auto* points = shown[i]->findChild<QLabel*>(QStringLiteral("rankPoints"));
        const QString colour = *c.colour != 0 ? QString::fromLatin1(c.colour) : accent;
        EXPECT_TRUE(points->styleSheet().contains(colour)) << points->styleSheet().toStdString();
        const auto* mark = shown[i]->findChild<QLabel*>(QStringLiteral("rankMark"));
        if (*c.colour != 0) {
            EXPECT_TRUE(mark->styleSheet().contains(colour));
        } else {
            EXPECT_EQ(mark->text(), "#4");
            // A plain rank gets its grey from the palette rather than from a style sheet, so the
            // colour is read through the label's foreground role.
            EXPECT_EQ(mark->palette().color(mark->foregroundRole()), QColor(0xFF9E9E9Eu));
        }
    }
    // No nickname and no picture: "?".
    const auto* avatar = shown[3]->findChild<AvatarWidget*>(QStringLiteral("rankAvatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->shownLetter(), "?");
    EXPECT_EQ(shown[0]->findChild<AvatarWidget*>(QStringLiteral("rankAvatar"))->shownLetter(), "A");

    // The own card sits above the list.
    QWidget* mine = find(QStringLiteral("pkMyRankCard"));
    ASSERT_NE(mine, nullptr);
    // The card and the rows have different parents, so their own y() values cannot be compared;
    // both are mapped to the page first.
    EXPECT_LT(mine->mapTo(page, QPoint()).y(), shown.front()->mapTo(page, QPoint()).y());
    EXPECT_NE(mine->findChild<QLabel*>(QStringLiteral("rankMeBadge")), nullptr);
}

// A player without a picture, on a row and on the own card: the letter in
// the accent on a disc of the accent at 20 %, as the picture shows it.
TEST_F(PKLeaderboardPageTest, AnAvatarWithoutAPictureIsTheAccentLetterOnAFaintAccentDisc)
{
    double_.addFault("GET", kRankings, Fault::rawBody(kTwoPlayers));
    open();
    ASSERT_TRUE(waitUntilLoaded());
    const QColor accent = QColor::fromRgba(PKLeaderboardPage::kAccent);
    // The tolerance covers the rounding of translucent pixels. With premultiplied colour at alpha
    // 51, a channel has steps of 255 / 51 = 5, so a value can come back about 2.5 off.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    for (const QString& card : {QStringLiteral("pkRankRow"), QStringLiteral("pkMyRankCard")}) {
        SCOPED_TRACE(card.toStdString());
        QWidget* shown = find(card);
        ASSERT_NE(shown, nullptr);
        auto* avatar = shown->findChild<AvatarWidget*>(QStringLiteral("rankAvatar"));
        ASSERT_NE(avatar, nullptr);
        ASSERT_TRUE(avatar->showsFallback());
        // Format_ARGB32 is not premultiplied, so the colour channels of a faint pixel can be
        // compared with the accent directly.
        const QImage image = avatar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The sample is taken two fifths of the side above the centre. For a side of 40 that is 16
        // pixels up, while the disc's edge lies at 20.
        const int side = std::min(image.width(), image.height());
        // Inside the disc, above the letter.
        const QColor disc = image.pixelColor(image.width() / 2, image.height() / 2 - side * 2 / 5);
        // An accent at 20 % has an alpha of 0.2 * 255 = 51.
        EXPECT_TRUE(near(disc.alpha(), 51)) << disc.alpha();
        EXPECT_TRUE(near(disc.red(), accent.red()) && near(disc.green(), accent.green()) &&
                    near(disc.blue(), accent.blue()))
            << disc.name().toStdString();
        // The letter is the accent itself; nothing on the disc is white.
        int letter = 0;
        int white = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Only fully opaque pixels of exactly the accent count, so the faint disc and the
                // letter's smoothed edges add nothing. More than ten of them are taken as a drawn
                // letter.
                letter += pixel.alpha() == 255 && pixel.rgb() == accent.rgb() ? 1 : 0;
                // Near-white counts as white here, and the alpha limit keeps translucent pixels
                // out of the count.
                white += pixel.alpha() > 200 && pixel.red() > 230 && pixel.green() > 230 && pixel.blue() > 230 ? 1 : 0;
            }
        }
        EXPECT_GT(letter, 10);
        EXPECT_EQ(white, 0);
    }
}

TEST_F(PKLeaderboardPageTest, TheOwnCardStaysOnTopWhileTheRankingScrollsUnderIt)
{
    // More players than the window holds (no pictures: the seeded addresses
    // do not resolve).
    nlohmann::json players = nlohmann::json::array();
    // Scores fall from 99 to 80 as the rank rises, so the list is already in ranking order.
    for (int rank = 1; rank <= 20; ++rank) {
        players.push_back({{"rank", rank}, {"user_id", "u" + std::to_string(rank)},
                           {"nickname", "Player " + std::to_string(rank)}, {"avatar", ""}, {"rank_score", 100 - rank},
                           {"rank_level", "gold"}, {"match_count", 4}, {"win_count", 2}, {"win_rate", 0.5}});
    }
    double_.addFault("GET", kRankings, Fault::rawBody(QByteArray::fromStdString(players.dump())));
    // Index 4 is rank 5, so the own card shows a player who is also among the rows.
    double_.addFault("GET", kMine, Fault::rawBody(QByteArray::fromStdString(players[4].dump())));
    open();
    ASSERT_TRUE(waitUntilLoaded());
    QWidget* mine = find(QStringLiteral("pkMyRankCard"));
    ASSERT_NE(mine, nullptr);
    ASSERT_FALSE(rows().empty());
    QWidget* first = rows().front();
    QScrollArea* list = nullptr;
    // Climbs from a row to the nearest enclosing scroll area, so the test does not depend on how
    // many containers lie between them.
    for (QWidget* up = first->parentWidget(); up != nullptr && list == nullptr; up = up->parentWidget()) {
        list = qobject_cast<QScrollArea*>(up);
    }
    ASSERT_NE(list, nullptr);
    QScrollBar* scroll = list->verticalScrollBar();
    // Page coordinates are common to the card, the rows and the scroll area, and they show a row's
    // movement when its container is scrolled.
    const auto at = [&](const QWidget* widget) { return widget->mapTo(page, QPoint()); };
    // Over the list's column, once the scroll bar has taken its room.
    ASSERT_TRUE(waitUntil([&] {
        return scroll->isVisible() && at(mine).x() == at(first).x() && mine->width() == first->width();
    })) << at(mine).x() << " " << mine->width() << " / " << at(first).x() << " " << first->width();
    // These are the positions before scrolling; taken before the layout had settled, they would
    // make a late shift look like the effect of the scroll.
    const QPoint mineAt = at(mine);
    const QPoint firstAt = at(first);
    // The card ends at or above the top edge of the scroll area, so it covers no row even before
    // scrolling.
    EXPECT_LE(mineAt.y() + mine->height(), at(list).y());

    scroll->setValue(scroll->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(at(mine), mineAt);
    // visibleRegion() is clipped by the parents, unlike isVisible(). That is why it can show the
    // card still on screen and, below, the first row gone although it is not hidden.
    EXPECT_FALSE(mine->visibleRegion().isEmpty());
    EXPECT_LT(at(first).y(), firstAt.y());
    EXPECT_TRUE(first->visibleRegion().isEmpty()) << "the first player scrolled out of sight";
}

TEST_F(PKLeaderboardPageTest, AnEmptyBoardSaysNoDataAndHidesTheOwnCard)
{
    double_.addFault("GET", kRankings, Fault::rawBody("[]"));
    open();
    ASSERT_TRUE(waitUntilLoaded());
    // The own rank is asked for even though the board is empty, so the absent card below is not
    // explained by a request that was never sent.
    EXPECT_EQ(double_.requestsTo(kMine).size(), 1u);
    EXPECT_NE(find(QStringLiteral("pkLeaderboardEmpty")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("pkLeaderboardEmpty"))->text(), S::current().noData());
    EXPECT_EQ(find(QStringLiteral("pkMyRankCard")), nullptr);
    EXPECT_TRUE(rows().empty());
}

TEST_F(PKLeaderboardPageTest, ANewRankingOnTheOpenBoardShowsInTheRowsItHas)
{
    double_.addFault("GET", kRankings, Fault::rawBody(kTwoPlayers));
    open();
    ASSERT_TRUE(waitUntilLoaded());
    ASSERT_EQ(rows().size(), 2u);
    // Kept to check later that the row widget is reused and refilled, not replaced by a new one.
    QWidget* first = rows().front();

    // Bo climbs to the top, Ada falls out of the medals: one row fewer.
    double_.addFault("GET", kRankings, Fault::rawBody(R"([
      {"rank": 1, "user_id": "u2", "nickname": "Bo", "avatar": "", "rank_score": 70, "rank_level": "gold",
       "match_count": 5, "win_count": 3, "win_rate": 0.6}
    ])"));
    // The ranking is reloaded through the shared notifier while the page stays open, so the page
    // has to follow the provider's change by itself.
    ASSERT_TRUE(QCoro::waitFor(context().scope().notifier(pkProvider)->getPkRankings()).succeeded());
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1u; }));
    // The same widget now shows another player, so name, points and avatar letter must all be
    // rewritten; one left over from Ada would show up in the checks that follow.
    EXPECT_EQ(rows().front(), first);
    EXPECT_EQ(textIn(first, "rankName"), "Bo");
    EXPECT_EQ(textIn(first, "rankPoints"), "70 Points");
    EXPECT_EQ(first->findChild<AvatarWidget*>(QStringLiteral("rankAvatar"))->shownLetter(), "B");

    // Rows keep the order of the answer and are not sorted by rank: ranks 1, 7 and 3 stay Cy, Ada,
    // Bo.
    double_.addFault("GET", kRankings, Fault::rawBody(R"([
      {"rank": 1, "user_id": "u3", "nickname": "Cy", "avatar": "", "rank_score": 80, "rank_level": "gold",
       "match_count": 5, "win_count": 4, "win_rate": 0.8},
      {"rank": 7, "user_id": "u1", "nickname": "Ada", "avatar": "", "rank_score": 5, "rank_level": "iron",
       "match_count": 6, "win_count": 2, "win_rate": 0.3333},
      {"rank": 3, "user_id": "u2", "nickname": "Bo", "avatar": "", "rank_score": 70, "rank_level": "gold",
       "match_count": 5, "win_count": 3, "win_rate": 0.6}
    ])"));
    ASSERT_TRUE(QCoro::waitFor(context().scope().notifier(pkProvider)->getPkRankings()).succeeded());
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 3u; }));
    const auto shown = rows();
    EXPECT_EQ(textIn(shown[0], "rankName"), "Cy");
    // A medal row turned into a plain rank, and a new row.
    EXPECT_EQ(textIn(shown[1], "rankName"), "Ada");
    EXPECT_EQ(textIn(shown[1], "rankMark"), "#7");
    // Exactly one mark may remain: changing between a medal and a plain number must not leave the
    // previous label beside the new one.
    EXPECT_EQ(shown[1]->findChildren<QLabel*>(QStringLiteral("rankMark")).size(), 1);
    EXPECT_EQ(textIn(shown[1], "rankLevel"), "Rank: IRON");
    EXPECT_EQ(textIn(shown[2], "rankName"), "Bo");
    // The medal goes by the rank, not by the level: Bo's level is gold, but rank 3 gives the
    // bronze colour.
    EXPECT_TRUE(shown[2]->findChild<QLabel*>(QStringLiteral("rankMark"))->styleSheet().contains("#cd7f32"));
}

} // namespace
} // namespace veldrun
