/*
 * Checks the battle arena of the service double: public matches, private rooms, how a battle ends
 * and who wins it. Two signed-in probes act as the players, `probe` as the trader and `rival` as
 * the other account, and talk to the same server. A room goes from waiting to racing once a second
 * player or the simulated opponent joins, and then to finished, or to dissolved if it never
 * started. Tests steer the timing through the server's state, by setting the opponent's delay and
 * moving the clock forward, instead of really waiting.
 */
#include "testing/service_double/tests/support/double_fixture.h"
#include "testing/test_main/wait_until.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace service_double::test_support {
namespace {

const QString kPk = QStringLiteral("/api/v1/pk");

// The numbers go out as JSON integers, which the service insists on: a stake sent as text is
// refused with 422.
Json stake(qint64 bet, qint64 duration)
{
    Json body = Json::object();
    body["bet_amount"] = bet;
    body["duration"] = duration;
    return body;
}

// The report a player sends during a battle. `date` is "yyyy-MM-dd" and `profit` is a fraction, so
// 0.012 appears as 1.2 percent in the history. `finished` ends the sender's own part, and the date
// sent with it decides whether that counts as leaving early.
Json progress(const char* date, double profit, bool finished)
{
    Json body = Json::object();
    body["current_date"] = date;
    body["current_profit"] = profit;
    body["current_price"] = 10.5;
    body["is_finished"] = finished;
    return body;
}

class PkTest : public DoubleTest {
protected:
    // The base comes first, as it provides the server whose address the rival's probe needs. The
    // two probes keep separate sign-ins, so a request counts as the trader's or the rival's by the
    // probe that sends it.
    void SetUp() override
    {
        DoubleTest::SetUp();
        rival = std::make_unique<HttpProbe>(server.baseUrl());
        rival->signIn(ServiceState::rivalEmail(), ServiceState::seedPassword());
        signInTrader();
    }

    static QString id(const Json& room) { return QString::fromStdString(room["room_id"]); }

    // The answer depends on who asks: `my_session_id` is the asker's own session. Asking also
    // brings the room up to date, so tests call this after changing the delay or the clock.
    Json check(HttpProbe& who, const QString& room)
    {
        return who.get(kPk + QStringLiteral("/room/%1/check").arg(room)).json();
    }

    // Expects success, so a test of a refused report has to post it directly instead.
    Json sync(HttpProbe& who, const QString& room, const Json& body)
    {
        const ProbeReply reply = who.postJson(kPk + QStringLiteral("/room/%1/sync").arg(room), body);
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        return reply.json();
    }

    // The first and the last day of `who`'s battle session in `room`, "yyyy-MM-dd".
    std::pair<std::string, std::string> battleDays(HttpProbe& who, const QString& room)
    {
        const Json mine = check(who, room)["my_session_id"];
        const Json data = who.get(QStringLiteral("/api/v1/training/detail"),
                                  {{QStringLiteral("session_id"), QString::fromStdString(mine.get<std::string>())}})
                              .json()["train_data"];
        const auto dashed = [](const std::string& d) {
            return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
        };
        return {dashed(data["train_start_date"]), dashed(data["data"].back()["trade_date"])};
    }

