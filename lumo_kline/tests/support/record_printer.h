#pragma once

// Lets gtest print configuration records as their JSON text.

#include "lumo_kline/src/utils/json/json_types.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <ostream>

namespace lumo_kline {

template <class R>
    requires requires(const R& r) {
        { r.toJson() } -> std::same_as<Json>;
    }
void PrintTo(const R& record, std::ostream* out)
{
    *out << record.toJson().dump();
}

} // namespace lumo_kline
