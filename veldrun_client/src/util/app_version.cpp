#include "veldrun_client/src/util/app_version.h"

#ifndef VELDRUN_APP_VERSION
#define VELDRUN_APP_VERSION "0.0.0"
#endif

namespace veldrun {

QString appVersion()
{
    return QStringLiteral(VELDRUN_APP_VERSION);
}

} // namespace veldrun