    std::unique_ptr<HttpProbe> rival;
};

TEST_F(PkTest, ConfigurationOffersStakesAndDurations)
{
    const Json config = probe->get(kPk + QStringLiteral("/config")).json();
    EXPECT_TRUE(config["is_enabled"].get<bool>());
    // The stakes and durations the other tests play with come from these lists, and the refusals
    // use values outside them.
    EXPECT_EQ(config["allowed_bets"], Json::array({10, 50, 100, 500}));
    EXPECT_EQ(config["allowed_durations"], Json::array({3, 5, 10}));
    EXPECT_TRUE(config["tax_rate"].is_number_float());
    EXPECT_EQ(config["dismiss_wait_seconds"], 300);
}

TEST_F(PkTest, PublicMatchAgainstTheSimulatedOpponent)
{
    // Even without a delay the match request itself answers "waiting"; the opponent is found in
    // the room at the next check.
    server.state().setBotJoinDelay(0);
    const Json waiting = probe->postJson(kPk + QStringLiteral("/match"), stake(50, 3)).json();
    EXPECT_EQ(waiting["status"], "waiting");
    EXPECT_TRUE(waiting["my_session_id"].is_null());
    EXPECT_TRUE(waiting["room_code"].is_null());

    const Json racing = check(*probe, id(waiting));
    ASSERT_EQ(racing["status"], "racing");
    const std::string mine = racing["my_session_id"];
    // The player who opened the room is player 1.
    EXPECT_EQ(racing["p1_session_id"], mine);
    const Json session = probe->get(QStringLiteral("/api/v1/training/detail"),
                                    {{QStringLiteral("session_id"), QString::fromStdString(mine)}}).json();
    EXPECT_EQ(session["session"]["train_type"], "pk_battle");
    EXPECT_EQ(session["session"]["ts_code"], racing["ts_code"]);

    const std::string start = session["train_data"]["train_start_date"];
    const std::string day = start.substr(0, 4) + "-" + start.substr(4, 2) + "-" + start.substr(6, 2);
    const Json going = sync(*probe, id(waiting), progress(day.c_str(), 0.012, false));
    EXPECT_EQ(going["status"], "racing");
    EXPECT_TRUE(going["opponent_score"].is_number());
    // Three minutes are 180 seconds. The lower bound allows almost ten seconds for the requests
    // made since the battle began.
    EXPECT_LE(going["time_left"].get<int>(), 180);
    EXPECT_GT(going["time_left"].get<int>(), 170);

    // Against the simulated opponent the battle is over as soon as the player finishes; in a
    // private room it would go on until the rival finishes too.
    const Json done = sync(*probe, id(waiting), progress(day.c_str(), 0.012, true));
    EXPECT_EQ(done["status"], "finished");
    EXPECT_EQ(done["time_left"], 0);

    const Json detail = probe->get(kPk + QStringLiteral("/room/%1/detail").arg(id(waiting))).json();
    EXPECT_TRUE(detail["room_info"]["is_bot_match"].get<bool>());
    EXPECT_EQ(detail["room_info"]["start_date"], day);
    EXPECT_DOUBLE_EQ(detail["player1"]["score"].get<double>(), 0.012);
    EXPECT_FALSE(detail["player2"]["trades"].empty());
    EXPECT_EQ(detail["player2"]["trades"][0]["trade_type"], "buy");

    const Json history = probe->get(kPk + QStringLiteral("/history"),
                                    {{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("size"), QStringLiteral("10")}})
                             .json();
    EXPECT_EQ(history["total"], 4);  // three seeded battles and this one
    // The newest battle comes first in the history.
    EXPECT_EQ(history["data"][0]["room_id"], id(waiting).toStdString());
    EXPECT_DOUBLE_EQ(history["data"][0]["user_score"].get<double>(), 1.2);  // percent
    EXPECT_EQ(probe->get(kPk + QStringLiteral("/rankings/me")).json()["match_count"], 4);
}

TEST_F(PkTest, PrivateRoomBetweenTwoPlayers)
{
    const Json created = probe->postJson(kPk + QStringLiteral("/private/create"), stake(100, 5)).json();
    const QString code = QString::fromStdString(created["room_code"]);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(code).hasMatch());
    EXPECT_EQ(created["status"], "waiting");
    EXPECT_EQ(probe->get(kPk + QStringLiteral("/private/my-active")).json()["room_code"], code.toStdString());
    EXPECT_TRUE(rival->get(kPk + QStringLiteral("/private/my-active")).json().is_null());
    // An account may have one open private room at a time, so the tests that create rooms in a
    // loop must bring each battle to its end first.
    EXPECT_EQ(probe->postJson(kPk + QStringLiteral("/private/create"), stake(100, 5)).detail(),
              "You already have an open room");
    EXPECT_EQ(probe->post(kPk + QStringLiteral("/private/join/") + code).detail(), "You cannot join your own room");

