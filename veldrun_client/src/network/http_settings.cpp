/*
 * Picks the service's base address afresh on each call; a variable that is set but empty counts as
 * unset.
 */
#include "veldrun_client/src/network/http_settings.h"

#include <QtGlobal>

#ifndef VELDRUN_API_BASE_URL
#define VELDRUN_API_BASE_URL "http://127.0.0.1:8787"
#endif

namespace veldrun {

QUrl apiBaseUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("VELDRUN_API_BASE_URL");
    return QUrl(fromEnvironment.isEmpty() ? QStringLiteral(VELDRUN_API_BASE_URL) : fromEnvironment);
}

} // namespace veldrun
