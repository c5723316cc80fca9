/*
 * Emits cancelled() once, with the flag already set for its slots.
 */
#include "veldrun_client/src/network/cancel_token.h"

namespace veldrun {

void CancelToken::cancel()
{
    if (!cancelled_) {
        cancelled_ = true;
        emit cancelled();
    }
}

} // namespace veldrun