    const Json joined = rival->post(kPk + QStringLiteral("/private/join/") + code).json();
    EXPECT_EQ(joined["status"], "racing");
    // The same field names a different session for each player: the joiner sees the second session
    // here, the maker the first one below.
    EXPECT_EQ(joined["my_session_id"], joined["p2_session_id"]);
    const Json mine = check(*probe, id(created));
    EXPECT_EQ(mine["status"], "racing");
    EXPECT_EQ(mine["my_session_id"], mine["p1_session_id"]);
    // Active while its battle runs, for both players.
    for (auto* player : {probe.get(), rival.get()}) {
        const Json active = player->get(kPk + QStringLiteral("/private/my-active")).json();
        EXPECT_EQ(active["room_id"], id(created).toStdString());
        EXPECT_EQ(active["status"], "racing");
        EXPECT_EQ(active["my_session_id"], player == probe.get() ? mine["p1_session_id"] : joined["p2_session_id"]);
    }
    EXPECT_EQ(mine["p2_id"], server.state().userId(ServiceState::rivalEmail())->toStdString());

    // The first to finish (on the last candle) waits for the other.
    const std::string lastDay = battleDays(*probe, id(created)).second;
    EXPECT_EQ(sync(*probe, id(created), progress(lastDay.c_str(), 0.05, true))["status"], "racing");
    const Json last = sync(*rival, id(created), progress(lastDay.c_str(), -0.02, true));
    EXPECT_EQ(last["status"], "finished");
    EXPECT_DOUBLE_EQ(last["opponent_score"].get<double>(), 0.05);
    // A finish repeated after the battle has ended is still answered normally, with the final
    // status, rather than refused.
    EXPECT_EQ(sync(*probe, id(created), progress(lastDay.c_str(), 0.05, true))["status"], "finished");
    EXPECT_TRUE(probe->get(kPk + QStringLiteral("/private/my-active")).json().is_null());

    const Json detail = rival->get(kPk + QStringLiteral("/room/%1/detail").arg(id(created))).json();
    // Both finished on the last candle, so the scores decide: 0.05 beats -0.02 and the maker wins.
    EXPECT_EQ(detail["room_info"]["winner_id"], mine["p1_id"]);
    EXPECT_FALSE(detail["room_info"]["is_bot_match"].get<bool>());
    EXPECT_EQ(rival->get(kPk + QStringLiteral("/history")).json()["data"][0]["result"], "loss");
    EXPECT_EQ(rival->post(kPk + QStringLiteral("/private/join/") + code).detail(), "The room is no longer open");
}

