/*
 * Builds JSON records for the tests to feed into the models or to script as replies. Each record
 * builder holds a full set of defaults and lays the caller's changes over them through merged, so
 * a test writes down just what it checks. pageJson wraps such records in the shape of a list
 * reply, and curvePoints makes items for it. Nothing is shared between calls, so a test can alter
 * what it gets without touching another's.
 */
#pragma once
// Service records of past training for the training page tests, with only
// the fields a case cares about set.

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace veldrun::testing {

using Json = nlohmann::ordered_json;

// `base` with the entries of `changes` put over it.
inline Json merged(Json base, const Json& changes)
{
    // Replaces whole values at the top level: a nested object in the changes is not merged into
    // the one in the base, and a new key is appended. The base is a copy, so the caller's record
    // stays as it was.
    for (const auto& [key, value] : changes.items()) {
        base[key] = value;
    }
    return base;
}

inline Json profileJson(const Json& changes = Json::object())
{
    return merged(Json{{"user_id", "u1"},
                       {"total_unit_value", 1.0},
                       {"total_sessions", 0},
                       {"total_win_sessions", 0},
                       {"total_trades", 0},
                       {"total_heavy_position_count", 0},
                       {"total_beat_market_count", 0},
                       {"total_profit_amount", 0.0},
                       {"max_all_time_rank", "novice"},
                       {"max_all_time_rank_score", 0.0},
                       {"max_all_time_unit_value", 1.0},
                       {"max_strike", 0},
                       {"global_sharpe_ratio", 0.0},
                       {"global_max_drawdown", 0.0},
                       {"global_exp", 0},
                       {"global_level", 1}},
                  changes);
}

inline Json seasonStatsJson(const Json& changes = Json::object())
{
    return merged(Json{{"id", "s1"},
                       {"user_id", "u1"},
                       {"season_id", 2},
                       {"season_unit_value", 1.0},
                       {"season_units", 1.0},
                       {"rank_score", 1000.0},
                       {"rank_level", "novice"},
                       {"profit_amount", 0.0},
                       {"session_count", 0},
                       {"win_count", 0},
                       {"trade_count", 0},
                       {"heavy_position_count", 0},
                       {"beat_market_count", 0},
                       {"max_drawdown", 0.0},
                       {"sharpe_ratio", 0.0},
                       {"current_strike", 0},
                       {"is_settled", false}},
                  changes);
}

// The defaults hold no profit_rate and no final_total_assets although the status is finished, so a
// test that wants a settled row has to add them.
inline Json sessionJson(const Json& changes = Json::object())
{
    return merged(Json{{"id", "sess-1"},
                       {"ts_code", "600101.VX"},
                       {"stock_name", "Harbor Steel"},
                       {"train_type", "random"},
                       {"principal", 500.0},
                       {"available_assets", 500.0},
                       {"holding_shares", 0},
                       {"cost_price", 0.0},
                       {"start_history_date", "2024-01-02T00:00:00"},
                       {"current_history_date", "2024-02-02T00:00:00"},
                       {"expired_at", "2024-03-05T23:30:00Z"},
                       {"status", "finished"},
                       {"created_at", "2024-03-05T23:30:00Z"}},
                  changes);
}

// One page of a list: {"page", "size", "total", "items"}.
inline Json pageJson(const std::vector<Json>& items, int page, int total, int size = 20)
{
    // Started as an array so that an empty page is sent as [] and not as null.
    Json list = Json::array();
    for (const Json& item : items) {
        list.push_back(item);
    }
    // The total is taken as given and not from the number of items, so a test can announce more
    // records than the page holds.
    return Json{{"page", page}, {"size", size}, {"total", total}, {"items", std::move(list)}};
}

// `count` curve points from `first` on, one a day from 2024-03-01.
inline std::vector<Json> curvePoints(int count, int first = 0, double value = 1.0)
{
    std::vector<Json> points;
    // The day is i % 28 + 1, which stays valid in March but starts over after 28 points: i = 4
    // gives 2024-03-05 and i = 28 gives 2024-03-01 again. The value goes on rising, so first = 20
    // continues a page of 20 without a jump.
    for (int i = first; i < first + count; ++i) {
        points.push_back(Json{{"time", "2024-03-" + std::string(i % 28 + 1 < 10 ? "0" : "") +
                                           std::to_string(i % 28 + 1) + "T10:00:00"},
                              {"value", value + i * 0.001}});
    }
    return points;
}

} // namespace veldrun::testing
