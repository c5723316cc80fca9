/*
 * Reads a JSON number as an int, dropping the fraction before the range check.
 */
#include "lumo_kline/src/model/param_json.h"

#include "lumo_kline/src/utils/json/json_fields.h"

#include <cmath>
#include <limits>

namespace lumo_kline {

int readTruncatedInt(const Json& value)
{
    const double number = std::trunc(json::readNumber(value));
    // Negated so that NaN, which fails both comparisons, throws too.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())) {
        throw JsonReadError("integer out of range");
    }
    return static_cast<int>(number);
}

} // namespace lumo_kline
