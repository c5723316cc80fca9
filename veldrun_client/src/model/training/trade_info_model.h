#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace veldrun {

// The trading account of a running session as the client shows it.
class TradeInfoModel {
public:
    // The values a copy replaces; an empty one keeps the old value.
    struct Changes {
        std::optional<double> totalAssets{};
        std::optional<double> availableAssets{};
        std::optional<double> currentPrice{};
        std::optional<std::int64_t> holdingShares{};
        std::optional<double> costPrice{};
    };

    // An account of zeros.
    TradeInfoModel() = default;
    TradeInfoModel(double totalAssets, double availableAssets, double currentPrice,
                   std::int64_t holdingShares, double costPrice, double principal);

    // The principal never changes within a session.
    TradeInfoModel copyWith(const Changes& changes) const;

    double totalAssets() const { return totalAssets_; }
    double availableAssets() const { return availableAssets_; }
    double currentPrice() const { return currentPrice_; }
    std::int64_t holdingShares() const { return holdingShares_; }
    double costPrice() const { return costPrice_; }
    double principal() const { return principal_; }

    double holdingAssets() const;
    double totalCost() const;
    double profitLossAmount() const;
    // (total - principal) / principal as a fraction; 0 when nothing was
    // gained or lost and 0 when the principal is not positive.
    double returnRate() const;

    // The stored and the derived values under lowerCamelCase keys.
    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    // The six stored fields only.
    bool operator==(const TradeInfoModel&) const = default;
    std::size_t hash() const;

private:
    double totalAssets_ = 0;
    double availableAssets_ = 0;
    double currentPrice_ = 0;
    std::int64_t holdingShares_ = 0;
    double costPrice_ = 0;
    double principal_ = 0;
};

}  // namespace veldrun
