#pragma once

#include "testing/service_double/src/detail/world.h"

#include <vector>

namespace service_double::detail {

// Builds the strategies from simple rules run over the synthetic market,
// back-tests their historical buy signals and keeps the recent signals.
void seedStrategies(World& world);

struct PatternMatch {
    const Stock* stock = nullptr;
    int endDay = 0;
    double score = 0;     // percent
    double next5 = 0;     // fraction
    double next20 = 0;    // fraction
};

// Historical stretches of all stocks whose shape resembles the last 20 days
// of `stock`, best first.
std::vector<PatternMatch> findPatternMatches(const World& world, const Stock& stock, int limit);

}  // namespace service_double::detail
