#pragma once

#include <string>
#include <string_view>

namespace veldrun {

// Outcome of a buy or sell in a training session.
enum class TradeResultType {
    // Booked by the service, or computed locally in a guest trial.
    success,
    // No candle shown, so no price (local trades only).
    notData,
    // Less cash than the buy needs (local trades only).
    notAvailable,
    // Fewer shares held than the sale asks for (local trades only).
    notHolding,
    // No session, refused or failed by the service, or a failed computation.
    unknown,
};

// "success", "notData", ...
std::string_view tradeResultTypeName(TradeResultType value);
// "TradeResultType.success".
std::string toString(TradeResultType value);

} // namespace veldrun
