/*
 * Covers reading and writing of account and support records: tokens, users, system settings,
 * tickets and invited users. Tests parse a good record, check its defaults and optional fields,
 * then spoil a field, often through patched(), and look at the kind of RecordReadError. Settings
 * go one step further: their values are JSON held as text, which lookup() parses a second time
 * after finding the entry by key. Strictness differs between records, so a field that may be
 * absent in one can be required in another.
 */
#include <gtest/gtest.h>

#include "veldrun_client/src/model/account/auth_token.h"
#include "veldrun_client/src/model/account/invited_user_model.h"
#include "veldrun_client/src/model/account/system_config_model.h"
#include "veldrun_client/src/model/account/user_model.h"
#include "veldrun_client/src/model/support/ticket_model.h"
#include "veldrun_client/tests/support/json_helpers.h"

namespace veldrun {
namespace {

using test_support::Json;
using test_support::parse;
using test_support::patched;
using test_support::readErrorKind;
using Kind = RecordReadError::Kind;

TEST(AuthToken, DefaultTypeAndMaskedText)
{
    // An absent token_type and a null one must both end up as bearer.
    for (const char* json : {R"({"access_token": "secret-value"})",
                             R"({"access_token": "secret-value", "token_type": null})"}) {
        const auto token = AuthToken::fromJson(parse(json));
        EXPECT_EQ(token.accessToken(), "secret-value");
        EXPECT_EQ(token.tokenType(), "bearer");
        // toString() masks the token while toJson() writes it in full, so the two are not
        // interchangeable where output may be logged.
        EXPECT_EQ(token.toString(), "AuthToken(accessToken: ***, tokenType: bearer)");
        EXPECT_EQ(token.toJson().dump(), R"({"access_token":"secret-value","token_type":"bearer"})");
    }
    EXPECT_EQ(readErrorKind([] { AuthToken::fromJson(parse(R"({"token_type": "bearer"})")); }),
              Kind::type);
}

TEST(UserModel, OptionalFieldsAndFailures)
{
    const Json json = parse(R"({"id": "u1", "email": "a@b.c", "is_active": true,
                                "is_superuser": false, "full_name": "A B"})");
    const auto user = UserModel::fromJson(json);
    EXPECT_FALSE(user.nickname().has_value());
    EXPECT_FALSE(user.avatarUrl().has_value());
    EXPECT_FALSE(user.inviteCode().has_value());
    EXPECT_EQ(UserModel::fromJson(user.toJson()), user);
    // The flags are strict: neither null nor the text "true" is turned into a bool.
    EXPECT_EQ(readErrorKind([&] { UserModel::fromJson(patched(json, R"({"is_superuser": null})")); }),
              Kind::type);
    EXPECT_EQ(readErrorKind([&] { UserModel::fromJson(patched(json, R"({"is_active": "true"})")); }),
              Kind::type);
}

TEST(SystemConfigModel, DefaultsAndList)
{
    const auto entry = SystemConfigModel::fromJson(
        parse(R"({"config_key": "k", "config_value": "{}"})"));
    EXPECT_EQ(entry.group(), "general");
    EXPECT_TRUE(entry.isActive());
    EXPECT_FALSE(entry.description().has_value());
    EXPECT_FALSE(entry.updatedAt().has_value());
    // Defaults are written out as real values, and absent optional fields appear as null instead
    // of being dropped.
    EXPECT_EQ(entry.toJson().dump(),
              R"({"config_key":"k","config_value":"{}","group":"general","description":null,)"
              R"("is_active":true,"updated_at":null})");
    // config_value must be a string that holds JSON. The same object given directly, without
    // quotes, is a type error.
    EXPECT_EQ(readErrorKind([] {
                  SystemConfigModel::fromJson(parse(R"({"config_key": "k", "config_value": {}})"));
              }),
              Kind::type);

    // Anything tested here that is not an array, an object or a null, gives an empty list without
    // an error. Inside an array the elements are still checked, so [1] raises.
    EXPECT_TRUE(SystemConfigModel::listFromJson(parse(R"({"config_key": "k"})")).empty());
    EXPECT_TRUE(SystemConfigModel::listFromJson(Json()).empty());
    EXPECT_EQ(SystemConfigModel::listFromJson(parse(R"([{"config_key": "k", "config_value": "1"}])"))
                  .size(),
              1u);
    EXPECT_EQ(readErrorKind([] { SystemConfigModel::listFromJson(parse(R"([1])")); }), Kind::type);
}

TEST(SystemConfigModel, Lookup)
{
    // website_url appears twice with different addresses, which shows which duplicate lookup()
    // picks. The last two entries hold text that is not JSON and a JSON null.
    const auto entries = SystemConfigModel::listFromJson(parse(R"([
        {"config_key": "website_url", "config_value": "{\"share_url\": \"https://a\"}",
         "is_active": false},
        {"config_key": "website_url", "config_value": "{\"share_url\": \"https://b\"}"},
        {"config_key": "general_data", "config_value": "[\"000001.SZ\"]"},
        {"config_key": "plain", "config_value": "\"text\""},
        {"config_key": "broken", "config_value": "{not json"},
        {"config_key": "nothing", "config_value": "null"}])"));

    // Without a member the whole parsed value is expected. Nothing comes back for a member the
    // object lacks, for unreadable text, for a stored null or for an unknown key, and none of
    // these raises an error.
    const struct {
        const char* key;
        std::optional<std::string_view> member;
        std::optional<std::string> expected;  // compact JSON text
    } cases[] = {
        {"website_url", "share_url", R"("https://a")"},  // the first entry, though inactive
        {"website_url", std::nullopt, R"({"share_url":"https://a"})"},
        {"website_url", "terms_url", std::nullopt},
        {"general_data", "hot_stock", R"(["000001.SZ"])"},  // not an object: the whole value
        {"plain", "x", R"("text")"},
        {"broken", std::nullopt, std::nullopt},
        {"nothing", std::nullopt, std::nullopt},
        {"missing", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = SystemConfigModel::lookup(entries, c.key, c.member);
        // Comparing dumped text lets one column cover strings, arrays and objects. A JSON string
        // keeps its quotes, so plain is expected as "text" with the quotes included.
        EXPECT_EQ(value ? std::optional<std::string>(value->dump()) : std::nullopt, c.expected)
            << c.key << " " << c.member.value_or("-");
    }
}

// content, updated_at and replies are left out, so a test can tell an absent value from one it
// patches in.
Json ticket()
{
    return parse(R"({"id": "t1", "title": "Crash", "status": "open", "category": "bug",
                     "created_at": "2024-01-05T09:31:00Z"})");
}

TEST(TicketModel, StatusAndCategoryByExactName)
{
    // An empty error means the record must be read without failing, and an empty message means
    // that only the kind is checked. Status reports a number or a null as Kind::argument, whereas
    // a wrong type in id or replies gives Kind::type.
    const struct {
        const char* patch;
        std::optional<Kind> error;
        const char* message;
    } cases[] = {
        {R"({"status": "pending"})", std::nullopt, ""},
        {R"({"status": "Open"})", Kind::argument,
         "Argument error at status: `Open` is not one of the supported values: open, pending, closed"},
        {R"({"status": "resolved"})", Kind::argument,
         "Argument error at status: `resolved` is not one of the supported values: open, pending, closed"},
        {R"({"status": 1})", Kind::argument,
         "Argument error at status: `1` is not one of the supported values: open, pending, closed"},
        {R"({"status": null})", Kind::argument,
         "Argument error at status: A value must be provided. Supported values: open, pending, closed"},
        {R"({"category": "BUG"})", Kind::argument,
         "Argument error at category: `BUG` is not one of the supported values: suggestion, "
         "payment, bug, other"},
        {R"({"replies": {}})", Kind::type, ""},
        {R"({"replies": [1]})", Kind::type, ""},
        {R"({"id": 7})", Kind::type, ""},
        {R"({"updated_at": "yesterday"})", Kind::format, ""},
    };
    for (const auto& c : cases) {
        const Json json = patched(ticket(), c.patch);
        // Both outcomes are checked: without an exception, the line after fromJson fails any case
        // that expected one. In the handler a kind never equals an empty optional, so an
        // unexpected exception in the good case fails too.
        try {
            TicketModel::fromJson(json);
            EXPECT_FALSE(c.error.has_value()) << c.patch;
        } catch (const RecordReadError& error) {
            EXPECT_EQ(error.kind(), c.error) << c.patch;
            if (*c.message != '\0') {
                EXPECT_STREQ(error.what(), c.message);
            }
        }
    }
    const auto pending = TicketModel::fromJson(patched(ticket(), R"({"status": "pending"})"));
    EXPECT_EQ(pending.status(), TicketStatus::pending);
    // Fixes the numeric value as well as the name, so reordering the enumerators would fail here.
    EXPECT_EQ(static_cast<int>(pending.status()), 1);
    EXPECT_EQ(pending.category(), TicketCategory::bug);
}

TEST(TicketModel, AbsentValuesAndReplies)
{
    const auto bare = TicketModel::fromJson(ticket());
    EXPECT_FALSE(bare.content().has_value());
    EXPECT_FALSE(bare.updatedAt().has_value());
    EXPECT_FALSE(bare.replies().has_value());
    const Json written = bare.toJson();
    EXPECT_TRUE(written["content"].is_null());
    EXPECT_TRUE(written["updated_at"].is_null());
    EXPECT_TRUE(written["replies"].is_null());
    EXPECT_EQ(written["status"], "open");
    EXPECT_EQ(written["category"], "bug");
    EXPECT_NE(bare.toString().find("status: TicketStatus.open, category: TicketCategory.bug"),
              std::string::npos);

    // An empty list is not the same as no replies: the two differ in equality and in hash, so code
    // that reads tickets must keep them apart.
    const auto emptyReplies = TicketModel::fromJson(patched(ticket(), R"({"replies": []})"));
    ASSERT_TRUE(emptyReplies.replies().has_value());
    EXPECT_TRUE(emptyReplies.replies()->empty());
    EXPECT_NE(emptyReplies, bare);
    EXPECT_NE(emptyReplies.hash(), bare.hash());

    const auto conversation = TicketModel::fromJson(patched(ticket(), R"({"replies": [
        {"id": "r1", "content": "Hi", "is_admin": true, "created_at": "2024-01-05T10:00:00Z"}]})"));
    EXPECT_EQ(TicketModel::fromJson(conversation.toJson()), conversation);
    // is_admin has no default here, unlike is_active in a settings entry, so leaving it out is an
    // error.
    EXPECT_EQ(readErrorKind([] {
                  TicketReplyModel::fromJson(
                      parse(R"({"id": "r1", "content": "Hi", "created_at": "2024-01-05T10:00:00Z"})"));
              }),
              Kind::type);
}

TEST(InvitedUserModel, RequiredFields)
{
    const Json json = parse(R"({"id": "u2", "nickname": "B", "avatar": "", "invite_code": "AB12CD",
                                "created_at": "2024-01-05T09:31:00Z"})");
    // An empty avatar is accepted, since required means present and of the right type, not filled
    // in. A null invite_code fails here, although UserModel treats its own as optional.
    EXPECT_EQ(InvitedUserModel::fromJson(json).avatar(), "");
    EXPECT_EQ(readErrorKind([&] { InvitedUserModel::fromJson(patched(json, R"({"invite_code": null})")); }),
              Kind::type);
}

}  // namespace
}  // namespace veldrun
