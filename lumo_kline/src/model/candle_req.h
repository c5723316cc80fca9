#pragma once

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/constant/time_bar.h"

#include "lumo_kline/src/utils/json/json_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lumo_kline {

// Names the candle series a chart shows and how far it has been loaded.
// A value: every change is a copy (copyWith).
//   CandleReq{.instId = "ABC", .bar = "1D", .precision = 2}
struct CandleReq {
    std::string instId;
    // Time stamp (ms) of the oldest candle held.
    std::optional<std::int64_t> after;
    // Time stamp (ms) of the newest candle held.
    std::optional<std::int64_t> before;
    std::string bar;
    int limit = 100;
    int page = 1;
    // Fraction digits of prices in the tooltip and on the axes.
    int precision = 4;
    RequestState state = RequestState::none;
    std::optional<std::string> sourceTag;

    // An argument left unset keeps the old value; `after`/`before` given as
    // CandleReq::absent clear the field.
    struct Change {
        std::optional<RequestState> state;
        std::optional<std::optional<std::int64_t>> after;
        std::optional<std::optional<std::int64_t>> before;
    };
    static inline const std::optional<std::optional<std::int64_t>> absent { std::in_place, std::nullopt };

    // instId + "-" + bar.
    std::string key() const;
    std::optional<TimeBar> timeBar() const;
    // The copy has limit 100 and page 1.
    CandleReq copyWith(const Change& change) const;
    // {"instId", "after"?, "before"?, "bar", "limit", "page"}
    Json toJson() const;
    std::string toString() const;

    // Ignores limit, page and sourceTag.
    bool operator==(const CandleReq& o) const;
    std::size_t hash() const;
};

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::CandleReq> {
    std::size_t operator()(const lumo_kline::CandleReq& r) const noexcept { return r.hash(); }
};