// Joins through the server's state, without a request from the rival. The refused attempts must
// leave the room open, since the valid join after them still has to succeed; once it has, the same
// join fails.
TEST_F(PkTest, AnAccountJoinsAPrivateRoomDirectly)
{
    const Json created = probe->postJson(kPk + QStringLiteral("/private/create"), stake(10, 3)).json();
    const QString code = QString::fromStdString(created["room_code"]);
    EXPECT_FALSE(server.state().joinPrivateRoom(ServiceState::traderEmail(), code));  // one's own room
    EXPECT_FALSE(server.state().joinPrivateRoom(QStringLiteral("nobody@example.invalid"), code));
    EXPECT_FALSE(server.state().joinPrivateRoom(ServiceState::rivalEmail(), QStringLiteral("000000")));
    ASSERT_TRUE(server.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
    const Json mine = check(*probe, id(created));
    EXPECT_EQ(mine["status"], "racing");
    EXPECT_EQ(mine["p2_id"], server.state().userId(ServiceState::rivalEmail())->toStdString());
    EXPECT_FALSE(server.state().joinPrivateRoom(ServiceState::rivalEmail(), code));  // no longer open
}

TEST_F(PkTest, PublicMatchPairsTwoWaitingPlayers)
{
    // A long delay keeps the simulated opponent away, so the room is still waiting when the rival
    // asks for the same stake and duration.
    server.state().setBotJoinDelay(60000);
    const Json first = probe->postJson(kPk + QStringLiteral("/match"), stake(10, 3)).json();
    EXPECT_EQ(check(*probe, id(first))["status"], "waiting");
    const Json second = rival->postJson(kPk + QStringLiteral("/match"), stake(10, 3)).json();
    EXPECT_EQ(second["room_id"], first["room_id"]);
    EXPECT_EQ(second["status"], "racing");
    EXPECT_FALSE(second["my_session_id"].is_null());

    // The same through the double's state, as the rival's request would.
    const Json third = probe->postJson(kPk + QStringLiteral("/match"), stake(10, 3)).json();
    ASSERT_NE(third["room_id"], first["room_id"]);
    // Returns the id of the room that was joined, or nothing for an unknown account, as the last
    // line checks.
    EXPECT_EQ(server.state().matchPublic(ServiceState::rivalEmail(), 10, 3), id(third));
    const auto paired = server.state().room(id(third));
    ASSERT_TRUE(paired.has_value());
    EXPECT_EQ(paired->status, QStringLiteral("racing"));
    EXPECT_EQ(paired->player2Id, server.state().userId(ServiceState::rivalEmail()));
    EXPECT_FALSE(server.state().matchPublic(QStringLiteral("nobody@example.invalid"), 10, 3).has_value());
}

// An exit handled late is carried out only when the test releases it: a
// match asked for meanwhile still finds the search, which the exit then ends.
TEST_F(PkTest, AnExitHandledLateIsCarriedOutAfterALaterRequest)
{
    server.state().setBotJoinDelay(60000);
    const QString token = signInTrader();
    const Json searching = probe->postJson(kPk + QStringLiteral("/match"), stake(10, 3)).json();
    const QString exit = kPk + QStringLiteral("/room/exit/") + id(searching);
    server.addFault("POST", exit, Fault::handledLate());
    // The probe returns a finished reply, so it can't be used for a request that stays unanswered
    // until the release. The manager is declared before the reply so that it is destroyed after
    // it.
    QNetworkAccessManager manager;
    QNetworkRequest request(server.baseUrl().resolved(QUrl(exit)));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const std::unique_ptr<QNetworkReply> exiting(manager.post(request, QByteArray()));
    ASSERT_TRUE(server.waitForRequests(exit));
    // The request has arrived but has had no effect: the room is still waiting, unlike under a
    // latency, where the handler runs at once and just the reply is late.
    EXPECT_EQ(server.heldReplies(), 1);
    EXPECT_EQ(server.state().room(id(searching))->status, QStringLiteral("waiting"));

    // An account that is already searching gets its own waiting room back instead of a second one.
    const Json again = probe->postJson(kPk + QStringLiteral("/match"), stake(10, 3)).json();
    EXPECT_EQ(again["room_id"], searching["room_id"]);
    EXPECT_EQ(again["status"], "waiting");
    EXPECT_FALSE(exiting->isFinished());

    // The exit now runs against the state as it is at this moment, and so dissolves the room that
    // the later request was just told about.
    ASSERT_TRUE(server.releaseHeld());
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return exiting->isFinished(); }, 5000));
    EXPECT_EQ(exiting->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(server.state().room(id(searching))->status, QStringLiteral("dissolved"));
    EXPECT_EQ(server.heldReplies(), 0);
}

