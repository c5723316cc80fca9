#pragma once

#include "testing/service_double/src/detail/reply.h"
#include "testing/service_double/src/detail/world.h"

namespace service_double::detail {

// Training figures of one user from the finished sessions, all time
// (season nullptr) or within one season.
Json profileJson(const World& world, const User& user);
Json seasonStatsJson(const World& world, const User& user, const Season& season);
Json radarJson(const World& world, const User& user, const Season* season);
// Unit-value points for the period "all" (one per session), "day" or "month".
std::vector<Json> curvePoints(const World& world, const User& user, const Season* season, const QString& period);
QString rankLevelOf(double rankScore);

}  // namespace service_double::detail
