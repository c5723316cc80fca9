#pragma once

#include <optional>

namespace veldrun {

// Reference prices of a minute session for the quote header.
class LearnMinuteModel {
public:
    LearnMinuteModel() = default;
    LearnMinuteModel(double preClose, double firstOpen, double high, double low)
        : preClose_(preClose), firstOpen_(firstOpen), high_(high), low_(low)
    {
    }

    // New high and low; an omitted preClose or firstOpen keeps the old one.
    LearnMinuteModel copyWith(double high, double low,
                              std::optional<double> preClose = std::nullopt,
                              std::optional<double> firstOpen = std::nullopt) const
    {
        return LearnMinuteModel(preClose.value_or(preClose_), firstOpen.value_or(firstOpen_), high,
                                low);
    }

    // Close of the trading day before the replayed minutes.
    double preClose() const { return preClose_; }
    // Open of the first shown minute.
    double firstOpen() const { return firstOpen_; }
    double high() const { return high_; }
    // 0 while no low was seen.
    double low() const { return low_; }

private:
    double preClose_ = 0;
    double firstOpen_ = 0;
    double high_ = 0;
    double low_ = 0;
};

}  // namespace veldrun
