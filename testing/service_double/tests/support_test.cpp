/*
 * Checks support tickets and the watchlist over HTTP as a signed-in user, going to the server's
 * state directly only for an admin's reply. The tests count on the seeded data, two tickets and
 * three watchlist entries for the trader. Steps within a test build on each other: a ticket is
 * created, answered and closed in that order, and a stock is added before it is removed.
 */
#include "testing/service_double/tests/support/double_fixture.h"

namespace service_double::test_support {
namespace {

const QString kTickets = QStringLiteral("/api/v1/tickets");
const QString kWatchlist = QStringLiteral("/api/v1/watchlist");

class SupportTest : public DoubleTest {
protected:
    // The base SetUp() comes first because it starts the server and creates the probe that
    // signInTrader() uses.
    void SetUp() override
    {
        DoubleTest::SetUp();
        signInTrader();
    }

    // Asks for the first page of ten. The answer depends on whose token the probe holds at the
    // time of the call, so it changes after another sign-in.
    Json myTickets()
    {
        return probe->get(kTickets + QStringLiteral("/my-tickets"),
                          {{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("size"), QStringLiteral("10")}})
            .json();
    }
};

TEST_F(SupportTest, TicketLifecycle)
{
    const Json seeded = myTickets();
    EXPECT_EQ(seeded["total"], 2);
    EXPECT_FALSE(seeded["items"][0].contains("replies"));  // the list leaves the conversation out

    Json body = Json::object();
    body["title"] = "Cannot see the radar";
    body["content"] = "The radar stays empty.";
    body["category"] = "bug";
    const ProbeReply created = probe->postJson(kTickets + QStringLiteral("/create"), body);
    ASSERT_EQ(created.status, 200) << created.body.constData();
    const QString id = QString::fromStdString(created.json()["id"]);
    EXPECT_EQ(created.json()["status"], "open");
    // The new ticket must come first in the list, ahead of the two seeded ones.
    EXPECT_EQ(myTickets()["items"][0]["id"], id.toStdString());

    // The reply text travels in the query, with characters that need escaping.
    const QString text = QStringLiteral("a & b = c + d?");
    ASSERT_EQ(probe->post(kTickets + QStringLiteral("/%1/reply").arg(id), {{QStringLiteral("content"), text}}).status, 200);
    // The probe holds only the trader's token, so the admin's answer is put in through the state.
    // It comes after the trader's reply, and the checks below rely on that order.
    server.state().addAdminReply(id, QStringLiteral("We are on it."));
    const Json detail = probe->get(kTickets + QStringLiteral("/") + id).json();
    ASSERT_EQ(detail["replies"].size(), 2u);
    EXPECT_EQ(detail["replies"][0]["content"], text.toStdString());
    EXPECT_FALSE(detail["replies"][0]["is_admin"].get<bool>());
    EXPECT_TRUE(detail["replies"][1]["is_admin"].get<bool>());
    // The status was "open" after creation and has changed by the time both replies are in.
    EXPECT_EQ(detail["status"], "pending");
    EXPECT_TRUE(detail["updated_at"].is_string());

    ASSERT_EQ(probe->post(kTickets + QStringLiteral("/%1/close").arg(id)).status, 200);
    // A repeated close is refused, and so is a reply after closing. Comparing detail() is enough
    // to show the refusal, since it is empty unless the reply carries an error text.
    EXPECT_EQ(probe->post(kTickets + QStringLiteral("/%1/close").arg(id)).detail(), "Ticket is already closed");
    EXPECT_EQ(probe->post(kTickets + QStringLiteral("/%1/reply").arg(id), {{QStringLiteral("content"), QStringLiteral("x")}})
                  .detail(),
              "Ticket is closed");
}

TEST_F(SupportTest, TicketRefusals)
{
    Json body = Json::object();
    body["title"] = "t";
    body["content"] = "c";
    // Categories are case-sensitive: "bug" is accepted in the test above, "Bug" is not.
    body["category"] = "Bug";
    const ProbeReply badCategory = probe->postJson(kTickets + QStringLiteral("/create"), body);
    EXPECT_EQ(badCategory.status, 422);
    // Here "detail" is a list of errors, and "loc" gives the path to the bad field. It is read
    // through json() because detail() would return an empty string.
    EXPECT_EQ(badCategory.json()["detail"][0]["loc"], Json::array({"body", "category"}));
    EXPECT_EQ(probe->get(kTickets + QStringLiteral("/unknown")).status, 404);

    // Someone else's ticket is not found either.
    const std::string seeded = myTickets()["items"][0]["id"];
    // The id had to be read before this sign-in, which replaces the trader's token; from here on
    // myTickets() lists the rival's tickets.
    probe->signIn(ServiceState::rivalEmail(), ServiceState::seedPassword());
    EXPECT_EQ(probe->get(kTickets + QStringLiteral("/") + QString::fromStdString(seeded)).status, 404);
    EXPECT_EQ(myTickets()["total"], 0);
}

TEST_F(SupportTest, WatchlistAddAndRemove)
{
    const Json seeded = probe->get(kWatchlist + QStringLiteral("/list")).json();
    ASSERT_EQ(seeded.size(), 3u);
    EXPECT_EQ(seeded[0]["ts_code"], "688111.VX");  // newest addition first
    for (const Json& entry : seeded) {
        // The parser keeps whole numbers and floats apart, so a price must be written with a
        // fraction or exponent, as 12.0 and not 12.
        EXPECT_TRUE(entry["price"].is_number_float());
        // A stock without training has null here, not 0.
        EXPECT_TRUE(entry["train_count"].is_null() || entry["train_count"].get<int>() > 0);
    }

    // The action becomes the last part of the path and the code travels in the query, so the POST
    // body stays empty.
    const auto change = [&](const char* action, const char* code) {
        return probe->post(kWatchlist + QStringLiteral("/") + QString::fromLatin1(action),
                           {{QStringLiteral("ts_code"), QString::fromLatin1(code)}});
    };
    EXPECT_EQ(change("add", "600104.VX").json()["message"], "Added to watchlist");
    EXPECT_EQ(change("add", "600104.VX").detail(), "Stock is already in the watchlist");
    EXPECT_EQ(change("add", "000000.VX").status, 404);
    // The stock's detail page must show the addition too, so this is read before the stock is
    // removed.
    const Json detail = probe->get(QStringLiteral("/api/v1/kline/detail"), {{QStringLiteral("ts_code"), QStringLiteral("600104.VX")}}).json();
    EXPECT_TRUE(detail["is_favorite"].get<bool>());
    EXPECT_EQ(change("remove", "600104.VX").json()["message"], "Removed from watchlist");
    EXPECT_EQ(change("remove", "600104.VX").status, 404);
    // Back to the three seeded entries: the duplicate and the unknown stock left nothing behind.
    EXPECT_EQ(probe->get(kWatchlist + QStringLiteral("/list")).json().size(), 3u);
}

}  // namespace
}  // namespace service_double::test_support
