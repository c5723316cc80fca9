#pragma once

#include "veldrun_client/src/model/record.h"

// The access token of sign-in, sign-up and token refresh.
#define VELDRUN_FIELDS_AuthToken(F)                         \
    F(std::string, accessToken, "access_token", required)   \
    F(std::string, tokenType, "token_type", defaulted("bearer"))

namespace veldrun {

// Its text form masks the token.
class AuthToken {
    VELDRUN_RECORD(AuthToken)
};

}  // namespace veldrun
