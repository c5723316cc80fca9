/*
 * Completes the orientation request immediately without changing any window state.
 */
#include "veldrun_client/src/util/device_util.h"

namespace veldrun {

QCoro::Task<void> DeviceUtil::setScreenPortrait()
{
    co_return;
}

} // namespace veldrun
