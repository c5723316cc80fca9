#pragma once

#include <QString>

namespace veldrun {

// The version of this build, dot-separated numbers ("1.0.0").
QString appVersion();
// The build number of this build ("1").
QString appBuildNumber();

} // namespace veldrun