TEST_F(PkTest, RoomsDissolveByHandAndByAge)
{
    const Json created = probe->postJson(kPk + QStringLiteral("/private/create"), stake(10, 3)).json();
    // The rival has no part in this room and may not dissolve it; the maker may.
    EXPECT_EQ(rival->post(kPk + QStringLiteral("/room/dissolve/") + id(created)).status, 403);
    EXPECT_EQ(probe->post(kPk + QStringLiteral("/room/dissolve/") + id(created)).json()["message"], "Room dissolved");
    EXPECT_EQ(check(*probe, id(created))["status"], "dissolved");
    EXPECT_EQ(rival->post(kPk + QStringLiteral("/private/join/") + QString::fromStdString(created["room_code"])).status,
              404);

    const Json aging = probe->postJson(kPk + QStringLiteral("/private/create"), stake(10, 3)).json();
    // One second more than the 300 that the configuration gives as `dismiss_wait_seconds`. The
    // next check finds the room dissolved, and the maker has no active room left.
    server.state().advanceClock(301);
    EXPECT_EQ(check(*probe, id(aging))["status"], "dissolved");
    EXPECT_TRUE(probe->get(kPk + QStringLiteral("/private/my-active")).json().is_null());

    // Leaving a waiting public match dissolves it.
    server.state().setBotJoinDelay(60000);
    const Json searching = probe->postJson(kPk + QStringLiteral("/match"), stake(10, 3)).json();
    EXPECT_EQ(probe->post(kPk + QStringLiteral("/room/exit/") + id(searching)).status, 200);
    EXPECT_EQ(server.state().room(id(searching))->status, QStringLiteral("dissolved"));
}

TEST_F(PkTest, TimeUpEndsTheBattle)
{
    server.state().setBotJoinDelay(0);
    const Json room = probe->postJson(kPk + QStringLiteral("/match"), stake(10, 3)).json();
    EXPECT_EQ(check(*probe, id(room))["status"], "racing");
    // The battle lasts 3 minutes, or 180 seconds, so this is one second past its end. Neither
    // player reports a finish: the check alone must show the battle as over.
    server.state().advanceClock(181);
    EXPECT_EQ(check(*probe, id(room))["status"], "finished");
}

// A player who finishes while candles and time remain has left the battle:
// the loser, whatever the scores. Finishing on the last candle or at the
// end of the time is judged by the scores.
TEST_F(PkTest, LeavingEarlyLosesWhateverTheScores)
{
    // The ways a player's part can end: a finish reported on the first day, a call to exit, a
    // finish reported on the last day, and a finish on the first day when the time is nearly up.
    enum class Finish { early, exit, lastCandle, timeUp };
    struct Case {
        const char* name;
        bool privateRoom;
        Finish trader;
        // The rival's finish in a private room, after the trader's.
        Finish rival;
        // The trader opens each room and is player 1, so false means that player 2 won.
        bool traderWins;
    };
    // In the public cases the rival's column is not used, as the simulated opponent needs no
    // finish. When both leave a private room early, the order decides: the trader leaves first and
    // loses.
    const Case cases[] = {
        {"a public match left early", false, Finish::early, Finish::lastCandle, false},
        {"a public match left through exit", false, Finish::exit, Finish::lastCandle, false},
        {"a public match finished on the last candle", false, Finish::lastCandle, Finish::lastCandle, true},
        {"a public match finished at time-up", false, Finish::timeUp, Finish::lastCandle, true},
        {"a private room left early", true, Finish::early, Finish::lastCandle, false},
        {"a private room left through exit", true, Finish::exit, Finish::lastCandle, false},
        {"a private room left early by both: the first loses", true, Finish::early, Finish::early, false},
        {"a private room finished on the last candle", true, Finish::lastCandle, Finish::lastCandle, true},
    };
    // The same two accounts play all the cases on one server, so each battle must be finished
    // before the next room is opened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString room;
        if (c.privateRoom) {
            const Json created = probe->postJson(kPk + QStringLiteral("/private/create"), stake(10, 3)).json();
            room = id(created);
            ASSERT_EQ(rival
                          ->post(kPk + QStringLiteral("/private/join/") +
                                 QString::fromStdString(created["room_code"].get<std::string>()))
                          .status,
                      200);
        } else {
            server.state().setBotJoinDelay(0);
            room = id(probe->postJson(kPk + QStringLiteral("/match"), stake(10, 3)).json());
        }
        const Json racing = check(*probe, room);
        ASSERT_EQ(racing["status"], "racing");
        // Read before anyone finishes. The lambda below captures these structured bindings, which
        // needs C++20.
        const auto [firstDay, lastDay] = battleDays(*probe, room);
        // The trader leads by far.
        sync(*probe, room, progress(firstDay.c_str(), 5.0, false));
        // Ends one player's part in the given way. The profit goes into the report, so it has no
        // effect for an exit.
        const auto finish = [&](HttpProbe& who, Finish how, double profit) {
            switch (how) {
            case Finish::early:
                sync(who, room, progress(firstDay.c_str(), profit, true));
                break;
            case Finish::exit:
                EXPECT_EQ(who.post(kPk + QStringLiteral("/room/exit/") + room).status, 200);
                break;
            case Finish::lastCandle:
                sync(who, room, progress(lastDay.c_str(), profit, true));
                break;
            case Finish::timeUp:
                // The client's clock may run a few seconds ahead of the room's.
                server.state().advanceClock(3 * 60 - 3);
                sync(who, room, progress(firstDay.c_str(), profit, true));
                break;
            }
        };
        finish(*probe, c.trader, 5.0);
        // A private battle goes on after the trader's part has ended, even by an exit, and is
        // settled when the rival ends too. A public one is already settled here.
        if (c.privateRoom) {
            EXPECT_EQ(check(*probe, room)["status"], "racing");
            finish(*rival, c.rival, -0.5);
        }
        EXPECT_EQ(check(*probe, room)["status"], "finished");
        const Json detail = probe->get(kPk + QStringLiteral("/room/%1/detail").arg(room)).json();
        EXPECT_EQ(detail["room_info"]["winner_id"], c.traderWins ? racing["p1_id"] : racing["p2_id"]);
        // Finds the room by its id, since the history also holds seeded battles and those of
        // earlier cases. If the room is absent, "none" matches neither "win" nor "loss" and the
        // check fails.
        const auto result = [&](HttpProbe& who) {
            const Json page = who.get(kPk + QStringLiteral("/history"),
                                      {{QStringLiteral("page"), QStringLiteral("1")},
                                       {QStringLiteral("size"), QStringLiteral("100")}})
                                  .json();
            for (const Json& entry : page["data"]) {
                if (entry["room_id"] == room.toStdString()) {
                    return entry["result"].get<std::string>();
                }
            }
            return std::string("none");
        };
        EXPECT_EQ(result(*probe), c.traderWins ? "win" : "loss");
        if (c.privateRoom) {
            EXPECT_EQ(result(*rival), c.traderWins ? "loss" : "win");
        }
    }
}

