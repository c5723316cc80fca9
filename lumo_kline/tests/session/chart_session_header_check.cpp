// Compiled on its own (outside the unity batches): what a page includes to
// drive a chart stays light and keeps the controller out of reach.
#include "lumo_kline/src/session/chart_session.h"

#ifdef __GMP_PLUSPLUS__
#error "chart_session.h pulls in gmpxx.h"
#endif

namespace {

template <class T>
concept chartSessionComplete = requires { sizeof(T); };

static_assert(!chartSessionComplete<lumo_kline::LumoKlineController>, "the controller must stay behind KlineChart");
static_assert(!chartSessionComplete<lumo_kline::KlineData>, "the candle store must stay behind KlineChart");
static_assert(!chartSessionComplete<lumo_kline::LumoKlineConfig>, "the configuration must stay behind KlineChart");

} // namespace
