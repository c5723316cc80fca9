/*
 * Describes each account and configuration request by its method, path, reader and optional body
 * or query, and leaves the sending to service_call::send. The functions are not coroutines
 * themselves: they build the arguments at once and return the task that send gives them. The
 * reader named in a call decides how the reply becomes the result type.
 */
#include "veldrun_client/src/network/account_api.h"

#include "veldrun_client/src/network/api_readers.h"
#include "veldrun_client/src/network/service_call.h"

namespace veldrun {

using namespace service_call;
using Json = nlohmann::ordered_json;

QCoro::Task<ApiResult<AuthToken>> apiLogin(const QString& account, const QString& password)
{
    // The credentials go as form fields, unlike the sign-up below, which sends JSON.
    return send<AuthToken>(HttpMethod::post, QStringLiteral("/api/v1/app/login"), reader::object<AuthToken>,
                           formBody({{QStringLiteral("username"), account}, {QStringLiteral("password"), password}}));
}

QCoro::Task<ApiResult<AuthToken>> apiSignup(const QString& email, const QString& password, const QString& code,
                                            const QString& fullName, const QString& inviteCode)
{
    // A braced list of pairs that each start with a string becomes a JSON object in
    // nlohmann::json, not an array. toStdString gives UTF-8, the encoding the library expects.
    const Json body = {{"email", email.toStdString()},
                       {"password", password.toStdString()},
                       {"code", code.toStdString()},
                       {"full_name", fullName.toStdString()},
                       {"invite_code", inviteCode.toStdString()}};
    return send<AuthToken>(HttpMethod::post, QStringLiteral("/api/v1/app/signup"), reader::object<AuthToken>,
                           jsonBody(body));
}

QCoro::Task<ApiResult<JsonValue>> apiSendVerificationCode(const QString& email, const QString& type)
{
    // Although this is a POST, the email and type travel in the query, not in a body.
    return send<JsonValue>(HttpMethod::post, QStringLiteral("/api/v1/app/send-verification-code"),
                           reader::passThrough,
                           query({{QStringLiteral("email"), email}, {QStringLiteral("type"), type}}));
}

QCoro::Task<ApiResult<JsonValue>> apiRecoverPassword(const QString& email, const QString& code,
                                                     const QString& newPassword)
{
    const Json body = {{"email", email.toStdString()},
                       {"code", code.toStdString()},
                       {"new_password", newPassword.toStdString()}};
    return send<JsonValue>(HttpMethod::post, QStringLiteral("/api/v1/app/password-recovery/reset"),
                           reader::passThrough, jsonBody(body));
}

QCoro::Task<ApiResult<UserModel>> apiGetMe()
{
    return send<UserModel>(HttpMethod::get, QStringLiteral("/api/v1/app/me"), reader::object<UserModel>);
}

QCoro::Task<ApiResult<UserModel>> apiUpdateMe(const Json& fields)
{
    // A non-object is passed on without a path or a body, so the caller still gets the outcome
    // through the usual task.
    if (!fields.is_object()) {
        return send<UserModel>(HttpMethod::put, std::nullopt, reader::object<UserModel>);
    }
    return send<UserModel>(HttpMethod::put, QStringLiteral("/api/v1/app/me"), reader::object<UserModel>,
                           jsonBody(fields));
}

QCoro::Task<ApiResult<AuthToken>> apiRefreshToken()
{
    // Takes no token and sends no body; nothing at this level says whose token is renewed.
    return send<AuthToken>(HttpMethod::post, QStringLiteral("/api/v1/app/refresh-token"), reader::object<AuthToken>);
}

QCoro::Task<ApiResult<PageModel<InvitedUserModel>>> apiGetInvitedUsers(std::int64_t page)
{
    // The page number is passed on unchecked and the size is fixed: page 3 asks for page=3 and
    // size=10. Code that works out offsets from the page number has to use the same ten.
    return send<PageModel<InvitedUserModel>>(
        HttpMethod::get, QStringLiteral("/api/v1/app/invited-users"), reader::page<InvitedUserModel>,
        query({{QStringLiteral("page"), integer(page)}, {QStringLiteral("size"), integer(10)}}));
}

QCoro::Task<ApiResult<std::vector<SystemConfigModel>>> apiSystemConfigs()
{
    // Asks for the whole list at once, without paging.
    return send<std::vector<SystemConfigModel>>(HttpMethod::get, QStringLiteral("/api/v1/app/configs/all"),
                                                reader::tolerantList<SystemConfigModel>);
}

} // namespace veldrun
