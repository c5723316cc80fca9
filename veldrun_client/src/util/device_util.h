#pragma once

#include <qcoro/qcorotask.h>

namespace veldrun {

class DeviceUtil {
public:
    // Allows only the upright portrait orientation. A desktop window has no
    // orientation, so this completes at once.
    static QCoro::Task<void> setScreenPortrait();
};

} // namespace veldrun
