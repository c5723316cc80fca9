// The result page against the double: who is who and who won, the players'
// cards, a missing room, a detail that cannot be loaded, and the way back
// to the arena.
#include "veldrun_client/src/pages/pk/pk_result_page.h"

#include "testing/service_double/src/service_state.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/pages/pk/pk_battle_page.h"
#include "veldrun_client/src/widget/card_shadow.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QImage>
#include <QPointer>

#include <algorithm>
#include <string>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;
using ResultJson = nlohmann::json;

// The star stands for the room id, so a reply can be set up for this path before the test has read
// which id the double gave the room.
const QString kResultDetail = QStringLiteral("/api/v1/pk/room/*/detail");
// The expected title colours: accent for a victory, red for a defeat and grey for a draw. They are
// spelt out here rather than taken from the page, so a changed colour on the page fails the
// outcome test.
const QColor kResultAccent{0xFF00DDAAu};
const QColor kResultRed{0xFFFF4B4Bu};
const QColor kResultGrey{0xFF9E9E9Eu};

// A trade as the detail reply lists it, where just the type varies. Trades built here share the id
// "t", so a player with two buys must be counted by entries: counting distinct ids would give 1.
ResultJson resultTrade(const char* type)
{
    return {{"id", "t"},
            {"session_id", "s"},
            {"user_id", "u"},
            {"trade_type", type},
            {"price", 10.0},
            {"amount", 100},
            {"trade_date", "2024-01-02T00:00:00"},
            {"created_at", "2024-01-02T09:30:00"}};
}

// A player's part of the detail. The score is a fraction, not a percentage: 0.1234 shows as
// +12.34%.
ResultJson resultPlayer(const QString& id, const char* nickname, double score,
                        std::initializer_list<const char*> trades)
{
    // Made an array explicitly, because a default-constructed json value is null and a player
    // without trades would then be sent as null instead of [].
    ResultJson list = ResultJson::array();
    for (const char* type : trades) {
        list.push_back(resultTrade(type));
    }
    return {{"id", id.toStdString()}, {"nickname", nickname}, {"score", score}, {"trades", list}};
}

// The winner is a json value rather than a string so that a draw can pass nullptr, which is sent
// as null. A player's id or an unknown id goes in as a string.
ResultJson resultDetail(const ResultJson& winner, const ResultJson& first, const ResultJson& second)
{
    return {{"room_info",
             {{"ts_code", "600101.VX"},
              {"start_date", "2023-05-08"},
              {"status", "finished"},
              {"winner_id", winner},
              {"is_bot_match", true}}},
            {"player1", first},
            {"player2", second}};
}

// Opens the result page on a private room made at the double, while openResult puts the test's own
// reply in place of that room's detail. The outcome, names, scores and trades are thus set by the
// test, and the room exists so that the page has an id to ask for.
class PkResultPageTest : public testing::PkPageFixture {
protected:
    // Empty when the double does not know the trader. The id goes into the replies as a player's
    // id and as the winner's, and the page tells the user's card from the rival's by it.
    QString myId() { return double_.state().userId(ServiceState::traderEmail()).value_or(QString()); }