// A player whose own part of a private battle ended (an exit, a finish
// before the end, or the last candle) holds no active room any more, while
// the rival plays on in it: only the rival's open room is that battle.
TEST_F(PkTest, APlayerWhosePartEndedHoldsNoActiveRoom)
{
    // An exit and an early finish both leave the battle, while the last candle completes it. The
    // active room must be gone in all three cases.
    enum class End { exit, early, lastCandle };
    struct Case {
        const char* name;
        End end;
        // The room's maker ends first, else the friend who joined.
        bool makerEnds;
    };
    const Case cases[] = {
        {"the maker's exit", End::exit, true},
        {"the friend's exit", End::exit, false},
        {"the maker's early finish", End::early, true},
        {"the maker's finish on the last candle", End::lastCandle, true},
        {"the friend's finish on the last candle", End::lastCandle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json created = probe->postJson(kPk + QStringLiteral("/private/create"), stake(10, 3)).json();
        const QString room = id(created);
        ASSERT_EQ(rival->post(kPk + QStringLiteral("/private/join/") +
                              QString::fromStdString(created["room_code"].get<std::string>()))
                      .status,
                  200);
        // From here on the case is told by role, so the same checks serve whether the maker or the
        // friend ends first.
        HttpProbe& ender = c.makerEnds ? *probe : *rival;
        HttpProbe& other = c.makerEnds ? *rival : *probe;
        const auto [firstDay, lastDay] = battleDays(ender, room);
        switch (c.end) {
        case End::exit: EXPECT_EQ(ender.post(kPk + QStringLiteral("/room/exit/") + room).status, 200); break;
        case End::early: sync(ender, room, progress(firstDay.c_str(), 0.01, true)); break;
        case End::lastCandle: sync(ender, room, progress(lastDay.c_str(), 0.01, true)); break;
        }
        // The room itself is still racing, so the missing active room below comes from the
        // player's own part having ended, not from the battle being over.
        ASSERT_EQ(check(ender, room)["status"], "racing");
        EXPECT_TRUE(ender.get(kPk + QStringLiteral("/private/my-active")).json().is_null());
        const Json others = other.get(kPk + QStringLiteral("/private/my-active")).json();
        EXPECT_EQ(others["room_id"], room.toStdString());
        EXPECT_EQ(others["status"], "racing");
        // The rival ends too: the battle is over for both.
        EXPECT_EQ(other.post(kPk + QStringLiteral("/room/exit/") + room).status, 200);
        EXPECT_EQ(check(ender, room)["status"], "finished");
        EXPECT_TRUE(other.get(kPk + QStringLiteral("/private/my-active")).json().is_null());
    }
}

// Each player's battle session is told as the service holds it: the day its
// own steps reached, the account its own trades left; the other player's
// steps and reports, or a public match's simulated rival, move neither.
TEST_F(PkTest, EachPlayersBattleSessionHoldsTheDayItsStepsReached)
{
    const Json created = probe->postJson(kPk + QStringLiteral("/private/create"), stake(10, 5)).json();
    const QString room = id(created);
    ASSERT_EQ(rival->post(kPk + QStringLiteral("/private/join/") +
                          QString::fromStdString(created["room_code"].get<std::string>()))
                  .status,
              200);
    // The trader now has two battles running at once, the private one and this public match, so
    // steps in one must not show up in the other.
    server.state().setBotJoinDelay(0);
    const Json search = probe->postJson(kPk + QStringLiteral("/match"), stake(50, 3)).json();
    ASSERT_EQ(check(*probe, id(search))["status"], "racing");

    // `who` points to a probe owned by the fixture. `steps` is how many days the player moves on,
    // and `bought` is the number of shares bought on the start day, with 0 for no trade.
    struct Player {
        const char* name;
        HttpProbe* who;
        QString room;
        int steps;
        qint64 bought;
    };
    // The steps and purchases all differ, so a session that took over another player's day or
    // holdings would show a wrong value.
    const Player players[] = {
        {"the maker", probe.get(), room, 5, 200},
        {"the friend who joined", rival.get(), room, 2, 0},
        {"a public match's player", probe.get(), id(search), 3, 100},
    };
    for (const Player& p : players) {
        SCOPED_TRACE(p.name);
        const QString session = QString::fromStdString(check(*p.who, p.room)["my_session_id"].get<std::string>());
        // Asks the service anew at each call, so the state before the steps can be compared with
        // the state after them.
        const auto detail = [&] {
            return p.who->get(QStringLiteral("/api/v1/training/detail"), {{QStringLiteral("session_id"), session}})
                .json();
        };
        const Json start = detail();
        const Json& rows = start["train_data"]["data"];
        // The rows start with `pre_days` days of history, so this is the index of the first day
        // that is played.
        const auto startIndex = start["train_data"]["pre_days"].get<std::size_t>();
        const auto dayOf = [&](std::size_t i) {
            const std::string d = rows[i]["trade_date"];
            return QString::fromStdString(d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2));
        };
        // Before any step, the start day (the other players have played).
        EXPECT_EQ(start["session"]["current_history_date"], dayOf(startIndex).toStdString() + "T00:00:00");
        // Trades at the close of the given day. Seventeen significant digits carry a double
        // through text without loss, so the service receives exactly the price it sent. The action
        // "next" moves the session to the given day and trades nothing.
        const auto trade = [&](const char* action, std::size_t day, qint64 amount) {
            const ProbeReply reply = p.who->post(
                QStringLiteral("/api/v1/training/trade"),
                {{QStringLiteral("session_id"), session},
                 {QStringLiteral("action"), QString::fromLatin1(action)},
                 {QStringLiteral("price"), QString::number(rows[day]["close"].get<double>(), 'g', 17)},
                 {QStringLiteral("amount"), QString::number(amount)},
                 {QStringLiteral("trade_date"), dayOf(day)}});
            EXPECT_EQ(reply.status, 200) << reply.body.constData();
        };
        if (p.bought > 0) {
            trade("buy", startIndex, p.bought);
        }
        // Steps one day at a time: with 5 steps the maker ends at `startIndex + 5`, which is
        // `reached` below.
        for (int i = 1; i <= p.steps; ++i) {
            trade("next", startIndex + static_cast<std::size_t>(i), 0);
        }
        const std::size_t reached = startIndex + static_cast<std::size_t>(p.steps);
        // The room is told a later day than the steps reached: only the steps count.
        sync(*p.who, p.room, progress(dayOf(reached + 1).toStdString().c_str(), 0.01, false));
        const Json now = detail();
        EXPECT_EQ(now["session"]["current_history_date"], dayOf(reached).toStdString() + "T00:00:00");
        EXPECT_EQ(now["session"]["holding_shares"], p.bought);
        // Steps leave no log entry; the single purchase, where there was one, is the sole entry.
        EXPECT_EQ(now["logs"].size(), p.bought > 0 ? 1U : 0U);
    }
}

