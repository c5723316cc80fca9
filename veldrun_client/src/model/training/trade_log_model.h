#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "veldrun_client/src/model/training/trade_type.h"
#include "veldrun_client/src/util/date_time.h"

namespace veldrun {

// One trade in the client's list of a session (newest first).
class TradeLogModel {
public:
    TradeLogModel(std::string serialNo, double amount, double quantity, double unitPrice,
                  DateTime tradeTime, TradeType tradeType);

    // When the trade was recorded, in milliseconds since the epoch, as digits.
    const std::string& serialNo() const { return serialNo_; }
    // Shares times price per share.
    double amount() const { return amount_; }
    double quantity() const { return quantity_; }
    double unitPrice() const { return unitPrice_; }
    const DateTime& tradeTime() const { return tradeTime_; }
    TradeType tradeType() const { return tradeType_; }

    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    bool operator==(const TradeLogModel&) const = default;
    std::size_t hash() const;

private:
    std::string serialNo_;
    double amount_;
    double quantity_;
    double unitPrice_;
    DateTime tradeTime_;
    TradeType tradeType_;
};

}  // namespace veldrun