    // A room of the user's in the PK state, then the result page over the
    // lobby with `reply` as the room's detail.
    PKResultPage* openResult(const QByteArray& reply, int status = 200)
    {
        // The room has to be in the PK state before the page is pushed, since a result page
        // without a room goes home instead of loading. An empty id from createPrivate means that
        // no room was made.
        if (openLobby() == nullptr || QCoro::waitFor(pk().createPrivate(10, 3)).isEmpty()) {
            return nullptr;
        }
        // Set up before the push, because opening the page sends the request. With status 200 the
        // reply is the body as it stands; with another status it is the error's text, which the
        // page shows to the user.
        double_.addFault("GET", kResultDetail,
                         status == 200 ? Fault::rawBody(reply) : Fault::withStatus(status, QString::fromUtf8(reply)));
        const QString roomId = pkState().currentRoomId.value_or(QString());
        auto* page = qobject_cast<PKResultPage*>(push(QStringLiteral("/pk-result")));
        if (page == nullptr || !waitForRequest(kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/detail"))) {
            return nullptr;
        }
        // The return button appears with a result and with an error alike, so this wait suits
        // both. Its outcome is not checked: if the button never comes, the page is still returned
        // and the caller's own expectations fail.
        waitUntil([&] { return find(QStringLiteral("pkReturnToArenaButton")) != nullptr; });
        return page;
    }
    [[nodiscard]] QWidget* card(const char* name) const { return find(QString::fromLatin1(name)); }
    [[nodiscard]] static QString textIn(QWidget* card, const char* name)
    {
        // Looks inside the given card, because both players' cards use the same label names. A
        // missing label gives a marker text, so it cannot pass for an empty one.
        const auto* label = card != nullptr ? card->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label != nullptr ? label->text() : QStringLiteral("<missing>");
    }
    [[nodiscard]] static QColor colorIn(QWidget* card, const char* name)
    {
        // Reads the colour the label draws its text with, whichever palette role that is. A
        // missing label gives an invalid colour, which equals none of the expected ones.
        const auto* label = card != nullptr ? card->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label != nullptr ? label->palette().color(label->foregroundRole()) : QColor();
    }
    [[nodiscard]] static bool hasMedal(QWidget* card)
    {
        // Visibility counts and not just presence, so a medal that exists but is hidden is no
        // medal.
        const auto* medal = card != nullptr ? card->findChild<QWidget*>(QStringLiteral("pkResultMedal")) : nullptr;
        return medal != nullptr && medal->isVisible();
    }
};

TEST_F(PkResultPageTest, OutcomeCardsAndCountsFromTheDetail)
{
    const QString me = myId();
    ASSERT_FALSE(me.isEmpty());
    const ResultJson mine = resultPlayer(me, "Trader", 0.1234, {"buy", "buy", "sell", "next"});
    const ResultJson rival = resultPlayer(QStringLiteral("rival-1"), "Amber Crane", -0.05, {"sell", "hold"});
    // Serves two cases: as player2 it stands in for the user when neither id matches, and as the
    // rival its empty nickname has to show as "?".
    const ResultJson stranger = resultPlayer(QStringLiteral("stranger"), "", 0.0, {});
    const struct {
        const char* name;
        ResultJson body;
        QString title;
        QColor color;
        // Also the expected value of the card's "winner" property, so the medal and that property
        // have to agree.
        bool myMedal;
        bool rivalMedal;
        QString myScore;
        QString rivalScore;
        QString rivalName;
    } cases[] = {
        {"draw", resultDetail(nullptr, mine, rival), S::current().draw(), kResultGrey, false, false, "+12.34%",
         "-5.00%", "Amber Crane"},
        {"victory", resultDetail(me.toStdString(), mine, rival), S::current().victory(), kResultAccent, true, false,
         "+12.34%", "-5.00%", "Amber Crane"},
        {"defeat, I am the second player", resultDetail("rival-1", rival, mine), S::current().defeat(), kResultRed,
         false, true, "+12.34%", "-5.00%", "Amber Crane"},
        {"a winner of neither id", resultDetail("someone", mine, rival), S::current().defeat(), kResultRed, false, true,
         "+12.34%", "-5.00%", "Amber Crane"},
        // Neither is me: I am player2, the one without a name.
        {"my id in neither", resultDetail("rival-1", rival, stranger), S::current().defeat(), kResultRed, false, true,
         "0.00%", "-5.00%", "Amber Crane"},
        {"empty nickname", resultDetail(me.toStdString(), mine, stranger), S::current().victory(), kResultAccent, true,
         false, "+12.34%", "0.00%", "?"},
    };
    // The cases separate who the user is from who won. The user is player1 or player2 by id, and
    // player2 if neither matches. A null winner is a draw; a winner other than the user is a
    // defeat with the rival's medal, even when that id belongs to neither player.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PKResultPage* page = openResult(QByteArray::fromStdString(c.body.dump()));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(labelText(QStringLiteral("pkResultTitle")), c.title);
        EXPECT_EQ(find<QLabel>(QStringLiteral("pkResultTitle"))->palette().color(QPalette::WindowText), c.color);
        EXPECT_EQ(labelText(QStringLiteral("pkResultTarget")),
                  S::current().battleTarget(QStringLiteral("600101.VX"), QStringLiteral("2023-05-08")));
        QWidget* myCard = card("pkMyCard");
        QWidget* rivalCard = card("pkOpponentCard");
        ASSERT_NE(myCard, nullptr);
        ASSERT_NE(rivalCard, nullptr);
        EXPECT_EQ(textIn(myCard, "pkResultName"), S::current().me());
        EXPECT_EQ(textIn(rivalCard, "pkResultName"), c.rivalName);
        EXPECT_EQ(hasMedal(myCard), c.myMedal);
        EXPECT_EQ(hasMedal(rivalCard), c.rivalMedal);
        EXPECT_EQ(myCard->property("winner").toBool(), c.myMedal);
        EXPECT_EQ(textIn(myCard, "pkResultScore"), c.myScore);
        EXPECT_EQ(textIn(rivalCard, "pkResultScore"), c.rivalScore);
        EXPECT_EQ(buttonText(QStringLiteral("pkReturnToArenaButton")), S::current().returnToArena());
        // Waits for the cancel to finish, so that it cannot overlap the room the next case
        // creates.
        QCoro::waitFor(pk().cancelMatch());
    }
}