TEST_F(PkTest, Refusals)
{
    struct Case {
        const char* name;
        Json body;
        int status;
    };
    // A number of the right type that is not on offer is 400, while a wrong type is 422.
    for (const Case& c : {Case{"stake not offered", stake(7, 3), 400}, Case{"duration not offered", stake(10, 4), 400},
                          Case{"stake as text", Json::parse(R"({"bet_amount": "10", "duration": 3})"), 422}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probe->postJson(kPk + QStringLiteral("/match"), c.body).status, c.status);
    }
    // Closed just for this one request; the arena has to be open again for the match below.
    server.state().setPkEnabled(false);
    EXPECT_EQ(probe->postJson(kPk + QStringLiteral("/match"), stake(10, 3)).detail(), "The arena is closed");
    server.state().setPkEnabled(true);

    // Keeps the simulated opponent out, so the report meets a room that is still waiting and is
    // refused.
    server.state().setBotJoinDelay(60000);
    const Json waiting = probe->postJson(kPk + QStringLiteral("/match"), stake(10, 3)).json();
    EXPECT_EQ(probe->postJson(kPk + QStringLiteral("/room/%1/sync").arg(id(waiting)), progress("2020-01-06", 0, false))
                  .detail(),
              "The battle is not running");
    // Someone else's room is 403, while a room that doesn't exist is 404.
    EXPECT_EQ(rival->get(kPk + QStringLiteral("/room/%1/check").arg(id(waiting))).status, 403);
    EXPECT_EQ(probe->get(kPk + QStringLiteral("/room/nope/check")).status, 404);
}

TEST_F(PkTest, RankingsAreOrderedByScore)
{
    const Json rows = probe->get(kPk + QStringLiteral("/rankings"), {{QStringLiteral("limit"), QStringLiteral("100")}}).json();
    ASSERT_GE(rows.size(), 10u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Ranks count from 1 without gaps, so players with equal scores still get different ranks.
        EXPECT_EQ(rows[i]["rank"], i + 1);
        if (i > 0) {
            EXPECT_LE(rows[i]["rank_score"].get<double>(), rows[i - 1]["rank_score"].get<double>());
        }
    }
    EXPECT_EQ(probe->get(kPk + QStringLiteral("/rankings"), {{QStringLiteral("limit"), QStringLiteral("3")}}).json().size(), 3u);
    const Json me = probe->get(kPk + QStringLiteral("/rankings/me")).json();
    EXPECT_EQ(me["user_id"], server.state().userId(ServiceState::traderEmail())->toStdString());
    // The three seeded battles; this test plays none of its own.
    EXPECT_EQ(me["match_count"], 3);
}

}  // namespace
}  // namespace service_double::test_support
