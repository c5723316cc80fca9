/*
 * Defines the shared holder of the return page, which starts out with no value.
 */
#include "veldrun_client/src/core/sign_in_return.h"

namespace veldrun {

const toolkit::ValueHolder<std::optional<SignInReturn>> signInReturnProvider("signInReturnProvider",
                                                                             std::optional<SignInReturn>());

} // namespace veldrun
