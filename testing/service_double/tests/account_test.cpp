/*
 * Runs the double's account and configuration endpoints over HTTP and checks the status, error
 * text and JSON a client would get. The probe keeps one bearer token, so whichever setToken or
 * signInTrader came last decides who the following calls speak for. Beside it, server.state()
 * reaches into the same running double: it reads what a client can't, such as the mailed code, and
 * changes stored data under a signed-in client. Several expected texts also pin the order of the
 * server's checks, because the request sent breaks more than one rule.
 */
#include "testing/service_double/tests/support/double_fixture.h"

namespace service_double::test_support {
namespace {

const QString kApp = QStringLiteral("/api/v1/app");

// Both values are percent-encoded so that an "&", "=" or "+" in them can't be read as form syntax;
// "Passw0rd!" travels as "Passw0rd%21".
QByteArray form(const QString& user, const QString& password)
{
    return "username=" + QUrl::toPercentEncoding(user) + "&password=" + QUrl::toPercentEncoding(password);
}

class AccountTest : public DoubleTest {
protected:
    // Leaves the probe's token alone: a test that wants to act as the account has to pass
    // access_token to setToken itself.
    ProbeReply login(const QString& user, const QString& password)
    {
        return probe->post(kApp + QStringLiteral("/login"), {}, form(user, password),
                           "application/x-www-form-urlencoded");
    }

    // The type decides which addresses are refused: "register" fails with 400 for an address that
    // has an account, "resetpwd" with 404 for one that has none, and an unknown type with 400.
    ProbeReply sendCode(const QString& email, const QString& type)
    {
        return probe->post(kApp + QStringLiteral("/send-verification-code"),
                           {{QStringLiteral("email"), email}, {QStringLiteral("type"), type}});
    }
};

TEST_F(AccountTest, SignInGivesABearerTokenForMe)
{
    const ProbeReply reply = login(ServiceState::traderEmail(), ServiceState::seedPassword());
    // An assertion, since the lines below read fields that only a successful reply has.
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json()["token_type"], "bearer");
    probe->setToken(QString::fromStdString(reply.json()["access_token"]));
    const Json me = probe->get(kApp + QStringLiteral("/me")).json();
    EXPECT_EQ(me["email"], ServiceState::traderEmail().toStdString());
    EXPECT_EQ(me["full_name"], "Demo Trader");
    EXPECT_TRUE(me["avatar_url"].is_null());
    EXPECT_EQ(me["invite_code"].get<std::string>().size(), 6u);

    // A test may store another code, or none.
    for (const QString& code : {QStringLiteral("ab12cd"), QString()}) {
        // On the second pass the account has no code. /me must then still serve a string, as a
        // JSON null would not equal one, and inviteCode must still hold a value, as an empty
        // optional is reserved for other cases.
        server.state().setInviteCode(ServiceState::traderEmail(), code);
        EXPECT_EQ(probe->get(kApp + QStringLiteral("/me")).json()["invite_code"], code.toStdString());
        EXPECT_EQ(server.state().inviteCode(ServiceState::traderEmail()), code);
    }

