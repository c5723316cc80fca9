/*
 * Holds the account figures of a training session and derives holdings value, cost, profit and
 * return from them on each call. Only six values are stored, so the derived ones cannot go stale
 * after a copy. The JSON and text forms include both kinds, while the hash covers the stored
 * values alone.
 */
#include "veldrun_client/src/model/training/trade_info_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

TradeInfoModel::TradeInfoModel(double totalAssets, double availableAssets, double currentPrice,
                               std::int64_t holdingShares, double costPrice, double principal)
    : totalAssets_(totalAssets),
      availableAssets_(availableAssets),
      currentPrice_(currentPrice),
      holdingShares_(holdingShares),
      costPrice_(costPrice),
      principal_(principal)
{
}

TradeInfoModel TradeInfoModel::copyWith(const Changes& changes) const
{
    // An empty change keeps the old value, but a given zero replaces it, so holdingShares set to 0
    // clears the position. Nothing else is adjusted: a new currentPrice leaves totalAssets as it
    // was unless the caller passes that too.
    return TradeInfoModel(changes.totalAssets.value_or(totalAssets_),
                          changes.availableAssets.value_or(availableAssets_),
                          changes.currentPrice.value_or(currentPrice_),
                          changes.holdingShares.value_or(holdingShares_),
                          changes.costPrice.value_or(costPrice_), principal_);
}

double TradeInfoModel::holdingAssets() const
{
    return currentPrice_ * static_cast<double>(holdingShares_);
}

double TradeInfoModel::totalCost() const { return costPrice_ * static_cast<double>(holdingShares_); }

// Measured against the principal rather than totalCost(), so it covers the whole account and not
// just the open position.
double TradeInfoModel::profitLossAmount() const { return totalAssets_ - principal_; }

double TradeInfoModel::returnRate() const
{
    const double gain = totalAssets_ - principal_;
    // The negated comparison also catches a NaN principal, and it keeps the division below away
    // from zero. With a principal of 100000, total assets of 95000 give -0.05.
    if (gain == 0 || !(principal_ > 0)) {
        return 0;
    }
    return gain / principal_;
}

nlohmann::ordered_json TradeInfoModel::toJson() const
{
    // An ordered object keeps its keys in insertion order, so the order of these assignments is
    // the order of the output.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["totalAssets"] = totalAssets_;
    out["availableAssets"] = availableAssets_;
    out["currentPrice"] = currentPrice_;
    out["holdingShares"] = holdingShares_;
    out["costPrice"] = costPrice_;
    out["principal"] = principal_;
    out["holdingAssets"] = holdingAssets();
    out["totalCost"] = totalCost();
    out["profitLossAmount"] = profitLossAmount();
    out["returnRate"] = returnRate();
    return out;
}

std::string TradeInfoModel::toString() const
{
    return record::TextForm("TradeInfoModel")
        .field("totalAssets", totalAssets_)
        .field("availableAssets", availableAssets_)
        .field("currentPrice", currentPrice_)
        .field("holdingShares", holdingShares_)
        .field("costPrice", costPrice_)
        .field("principal", principal_)
        .field("holdingAssets", holdingAssets())
        .field("totalCost", totalCost())
        .field("profitLossAmount", profitLossAmount())
        .field("returnRate", returnRate())
        .finish();
}

std::size_t TradeInfoModel::hash() const
{
    // These are the same six fields that the defaulted operator== compares, so equal accounts hash
    // alike. A field added to the class joins that comparison by itself but must be added here by
    // hand.
    return record::hashAll(totalAssets_, availableAssets_, currentPrice_, holdingShares_, costPrice_,
                           principal_);
}

}  // namespace veldrun
