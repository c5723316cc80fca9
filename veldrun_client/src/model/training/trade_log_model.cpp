/*
 * Fills a trade entry once at construction and renders it as JSON, as text and as a hash, each
 * built from the same six members in the same order. Equality is defaulted and picks up a new
 * member by itself, but toJson, toString and hash list theirs by hand and must be extended with
 * it.
 */
#include "veldrun_client/src/model/training/trade_log_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

// Stores the figures as given: amount is not checked against quantity times unitPrice.
TradeLogModel::TradeLogModel(std::string serialNo, double amount, double quantity,
                             double unitPrice, DateTime tradeTime, TradeType tradeType)
    : serialNo_(std::move(serialNo)),
      amount_(amount),
      quantity_(quantity),
      unitPrice_(unitPrice),
      tradeTime_(tradeTime),
      tradeType_(tradeType)
{
}

nlohmann::ordered_json TradeLogModel::toJson() const
{
    // An ordered object keeps the keys in the order they are assigned below.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["serialNo"] = serialNo_;
    out["amount"] = amount_;
    out["quantity"] = quantity_;
    out["unitPrice"] = unitPrice_;
    out["tradeTime"] = tradeTime_.toIso8601();
    // Writes the bare side, such as "buy", not the "TradeType.buy" of TradeType::toString.
    out["tradeType"] = tradeType_.name();
    return out;
}

std::string TradeLogModel::toString() const
{
    return record::TextForm("TradeLogModel")
        .field("serialNo", serialNo_)
        .field("amount", amount_)
        .field("quantity", quantity_)
        .field("unitPrice", unitPrice_)
        .field("tradeTime", tradeTime_)
        .field("tradeType", tradeType_)
        .finish();
}

std::size_t TradeLogModel::hash() const
{
    return record::hashAll(serialNo_, amount_, quantity_, unitPrice_, tradeTime_, tradeType_);
}

}  // namespace veldrun
