/*
 * Holds one key for the whole process, built at first use.
 */
#include "veldrun_client/src/app/global_navigator_key.h"

namespace veldrun {

GlobalNavigatorKey& globalNavigatorKey()
{
    static GlobalNavigatorKey key;
    return key;
}

} // namespace veldrun
