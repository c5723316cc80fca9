/*
 * Expands the user record's field list into its member definitions, once, in this translation
 * unit.
 */
#include "veldrun_client/src/model/account/user_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(UserModel)

}  // namespace veldrun