    // Or another name and address, while the token holds; not an address
    // another account has.
    const QString address = QStringLiteral("another.address@example.invalid");
    ASSERT_TRUE(server.state().setProfile(ServiceState::traderEmail(), QStringLiteral("Other Trader"), address));
    // The token was issued under the old address, so this reply shows that it is bound to the
    // account and not to the address.
    const Json changed = probe->get(kApp + QStringLiteral("/me")).json();
    EXPECT_EQ(changed["email"], address.toStdString());
    EXPECT_EQ(changed["full_name"], "Other Trader");
    EXPECT_FALSE(server.state().setProfile(ServiceState::rivalEmail(), QStringLiteral("Rival"), address));
    EXPECT_FALSE(server.state().setProfile(ServiceState::traderEmail(), QStringLiteral("Demo Trader"),
                                           QStringLiteral("x@example.invalid")))
        << "the old address is no account's now";
}

TEST_F(AccountTest, RefusedSignInsAndTokens)
{
    struct Case {
        const char* name;
        // The raw form body, not a user and password pair, so that a case can leave out a field
        // altogether.
        QByteArray body;
        int status;
        std::string detail;
    };
    // A wrong password and an unknown account must give the same status and text, so that the
    // reply doesn't reveal which addresses have accounts. A missing field is a malformed request
    // instead, hence 422.
    const std::vector<Case> cases{
        {"wrong password", form(ServiceState::traderEmail(), QStringLiteral("nope")), 400,
         "Incorrect email or password"},
        {"unknown account", form(QStringLiteral("ghost@example.invalid"), QStringLiteral("x")), 400,
         "Incorrect email or password"},
        {"no password", "username=a", 422, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeReply reply = probe->post(kApp + QStringLiteral("/login"), {}, c.body,
                                             "application/x-www-form-urlencoded");
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.detail(), c.detail);
    }

    // No token has been set yet in this test. A request without one and a request with an unknown
    // one are told apart by their detail text.
    EXPECT_EQ(probe->get(kApp + QStringLiteral("/me")).detail(), "Not authenticated");
    probe->setToken(QStringLiteral("forged"));
    const ProbeReply forged = probe->get(kApp + QStringLiteral("/me"));
    EXPECT_EQ(forged.status, 401);
    EXPECT_EQ(forged.detail(), "Could not validate credentials");
}

TEST_F(AccountTest, RefreshRotatesTheToken)
{
    // signInTrader also leaves its token on the probe, so the refresh below is sent with it, and
    // so is the /me call that expects 401.
    const QString old = signInTrader();
    const ProbeReply refreshed = probe->post(kApp + QStringLiteral("/refresh-token"));
    ASSERT_EQ(refreshed.status, 200);
    const QString fresh = QString::fromStdString(refreshed.json()["access_token"]);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(probe->get(kApp + QStringLiteral("/me")).status, 401);  // the stale token
    probe->setToken(fresh);
    EXPECT_EQ(probe->get(kApp + QStringLiteral("/me")).status, 200);
}

TEST_F(AccountTest, SignUpWithTheMailedCodeAndAnInvitation)
{
    const QString email = QStringLiteral("newcomer@example.invalid");
    ASSERT_EQ(sendCode(email, QStringLiteral("register")).json()["message"], "Verification code sent");
    const std::optional<QString> code = server.state().lastEmailCode(email);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->size(), 6);

    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = "Secret123";
    // Seven characters, so it can't match the six-character mailed code by chance.
    body["code"] = "000000x";
    body["full_name"] = "newcomer";
    // Lower-cased on purpose: the sign-up has to find the inviter whatever the case of the code.
    body["invite_code"] = server.state().inviteCode(ServiceState::traderEmail())->toLower().toStdString();
    EXPECT_EQ(probe->postJson(kApp + QStringLiteral("/signup"), body).detail(), "Invalid verification code");

    // Only the code changes from the refused attempt, so success here also shows that a wrong
    // guess doesn't use up the mailed code.
    body["code"] = code->toStdString();
    const ProbeReply signedUp = probe->postJson(kApp + QStringLiteral("/signup"), body);
    ASSERT_EQ(signedUp.status, 200) << signedUp.body.constData();
    probe->setToken(QString::fromStdString(signedUp.json()["access_token"]));
    EXPECT_EQ(probe->get(kApp + QStringLiteral("/me")).json()["full_name"], "newcomer");

    // The code is used up; the address is taken.
    EXPECT_EQ(probe->postJson(kApp + QStringLiteral("/signup"), body).detail(),
              "The user with this email already exists");
    // With the account in place, even asking for a registration code is refused.
    EXPECT_EQ(sendCode(email, QStringLiteral("register")).status, 400);

    // The inviter sees the newcomer first.
    signInTrader();
    const Json invited = probe->get(kApp + QStringLiteral("/invited-users"),
                                    {{QStringLiteral("page"), QStringLiteral("1")},
                                     {QStringLiteral("size"), QStringLiteral("10")}}).json();
    // The three accounts the trader had invited before, plus the newcomer, who comes first in the
    // list.
    EXPECT_EQ(invited["total"], 4);
    EXPECT_EQ(invited["items"][0]["nickname"], "newcomer");
}

