// Account, configuration and AI text routes.
#include "testing/service_double/src/detail/api_error.h"
#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/router.h"
#include "testing/service_double/src/detail/training_engine.h"

#include <QRegularExpression>

#include <algorithm>

namespace service_double::detail {

namespace {

// Shared by all the routes in this file except the /site pages.
const QString kApp = QStringLiteral("/api/v1/app");

void checkEmail(const QString& email)
{
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!shape.match(email).hasMatch()) {
        throw ApiError::plain(400, QStringLiteral("Invalid email address"));
    }
}

void checkPassword(const QString& password)
{
    // Both limits are allowed. The size counts UTF-16 units, so a character outside the basic
    // plane, such as an emoji, counts as two.
    if (password.size() < 8 || password.size() > 64) {
        throw ApiError::plain(400, QStringLiteral("Password must be 8 to 64 characters"));
    }
}

// Accepts a code once. It must match in both text and purpose, so a code sent for registering
// cannot reset a password. A failed try throws and leaves the stored code usable; a match removes
// it. Callers run this after their other checks, so that a request refused for another reason does
// not use the code up.
void useCode(World& world, const QString& email, const QString& type, const QString& code)
{
    // Codes are stored under the lower-case address, so the case typed here need not match the one
    // used when asking for the code.
    const auto it = world.emailCodes.constFind(email.toLower());
    if (it == world.emailCodes.constEnd() || it->type != type || it->code != code) {
        throw ApiError::plain(400, QStringLiteral("Invalid verification code"));
    }
    world.emailCodes.remove(email.toLower());
}

// Reads form fields and not JSON. A field that is absent gets the error naming it, while one that
// is present but wrong gets a plain 400.
Reply login(ApiContext& ctx)
{
    const std::optional<QString> username = ctx.formValue(QStringLiteral("username"));
    const std::optional<QString> password = ctx.formValue(QStringLiteral("password"));
    if (!username) {
        throw ApiError::missing(QStringLiteral("body"), QStringLiteral("username"));
    }
    if (!password) {
        throw ApiError::missing(QStringLiteral("body"), QStringLiteral("password"));
    }
    User* user = ctx.world.userByEmail(*username);
    // An unknown address and a wrong password give the same answer. Only someone with the right
    // password gets as far as hearing that the account is inactive.
    if (user == nullptr || user->password != *password) {
        throw ApiError::plain(400, QStringLiteral("Incorrect email or password"));
    }
    if (!user->isActive) {
        throw ApiError::plain(400, QStringLiteral("Inactive user"));
    }
    return Reply::json(tokenJson(ctx.world.newToken(user->id)));
}

// Checks everything that can be refused before the code is spent and the user is added, so a
// mistyped invite code can be corrected and sent again with the same verification code. The new
// user is signed in at once by the token in the reply.
Reply signup(ApiContext& ctx)
{
    const Json body = ctx.jsonBody();
    const QString email = ApiContext::bodyText(body, "email").trimmed();
    // Not trimmed, unlike the email and the invite code: spaces are part of a password.
    const QString password = ApiContext::bodyText(body, "password");
    const QString code = ApiContext::bodyText(body, "code");
    const QString fullName = ApiContext::bodyText(body, "full_name");
    const QString inviteCode = ApiContext::bodyText(body, "invite_code").trimmed();
    checkEmail(email);
    checkPassword(password);
    if (ctx.world.userByEmail(email) != nullptr) {
        throw ApiError::plain(400, QStringLiteral("The user with this email already exists"));
    }
    // Stays empty when no invite code was given. A code that is given but unknown is an error and
    // is not ignored.
    QString inviter;
    if (!inviteCode.isEmpty()) {
        const auto it = std::find_if(ctx.world.users.begin(), ctx.world.users.end(), [&](const User& u) {
            return u.inviteCode.compare(inviteCode, Qt::CaseInsensitive) == 0;
        });
        if (it == ctx.world.users.end()) {
            throw ApiError::plain(400, QStringLiteral("Invalid invite code"));
        }
        inviter = it->id;
    }
    useCode(ctx.world, email, QStringLiteral("register"), code);
    User& user = ctx.world.addUser(email, password, fullName.isEmpty() ? email.section(QLatin1Char('@'), 0, 0) : fullName,
                                   inviter);
    return Reply::json(tokenJson(ctx.world.newToken(user.id)));
}

// Registering needs an address that is still free, and a password reset needs one that exists. The
// code is not in the reply; it stays in the world's table until useCode takes it.
Reply sendCode(ApiContext& ctx)
{
    const QString email = ctx.requireQuery(QStringLiteral("email")).trimmed();
    const QString type = ctx.requireQuery(QStringLiteral("type"));
    checkEmail(email);
    const bool known = ctx.world.userByEmail(email) != nullptr;
    if (type == QLatin1String("register")) {
        if (known) {
            throw ApiError::plain(400, QStringLiteral("The user with this email already exists"));
        }
    } else if (type == QLatin1String("resetpwd")) {
        if (!known) {
            throw ApiError::plain(404, QStringLiteral("The user with this email does not exist"));
        }
    } else {
        throw ApiError::plain(400, QStringLiteral("Unknown verification type: %1").arg(type));
    }
    // One entry per address: a new code replaces the old one, even one for the other purpose. The
    // type stored with it is what useCode compares.
    ctx.world.emailCodes.insert(email.toLower(), {ctx.world.newDigits(6), type});
    return Reply::message("Verification code sent");
}

Reply resetPassword(ApiContext& ctx)
{
    const Json body = ctx.jsonBody();
    const QString email = ApiContext::bodyText(body, "email").trimmed();
    const QString code = ApiContext::bodyText(body, "code");
    const QString password = ApiContext::bodyText(body, "new_password");
    User* user = ctx.world.userByEmail(email);
    if (user == nullptr) {
        throw ApiError::plain(404, QStringLiteral("The user with this email does not exist"));
    }
    // Checked before the code is used, so a password that is too short does not cost the caller
    // the code.
    checkPassword(password);
    useCode(ctx.world, email, QStringLiteral("resetpwd"), code);
    user->password = password;
    // Sessions opened with the old password end here, and the reply carries no new token, so the
    // user has to sign in again.
    ctx.world.revokeTokens(user->id);
    return Reply::message("Password updated successfully");
}

// Changes only the fields that are in the body. For nickname and avatar_url an explicit null
// clears the value, which is different from leaving the key out.
Reply updateMe(ApiContext& ctx)
{
    User& user = ctx.requireUser();
    const Json body = ctx.jsonBody();
    if (body.contains("full_name")) {
        const QString name = ApiContext::bodyText(body, "full_name").trimmed();
        // Refused before anything is assigned, so a bad name leaves the whole profile as it was.
        // The length is taken after trimming, so a name of spaces counts as empty.
        if (name.isEmpty() || name.size() > 50) {
            throw ApiError::plain(400, QStringLiteral("full_name must be 1 to 50 characters"));
        }
        user.fullName = name;
    }
    if (body.contains("nickname")) {
        // Null becomes an empty optional. The list of invited users then shows the full name in
        // its place.
        user.nickname = body["nickname"].is_null() ? std::nullopt
                                                   : std::optional<QString>(ApiContext::bodyText(body, "nickname"));
    }
    if (body.contains("avatar_url")) {
        user.avatarUrl = body["avatar_url"].is_null()
                             ? std::nullopt
                             : std::optional<QString>(ApiContext::bodyText(body, "avatar_url"));
    }
    return Reply::json(userJson(user));
}

// Swaps the token the request came with for a new one. Other tokens of the same user are not
// touched, unlike after a password reset.
Reply refreshToken(ApiContext& ctx)
{
    User& user = ctx.requireUser();
    // Cuts off the 7 characters of the "Bearer " prefix, so "Bearer abc" leaves "abc". requireUser
    // has run by now, so a request without a valid sign-in does not get here.
    const QString old = QString::fromUtf8(ctx.request.header("Authorization").value_or(QByteArray()).mid(7)).trimmed();
    ctx.world.tokens.remove(old);
    return Reply::json(tokenJson(ctx.world.newToken(user.id)));
}

Reply invitedUsers(ApiContext& ctx)
{
    const User& me = ctx.requireUser();
    const qint64 page = ctx.page();
    const qint64 size = ctx.size(10);
    // Points into the world's own users, which is enough because the list is turned into JSON
    // before this function returns.
    std::vector<const User*> invited;
    for (const User& user : ctx.world.users) {
        if (user.invitedBy == me.id) {
            invited.push_back(&user);
        }
    }
    // Newest first. Being stable, the sort keeps users with equal times in their stored order, so
    // pages do not shuffle between requests.
    std::stable_sort(invited.begin(), invited.end(),
                     [](const User* a, const User* b) { return a->createdAt > b->createdAt; });
    return Reply::json(pageOf(invited, page, size, [&](const User* user) {
        Json out = Json::object();
        out["id"] = text(user->id);
        out["nickname"] = text(user->nickname.value_or(user->fullName));
        out["avatar"] = text(user->avatarUrl.value_or(QString()));
        // The code of the caller, through whom these users joined, and not the invited user's own.
        out["invite_code"] = text(me.inviteCode);
        out["created_at"] = text(stampText(user->createdAt));
        return out;
    }));
}

// Needs no sign-in. Inactive entries are listed too, marked by is_active, so the client has to
// filter them.
Reply configs(ApiContext& ctx)
{
    Json list = Json::array();
    for (const ConfigEntry& entry : ctx.world.configs) {
        QString value = entry.value;
        // The base address is put in for each reply, since the port may be known only once the
        // server runs. The work is done on a copy, so the stored entry keeps its placeholder.
        value.replace(QStringLiteral("{base}"), ctx.baseUrl);
        Json out = Json::object();
        out["config_key"] = text(entry.key);
        out["config_value"] = text(value);
        out["group"] = text(entry.group);
        out["description"] = optionalText(entry.description);
        out["is_active"] = entry.isActive;
        out["updated_at"] = optionalText(entry.updatedAt);
        list.push_back(std::move(out));
    }
    return Reply::json(list);
}

// Builds the text for a chat that has no scripted chunks. stock may be null only for the watchlist
// task; chat turns other tasks without a stock away before calling this.
QByteArray builtInReport(World& world, const User& user, const QString& task, const Stock* stock)
{
    QString report;
    if (task == QLatin1String("watchlist")) {
        report = QStringLiteral("## Watchlist scan\n\n");
        // A user without a watchlist gets an empty list here, so the report is just the heading
        // and the closing line.
        for (const WatchEntry& entry : world.watchlists.value(user.id)) {
            const Stock* s = world.market.find(entry.tsCode);
            // An entry whose stock the market does not have is left out of the report and does not
            // fail the request.
            if (s == nullptr) {
                continue;
            }
            const DailyRow& last = s->days.back();
            report += QStringLiteral("- **%1** (%2): close %3, %4%5% today\n")
                          .arg(s->name, s->code, QString::number(last.close, 'f', 2),
                               last.pctChg >= 0 ? QStringLiteral("+") : QString(), QString::number(last.pctChg, 'f', 2));
        }
        // These escaped bytes are multi-byte characters, so the report always has one for piecesOf
        // to cut through.
        report += QString::fromUtf8("\n\xe7\xbb\xbc\xe5\x90\x88\xe8\xaf\x84\xe4\xbc\xb0\xef\xbc\x9a"
                                 "\xe8\xa7\x82\xe6\x9c\x9b\xe3\x80\x82\n");
    } else {
        const auto& days = stock->days;
        const DailyRow& last = days.back();
        // The last row has index size - 1, so size - 21 is 20 sessions earlier: with 100 rows,
        // index 79 against 99. The stock must have at least 21 rows.
        const DailyRow& before = days[days.size() - 21];
        // The change in percent: from 10.00 to 11.00 it is (1.1 - 1) * 100 = 10.
        const double move = (last.close / before.close - 1.0) * 100.0;
        // All the values go into one arg call, which fills the places in a single pass, so a
        // percent sign inside a name is not taken for a place marker.
        report = QStringLiteral("## %1: %2 (%3)\n\n").arg(task.left(1).toUpper() + task.mid(1), stock->name, stock->code);
        report += QStringLiteral("Over the last 20 sessions the price went from %1 to %2 (%3%4%).\n\n")
                      .arg(QString::number(before.close, 'f', 2), QString::number(last.close, 'f', 2),
                           move >= 0 ? QStringLiteral("+") : QString(), QString::number(move, 'f', 2));
        report += QString::fromUtf8("**\xe8\xb6\x8b\xe5\x8a\xbf\xe5\x88\xa4\xe6\x96\xad**\xef\xbc\x9a%1\n\n")
                      .arg(move >= 0 ? QString::fromUtf8("\xe5\x81\x8f\xe5\xa4\x9a \xf0\x9f\x93\x88")
                                     : QString::fromUtf8("\xe5\x81\x8f\xe7\xa9\xba \xf0\x9f\x93\x89"));
        report += QStringLiteral("- Volume ratio today: %1\n- Turnover: %2%\n\n")
                      .arg(QString::number(last.volRatio, 'f', 2), QString::number(last.turnover, 'f', 2));
        report += QStringLiteral("_This text is generated for practice and is not investment advice._\n");
    }
    return report.toUtf8();
}

// Cuts the text into pieces of about 64 bytes, one cut falling inside the
// first multi-byte character.
std::vector<QByteArray> piecesOf(const QByteArray& text)
{
    // Cut positions, each the start of the next piece. With 150 bytes and the first multi-byte
    // character at index 30 they are 31, 64 and 128, which gives pieces of 31, 33, 64 and 22
    // bytes.
    std::vector<qsizetype> cuts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // In UTF-8 only the first byte of a multi-byte character has both top bits set; the bytes
        // after it start with 10 and ASCII with 0. Cutting right after that byte splits the
        // character over two pieces, so a client that decodes each piece by itself shows broken
        // text.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0xC0) {
            cuts.push_back(i + 1);
            break;
        }
    }
    for (qsizetype at = 64; at < text.size(); at += 64) {
        cuts.push_back(at);
    }
    // The cut inside the character was added first but may lie beyond 64, and the loop below needs
    // rising positions.
    std::sort(cuts.begin(), cuts.end());
    // A character starting at index 63 puts its cut at 64 as well. Kept twice, it would produce an
    // empty piece.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<QByteArray> pieces;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        pieces.push_back(text.mid(from, cut - from));
        from = cut;
    }
    // The rest after the last cut. Text without cuts comes back whole, and empty text as one empty
    // piece.
    pieces.push_back(text.mid(from));
    return pieces;
}