// The winner's glow shows whole: as strong a little way out on each side
// of the card, in the narrow window and the default one.
TEST_F(PkResultPageTest, TheWinnersGlowShowsOnAllFourSides)
{
    const QString me = myId();
    ASSERT_FALSE(me.isEmpty());
    const ResultJson mine = resultPlayer(me, "Trader", 0.1, {"buy"});
    const ResultJson rival = resultPlayer(QStringLiteral("rival-1"), "Amber Crane", -0.05, {"sell"});
    const struct {
        const char* name;
        ResultJson body;
        const char* winner;
    } cases[] = {
        {"victory", resultDetail(me.toStdString(), mine, rival), "pkMyCard"},
        {"defeat", resultDetail("rival-1", mine, rival), "pkOpponentCard"},
    };
    for (const auto& c : cases) {
        for (const QSize window : {QSize(393, 852), QSize(1200, 852)}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(window.width()));
            // Resized before the page opens, so the page is laid out at this width from the start.
            app->resize(window);
            PKResultPage* page = openResult(QByteArray::fromStdString(c.body.dump()));
            ASSERT_NE(page, nullptr);
            auto* card = qobject_cast<RoundedPanel*>(this->card(c.winner));
            ASSERT_NE(card, nullptr);
            ASSERT_FALSE(card->shadow().isNull());
            // Lets pending layout and paint events run, so that the geometry read next and the
            // picture agree.
            QCoreApplication::processEvents();
            // The card's own rectangle in the coordinates of the whole window, since the pictures
            // are taken of the window and the sample points are measured from the card's edge.
            const QRect box(card->mapTo(app.get(), card->cardRect().topLeft()), card->cardRect().size());
            const QImage lit = app->grab().toImage();
            // The same page without the glow: the difference is the glow.
            const CardShadow glow = card->shadow();
            // The shadow was copied first, as this call replaces it. Events run again afterwards
            // so that the second picture is taken without the glow.
            card->setShadow(QColor(), 0, 0);
            QCoreApplication::processEvents();
            const QImage plain = app->grab().toImage();
            const int out = 4;
            // QRect's right and bottom are the last pixels inside, so the four points lie equally
            // far out. A card from x = 20 with width 100 ends at 119 and is sampled at 16 and 123.
            const QPoint sides[] = {{box.left() - out, box.center().y()},
                                    {box.center().x(), box.top() - out},
                                    {box.right() + out, box.center().y()},
                                    {box.center().x(), box.bottom() + out}};
            const char* names[] = {"left", "top", "right", "bottom"};
            int strongest = 0;
            int weakest = 255;
            QString seen;
            for (int i = 0; i < 4; ++i) {
                // The difference is signed: a side that is darker with the glow counts as negative
                // and pulls the weakest value down, failing the check below.
                const int added = lit.pixelColor(sides[i]).green() - plain.pixelColor(sides[i]).green();
                strongest = std::max(strongest, added);
                weakest = std::min(weakest, added);
                seen += QStringLiteral("%1 %2  ").arg(QString::fromLatin1(names[i])).arg(added);
            }
            // The first check demands a visible glow on the faintest side, the second an even one:
            // the weakest side needs at least two thirds of the strongest. With a strongest of 30,
            // a weakest of 20 passes (60 >= 60) and 19 fails (57 < 60). A glow clipped at one edge
            // fails here.
            EXPECT_GT(weakest, 10) << seen.toStdString();
            EXPECT_GE(weakest * 3, strongest * 2) << seen.toStdString();
            EXPECT_NE(glow.color, QColor());
            QCoro::waitFor(pk().cancelMatch());
        }
    }
}

