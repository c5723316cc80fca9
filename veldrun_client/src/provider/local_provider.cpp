/*
 * Holds the chosen locale as an optional that starts empty: none chosen by default.
 */
#include "veldrun_client/src/provider/local_provider.h"

namespace veldrun {

const toolkit::ValueHolder<std::optional<toolkit::Locale>> localProvider("localProvider",
                                                                          std::optional<toolkit::Locale>());

} // namespace veldrun