// Makes all its checks before the streamed reply is built, so a bad request gets an ordinary error
// and not a broken stream.
Reply chat(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const QString task = ctx.requireQuery(QStringLiteral("task_type"));
    static const QStringList tasks{QStringLiteral("perspective"), QStringLiteral("attribution"),
                                   QStringLiteral("inference"), QStringLiteral("watchlist")};
    if (!tasks.contains(task)) {
        throw ApiError::plain(400, QStringLiteral("Unknown task_type: %1").arg(task));
    }
    // An empty ts_code is treated like an absent one. A code that is given must exist, even for
    // the watchlist task, which does not use it.
    const QString code = ctx.query(QStringLiteral("ts_code")).value_or(QString());
    const Stock* stock = code.isEmpty() ? nullptr : ctx.world.market.find(code);
    if (!code.isEmpty() && stock == nullptr) {
        throw ApiError::plain(404, QStringLiteral("Stock not found"));
    }
    if (stock == nullptr && task != QLatin1String("watchlist")) {
        throw ApiError::plain(400, QStringLiteral("ts_code is required for %1").arg(task));
    }
    Reply reply;
    reply.contentType = "text/event-stream; charset=utf-8";
    reply.headers.emplace_back("Cache-Control", "no-cache");
    reply.streamed = true;
    // Chunks set in the world replace the report and go out exactly as they are, so their cuts can
    // be chosen freely. Without them the report for this user is built and cut up.
    reply.pieces = ctx.world.aiChunks.empty() ? piecesOf(builtInReport(ctx.world, user, task, stock))
                                              : ctx.world.aiChunks;
    reply.piecePauseMs = ctx.world.aiPauseMs;
    return reply;
}

