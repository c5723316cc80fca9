/*
 * Reports version strings set by build macros, which must expand to string literals for
 * QStringLiteral; undefined ones get defaults.
 */
#include "veldrun_client/src/util/app_version.h"

#ifndef VELDRUN_APP_VERSION
#define VELDRUN_APP_VERSION "0.0.0"
#endif
#ifndef VELDRUN_APP_BUILD_NUMBER
#define VELDRUN_APP_BUILD_NUMBER "1"
#endif

namespace veldrun {

QString appVersion()
{
    return QStringLiteral(VELDRUN_APP_VERSION);
}

QString appBuildNumber()
{
    return QStringLiteral(VELDRUN_APP_BUILD_NUMBER);
}

} // namespace veldrun
