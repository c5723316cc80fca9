/*
 * Expands the record's field list into its member definitions, once, in this translation unit.
 */
#include "veldrun_client/src/model/account/invited_user_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(InvitedUserModel)

}  // namespace veldrun
