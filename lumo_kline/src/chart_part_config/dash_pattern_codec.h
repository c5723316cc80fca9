#pragma once

// Include only in .cpp files (pulls the JSON library).

#include "lumo_kline/src/model/json/record_fields.h"
#include "lumo_kline/src/render/draw_path.h"

#include <vector>

namespace lumo_kline {

// An array of numbers that must make a usable dash pattern: an empty
// pattern or a length <= 0 would never finish a dash walk, so it fails the
// read.
struct DashPatternCodec {
    static std::vector<double> fromJson(const Json& v)
    {
        std::vector<double> pattern = json::ListCodec<json::NumberCodec>::fromJson(v);
        if (!isValidDashPattern(pattern)) {
            throw JsonReadError("a dash pattern needs at least one length and only lengths above 0");
        }
        return pattern;
    }
    static Json toJson(const std::vector<double>& v) { return json::ListCodec<json::NumberCodec>::toJson(v); }
};

} // namespace lumo_kline
