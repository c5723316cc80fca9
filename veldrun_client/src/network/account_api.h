#pragma once
// Service calls of the account and configuration groups.

#include "veldrun_client/src/model/account/auth_token.h"
#include "veldrun_client/src/model/account/invited_user_model.h"
#include "veldrun_client/src/model/account/system_config_model.h"
#include "veldrun_client/src/model/account/user_model.h"
#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/network/api_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <vector>

namespace veldrun {

// Sign-in with a form body ("username", "password").
QCoro::Task<ApiResult<AuthToken>> apiLogin(const QString& account, const QString& password);
// The invitation code is sent as given, the empty text included.
QCoro::Task<ApiResult<AuthToken>> apiSignup(const QString& email, const QString& password, const QString& code,
                                            const QString& fullName, const QString& inviteCode);
// `type`: "register" or "resetpwd".
QCoro::Task<ApiResult<JsonValue>> apiSendVerificationCode(const QString& email, const QString& type);
QCoro::Task<ApiResult<JsonValue>> apiRecoverPassword(const QString& email, const QString& code,
                                                     const QString& newPassword);
QCoro::Task<ApiResult<UserModel>> apiGetMe();
// Sends `fields` as the JSON body; anything but an object is refused.
QCoro::Task<ApiResult<UserModel>> apiUpdateMe(const nlohmann::ordered_json& fields);
QCoro::Task<ApiResult<AuthToken>> apiRefreshToken();
// Ten invited users a page.
QCoro::Task<ApiResult<PageModel<InvitedUserModel>>> apiGetInvitedUsers(std::int64_t page);

QCoro::Task<ApiResult<std::vector<SystemConfigModel>>> apiSystemConfigs();

} // namespace veldrun