TEST_F(AccountTest, SignUpRefusals)
{
    struct Case {
        const char* name;
        const char* email;
        const char* password;
        const char* invite;
        std::string detail;
    };
    // No code was mailed to these addresses, so "123456" would be refused too. Each row expects
    // the text for its own bad field, which holds only while address, password and invitation are
    // checked before the code. "short" has 5 characters, below the minimum of 8.
    for (const Case& c : {Case{"bad address", "not-an-address", "Secret123", "", "Invalid email address"},
                          Case{"short password", "a@example.invalid", "short", "", "Password must be 8 to 64 characters"},
                          Case{"unknown invitation", "b@example.invalid", "Secret123", "ZZZZZZ", "Invalid invite code"}}) {
        SCOPED_TRACE(c.name);
        Json body = Json::object();
        body["email"] = c.email;
        body["password"] = c.password;
        body["code"] = "123456";
        body["full_name"] = "x";
        body["invite_code"] = c.invite;
        EXPECT_EQ(probe->postJson(kApp + QStringLiteral("/signup"), body).detail(), c.detail);
    }
    // Text that isn't JSON must be answered with 422, not with one of the field messages above.
    const ProbeReply notJson = probe->post(kApp + QStringLiteral("/signup"), {}, "{oops", "application/json");
    EXPECT_EQ(notJson.status, 422);
}

TEST_F(AccountTest, PasswordRecoveryRevokesOldTokens)
{
    const QString email = ServiceState::traderEmail();
    EXPECT_EQ(sendCode(QStringLiteral("ghost@example.invalid"), QStringLiteral("resetpwd")).status, 404);
    EXPECT_EQ(sendCode(email, QStringLiteral("other")).status, 400);
    // Taken before the reset, so that there is a live token for the reset to revoke.
    const QString old = signInTrader();
    ASSERT_EQ(sendCode(email, QStringLiteral("resetpwd")).status, 200);
    Json body = Json::object();
    body["email"] = email.toStdString();
    // Read after the code was sent: the state keeps the last code for the address.
    body["code"] = server.state().lastEmailCode(email)->toStdString();
    body["new_password"] = "Changed123";
    const ProbeReply reset = probe->postJson(kApp + QStringLiteral("/password-recovery/reset"), body);
    ASSERT_EQ(reset.status, 200);
    EXPECT_EQ(reset.json()["message"], "Password updated successfully");
    // Asked of the state directly, which leaves the probe's own token out of the question.
    EXPECT_FALSE(server.state().isTokenValid(old));
    EXPECT_EQ(login(email, ServiceState::seedPassword()).status, 400);
    EXPECT_EQ(login(email, QStringLiteral("Changed123")).status, 200);
}

TEST_F(AccountTest, RenameReturnsTheUpdatedUser)
{
    signInTrader();
    Json body = Json::object();
    body["full_name"] = "Renamed";
    const ProbeReply reply = probe->put(kApp + QStringLiteral("/me"), body);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json()["full_name"], "Renamed");
    // A number where a string is required: the type is checked, not converted.
    body["full_name"] = 5;
    EXPECT_EQ(probe->put(kApp + QStringLiteral("/me"), body).status, 422);
}

TEST_F(AccountTest, ConfigurationEntriesPointAtTheDouble)
{
    // Sent without a token: a client can read the configuration before signing in.
    const Json list = probe->get(kApp + QStringLiteral("/configs/all")).json();
    ASSERT_TRUE(list.is_array());
    std::vector<std::string> keys;
    std::string website;
    for (const Json& entry : list) {
        keys.push_back(entry["config_key"]);
        ASSERT_TRUE(entry["config_value"].is_string());
        if (entry["config_key"] == "website_url") {
            website = entry["config_value"];
        }
    }
    // The order is part of the check, and index 1 below relies on it to find enable_switch.
    EXPECT_EQ(keys, (std::vector<std::string>{"app_version", "enable_switch", "website_url", "general_data",
                                              "index_notice"}));
    // config_value is JSON text inside a JSON string, so it needs a second parse.
    const Json urls = Json::parse(website);
    EXPECT_EQ(urls["share_url"], server.baseUrl().toString().toStdString());

    // Setting an existing key replaces its value in place, so it stays at index 1; the removal
    // then leaves 5 - 1 = 4 entries. The text comes back exactly as stored, spaces included.
    server.state().setConfig(QStringLiteral("enable_switch"), QStringLiteral(R"({"enable_ai": false})"));
    server.state().removeConfig(QStringLiteral("index_notice"));
    const Json changed = probe->get(kApp + QStringLiteral("/configs/all")).json();
    EXPECT_EQ(changed.size(), 4u);
    EXPECT_EQ(changed[1]["config_value"], R"({"enable_ai": false})");
}

}  // namespace
}  // namespace service_double::test_support
