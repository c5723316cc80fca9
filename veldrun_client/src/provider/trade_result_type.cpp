/*
 * Turns trade outcomes into fixed names, bare or with the type's prefix.
 */
#include "veldrun_client/src/provider/trade_result_type.h"

namespace veldrun {

std::string_view tradeResultTypeName(TradeResultType value)
{
    switch (value) {
    case TradeResultType::success:
        return "success";
    case TradeResultType::notData:
        return "notData";
    case TradeResultType::notAvailable:
        return "notAvailable";
    case TradeResultType::notHolding:
        return "notHolding";
    // Shares the fallback with values outside the enumerators; having no default label lets
    // compilers warn when a new enumerator is not handled.
    case TradeResultType::unknown:
        break;
    }
    return "unknown";
}

std::string toString(TradeResultType value)
{
    return "TradeResultType." + std::string(tradeResultTypeName(value));
}

} // namespace veldrun
