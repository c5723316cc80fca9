/*
 * Declares a record for tests from one macro list of fields. Each row hands F a C++ type, an
 * identifier, a quoted name and a kind; identifier and quoted name may differ, as byCode and
 * "by_code" do.
 */
#pragma once

#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/model/record.h"

// One field of every kind and type the record helper offers.
#define VELDRUN_FIELDS_SampleRecord(F)                                        \
    F(std::string, text, "text", required)                                    \
    F(double, ratio, "ratio", defaulted(1.5))                                 \
    F(std::optional<std::int64_t>, count, "count", optional)                  \
    F(bool, flag, "flag", required)                                           \
    F(std::optional<veldrun::DateTime>, at, "at", optional)                   \
    F(std::vector<std::string>, tags, "tags", defaultEmpty)                   \
    F(std::vector<std::int64_t>, numbers, "numbers", required)                \
    F(std::optional<veldrun::StockInfoModel>, stock, "stock", optional)       \
    F(veldrun::JsonObject, extra, "extra", defaultEmpty)                      \
    F(veldrun::OrderedMap<veldrun::StockInfoModel>, byCode, "by_code", defaultEmpty)

namespace veldrun::test_support {

// The body is nothing but the macro, so fields are changed in the list above.
class SampleRecord {
    VELDRUN_RECORD(SampleRecord)
};

}  // namespace veldrun::test_support
