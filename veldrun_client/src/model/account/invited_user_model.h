#pragma once

#include "veldrun_client/src/model/record.h"

// A user who signed up with the signed-in user's invitation code.
#define VELDRUN_FIELDS_InvitedUserModel(F)                 \
    F(std::string, id, "id", required)                     \
    F(std::string, nickname, "nickname", required)         \
    F(std::string, avatar, "avatar", required)             \
    F(std::string, inviteCode, "invite_code", required)    \
    F(DateTime, createdAt, "created_at", required)

namespace veldrun {

class InvitedUserModel {
    VELDRUN_RECORD(InvitedUserModel)
};

}  // namespace veldrun
