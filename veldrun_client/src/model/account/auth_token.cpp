/*
 * Defines the token record's JSON and hash members from its field list, while the text form is
 * written by hand.
 */
#include "veldrun_client/src/model/account/auth_token.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE_JSON(AuthToken)
VELDRUN_RECORD_DEFINE_HASH(AuthToken)

std::string AuthToken::toString() const
{
    // A fixed mask stands in for the token, so neither its characters nor its length show.
    return record::TextForm("AuthToken")
        .raw("accessToken", "***")
        .field("tokenType", data_.tokenType)
        .finish();
}

}  // namespace veldrun