TEST_F(PkResultPageTest, ScoresAndTradeCounts)
{
    const struct {
        double score;
        const char* text;
        QColor color;
    } scores[] = {{0.0, "0.00%", training_colors::redAccent},
                  {0.1234, "+12.34%", training_colors::redAccent},
                  {-0.05, "-5.00%", training_colors::greenAccent}};
    const QString me = myId();
    for (const auto& c : scores) {
        // The text is checked on the static function, without a page. Zero carries no sign, while
        // a gain gets a plus.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PKResultPage::scoreText(c.score), c.text);
    }
    const ResultJson body =
        resultDetail(nullptr, resultPlayer(me, "Trader", 0.0, {"buy", "buy", "sell", "next", "BUY"}),
                     resultPlayer(QStringLiteral("rival-1"), "Amber", -0.05, {}));
    ASSERT_NE(openResult(QByteArray::fromStdString(body.dump())), nullptr);
    QWidget* myCard = card("pkMyCard");
    QWidget* rivalCard = card("pkOpponentCard");
    // A score of exactly 0 is not coloured as a loss: the user's 0.0 is red, the rival's -0.05
    // green.
    EXPECT_EQ(colorIn(myCard, "pkResultScore"), training_colors::redAccent);
    EXPECT_EQ(colorIn(rivalCard, "pkResultScore"), training_colors::greenAccent);
    // Types are matched exactly. Of buy, buy, sell, next and BUY, two count as buys and one as a
    // sell; "next" and the upper-case "BUY" count as neither.
    EXPECT_EQ(textIn(myCard, "pkResultBuys"), "2");
    EXPECT_EQ(textIn(myCard, "pkResultSells"), "1");
    // A player without trades shows a 0 in both places rather than no label.
    EXPECT_EQ(textIn(rivalCard, "pkResultBuys"), "0");
    EXPECT_EQ(textIn(rivalCard, "pkResultSells"), "0");
}

TEST_F(PkResultPageTest, WithoutARoomItGoesHomeWithoutARequest)
{
    // None, and the empty id a reply may leave.
    ASSERT_NE(openLobby(), nullptr);
    push(QStringLiteral("/pk-result"));
    ASSERT_TRUE(waitUntil([&] { return router().location() == "/home"; }));

    double_.addFault("POST", kCreate, Fault::rawBody(R"({"room_id": "", "room_code": "ABC123", "status": "waiting"})"));
    ASSERT_NE(openLobby(), nullptr);
    QCoro::waitFor(pk().createPrivate(10, 3));
    // The optional holds an empty string here, which differs from holding nothing. A page that
    // merely asked has_value() would go on and request a detail for an empty id.
    ASSERT_EQ(pkState().currentRoomId, QString());
    push(QStringLiteral("/pk-result"));
    ASSERT_TRUE(waitUntil([&] { return router().location() == "/home"; }));
    // The log is read after the replies are in, and it covers both visits to the page.
    ASSERT_TRUE(allRepliesIn());
    for (const auto& request : double_.requests()) {
        EXPECT_FALSE(request.path.endsWith(QStringLiteral("/detail"))) << request.path.toStdString();
    }
}

