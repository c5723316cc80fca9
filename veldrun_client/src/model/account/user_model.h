/*
 * Describes the user record as one field list, giving each field's type, accessor name, JSON key
 * and presence rule, from which the record macros build the class. The nickname, avatar address
 * and invite code may be missing from a reply; the other fields are required.
 */
#pragma once

#include "veldrun_client/src/model/record.h"

// The signed-in user.
#define VELDRUN_FIELDS_UserModel(F)                                       \
    F(std::string, id, "id", required)                                   \
    F(std::string, email, "email", required)                             \
    F(bool, isActive, "is_active", required)                             \
    F(bool, isSuperuser, "is_superuser", required)                       \
    F(std::string, fullName, "full_name", required)                      \
    F(std::optional<std::string>, nickname, "nickname", optional)        \
    F(std::optional<std::string>, avatarUrl, "avatar_url", optional)     \
    F(std::optional<std::string>, inviteCode, "invite_code", optional)

namespace veldrun {

class UserModel {
    VELDRUN_RECORD(UserModel)
};

}  // namespace veldrun
