#pragma once

#include "veldrun_client/src/model/record.h"

// A stock's identity; also the entry kept in the search history.
#define VELDRUN_FIELDS_StockInfoModel(F)                     \
    F(std::string, name, "name", required)                   \
    F(std::string, code, "code", required)                   \
    F(std::string, symbol, "symbol", required)               \
    F(std::optional<std::string>, industry, "industry", optional) \
    F(std::optional<std::string>, area, "area", optional)    \
    F(std::optional<std::string>, market, "market", optional)

namespace veldrun {

class StockInfoModel {
    VELDRUN_RECORD(StockInfoModel)
};

}  // namespace veldrun