TEST_F(PkResultPageTest, AFailedOrUnreadableDetailIsToldWithTheWayBack)
{
    // A refusal shows the server's own text. The unreadable reply arrives with status 200, but its
    // ts_code is a number and the players are absent, so the error comes from reading it; its
    // wording is left open and it just must not be empty.
    const struct {
        const char* name;
        QByteArray reply;
        int status;
        bool hasMessage;
    } cases[] = {
        {"refused", "Room not found", 404, true},
        {"unreadable", R"({"room_info": {"ts_code": 5}})", 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openResult(c.reply, c.status), nullptr);
        ASSERT_NE(find(QStringLiteral("pkResultError")), nullptr);
        EXPECT_EQ(find(QStringLiteral("pkResultSpinner")), nullptr);
        if (c.hasMessage) {
            EXPECT_EQ(labelText(QStringLiteral("pkResultError")), "Room not found");
        } else {
            EXPECT_FALSE(labelText(QStringLiteral("pkResultError")).isEmpty());
        }
        // The button, or Enter.
        if (c.hasMessage) {
            ASSERT_TRUE(click(QStringLiteral("pkReturnToArenaButton")));
        } else {
            // Enter has to act as the way back and not as a retry, since the arena is expected
            // next.
            pressKey(Qt::Key_Return);
        }
        ASSERT_TRUE(waitUntil([&] { return router().location() == "/pk"; }));
        // The room is dropped some time after the page has changed, so it gets its own wait.
        // Without it the next case could create its room while the old one is still being left.
        ASSERT_TRUE(waitUntil([&] { return !pkState().currentRoomId.has_value(); }));
        ASSERT_TRUE(allRepliesIn());
    }
}

TEST_F(PkResultPageTest, RetryAfterAFailedDetailShowsTheResult)
{
    ASSERT_NE(openResult("Result store down", 500), nullptr);
    ASSERT_EQ(labelText(QStringLiteral("pkResultError")), "Result store down");
    const ResultJson mine = resultPlayer(myId(), "Trader", 0.1, {"buy"});
    const ResultJson rival = resultPlayer(QStringLiteral("rival-1"), "Amber Crane", -0.05, {});
    // The good reply is in place before the click, because the retry sends its request at once.
    // The room is still the same one; no new page is opened.
    double_.addFault("GET", kResultDetail,
                     Fault::rawBody(QByteArray::fromStdString(resultDetail(myId().toStdString(), mine, rival).dump())));
    ASSERT_TRUE(click(QStringLiteral("pkResultRetry")));
    ASSERT_TRUE(waitUntil([&] { return card("pkResultCards") != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("pkResultError")), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("pkResultTitle")), S::current().victory());
}