Reply site(ApiContext& ctx)
{
    Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    const QString page = ctx.pathParam(QStringLiteral("page"));
    reply.body = QStringLiteral("<!doctype html><title>Veldrun</title><h1>Veldrun %1</h1>"
                                "<p>Local stand-in page of the training service.</p>")
                     .arg(page.toHtmlEscaped())
                     .toUtf8();
    return reply;
}

}  // namespace

// Connects the paths to the handlers above. Which routes need a sign-in is not set here: each
// handler that needs one calls requireUser itself.
void addAccountRoutes(Router& router)
{
    router.add("POST", kApp + QStringLiteral("/login"), login);
    router.add("POST", kApp + QStringLiteral("/signup"), signup);
    router.add("POST", kApp + QStringLiteral("/send-verification-code"), sendCode);
    router.add("POST", kApp + QStringLiteral("/password-recovery/reset"), resetPassword);
    // Same path as the PUT below; the method decides between reading and changing the profile.
    // Both answer with the same user JSON.
    router.add("GET", kApp + QStringLiteral("/me"), [](ApiContext& ctx) { return Reply::json(userJson(ctx.requireUser())); });
    router.add("PUT", kApp + QStringLiteral("/me"), updateMe);
    router.add("POST", kApp + QStringLiteral("/refresh-token"), refreshToken);
    router.add("GET", kApp + QStringLiteral("/invited-users"), invitedUsers);
    router.add("GET", kApp + QStringLiteral("/configs/all"), configs);
    router.add("GET", kApp + QStringLiteral("/llm/chat"), chat);
    // Registered with and without a page name, as {page} stands for a path part that the bare
    // address does not have.
    router.add("GET", QStringLiteral("/site"), site);
    router.add("GET", QStringLiteral("/site/{page}"), site);
}

}  // namespace service_double::detail