TEST_F(PkResultPageTest, ACowardlyExitFromTheBattleIsADefeatWhateverTheScores)
{
    ASSERT_NE(openLobby(), nullptr);
    // Set once the lobby is open and before the match starts, so that the bot joins immediately
    // instead of after the fixture's long delay. The detail here is the double's own, with no
    // reply put in its place.
    double_.state().setBotJoinDelay(0);
    ASSERT_NE(startBattle(), nullptr);

    ASSERT_TRUE(click(QStringLiteral("pkBackButton")));
    ASSERT_TRUE(click(QStringLiteral("pkCowardlyExitButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKResultPage*>(currentPage()) != nullptr; }));
    // The page appears before its detail has arrived, so the cards need a second wait before the
    // title can be read.
    ASSERT_TRUE(waitUntil([&] { return card("pkResultCards") != nullptr; }));
    // The trader, without a trade, led the opponent, who paid a fee to buy.
    EXPECT_LT(battleState().opponentScore, 0.0);
    EXPECT_EQ(labelText(QStringLiteral("pkResultTitle")), S::current().defeat());
    EXPECT_EQ(labelText(QStringLiteral("pkResultSubtitle")), S::current().defeatResult());
}

TEST_F(PkResultPageTest, ReturnStartsTheArenaAfresh)
{
    const ResultJson body = resultDetail(nullptr, resultPlayer(myId(), "Trader", 0.0, {}),
                                         resultPlayer(QStringLiteral("r"), "Rival", 0.0, {}));
    ASSERT_NE(openResult(QByteArray::fromStdString(body.dump())), nullptr);
    ASSERT_TRUE(pkState().currentRoomId.has_value());
    ASSERT_TRUE(click(QStringLiteral("pkReturnToArenaButton")));
    // The route changes within the click and is checked without waiting, whereas the room is
    // cleared later and has to be waited for.
    EXPECT_EQ(router().location(), "/pk");
    ASSERT_TRUE(waitUntil([&] { return !pkState().currentRoomId.has_value(); }));
    // Starting afresh drops the room and leaves no poll running, but the lobby's configuration is
    // there.
    EXPECT_TRUE(pkState().config.has_value());
    EXPECT_FALSE(pk().isPolling());
}

// A result page left by Esc, Alt+Left or the Back key (a mouse's Back)
// rather than Return to Arena keeps the last battle's room: the next battle
// still starts afresh, its opponent at 0 until the rival's first report.
TEST_F(PkResultPageTest, TheNextBattleStartsAfreshHoweverTheResultWasLeft)
{
    enum class Leave { esc, altLeft, backKey };
    const ResultJson body = resultDetail(nullptr, resultPlayer(myId(), "Trader", 0.0, {}),
                                         resultPlayer(QStringLiteral("r"), "Rival", -0.0005, {}));
    // Each pass plays out a finished battle, leaves its result in one way and starts another
    // battle from the lobby. The trace shows the way as a number: 0 for Esc, 1 for Alt+Left, 2 for
    // the Back key.
    for (const Leave leave : {Leave::esc, Leave::altLeft, Leave::backKey}) {
        SCOPED_TRACE(static_cast<int>(leave));
        // The pass before left the delay at 0, so it is set back before a new room is made.
        double_.state().setBotJoinDelay(60000);
        ASSERT_NE(openResult(QByteArray::fromStdString(body.dump())), nullptr);
        // The last battle's final report.
        double_.addFault("POST", kPk + QStringLiteral("/room/*/sync"),
                         Fault::rawBody(R"({"status": "finished", "opponent_score": -0.0005, "time_left": 0})"));
        // Sends a report directly, so that the battle state takes over the opponent's score from
        // the reply. This -0.0005 is the stale value that must not show up in the next battle.
        ASSERT_TRUE(QCoro::waitFor(battle().syncProgress(QStringLiteral("2023-05-09"), true, 0.0, 10.0)));
        ASSERT_DOUBLE_EQ(battleState().opponentScore, -0.0005);
        switch (leave) {
        case Leave::esc: pressKey(Qt::Key_Escape); break;
        case Leave::altLeft: pressKey(Qt::Key_Left, Qt::AltModifier); break;
        case Leave::backKey: pressKey(Qt::Key_Back); break;
        }
        ASSERT_TRUE(waitUntil([&] { return router().location() == "/pk"; })) << router().location().toStdString();
        // The precondition of the test: these ways out leave the old room in the state, unlike the
        // return button, so clearing must happen when the next battle starts.
        ASSERT_TRUE(pkState().currentRoomId.has_value());

        // The next battle's reports wait at the double.
        double_.addFault("POST", kPk + QStringLiteral("/room/*/sync"), Fault::held(), -1);
        double_.state().setBotJoinDelay(0);
        ASSERT_NE(startBattle(), nullptr);
        // With the sync replies held back, no report can have set this 0; it has to come from the
        // reset at the start of the battle.
        EXPECT_DOUBLE_EQ(battleState().opponentScore, 0.0);
        // The duration is in minutes and the time left in seconds: a duration of 10 would give
        // 600.
        EXPECT_EQ(battleState().timeLeft, PKLobbyPage::kDefaultDuration * 60);
        EXPECT_EQ(labelText(QStringLiteral("pkOpponentRate")), "0.00%  " + S::current().opponent());
        // The faults go first, so that a report sent from now on is not held as well; then the
        // waiting replies are let go before the match is cancelled.
        double_.clearFaults();
        (void)double_.releaseHeld();
        QCoro::waitFor(pk().cancelMatch());
        // The battle and the room left open end at the double.
        double_.state().advanceClock(PKWaitingRoomPage::kDefaultDismissSeconds + 1);
    }
}

} // namespace
} // namespace veldrun
