#pragma once
// A list of candle rows read from a reply's text into their numbers and
// dates, one parser and one list of rows per thread kept for the next reply.

#include "veldrun_client/src/network/candle_row_keys.h"
#include "veldrun_client/src/network/candle_row_numbers.h"

#include <simdjson.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::candle_text {

// The list a row is read from.
enum class RowList { history, training };

// One row as read: the numbers of its candle, its dates and, for a training
// payload, the doubles the tree reader computes the averages with.
struct RowValues {
    // By RowKey, open to amplitude.
    std::array<RowNumber, static_cast<std::size_t>(RowKey::amplitude) + 1> numbers;
    double closeValue = 0;
    double amountValue = 0;
    double volValue = 0;
    std::string_view tradeDate;
    // "full_time": the minute row's own date.
    std::string_view fullTime;
    bool minute = false;
    // The time of the row's date: "full_time" for a minute row, else
    // "trade_date".
    std::int64_t ts = 0;
};

// One parser, one padded copy of the body (simdjson reads a few bytes past
// the end of the text) and the rows being read per thread, kept for the next
// reply.
struct TextParser {
    od::parser parser;
    std::string padded;
    // The rows of the list being read.
    std::vector<RowValues> rows;

    static TextParser& local()
    {
        thread_local TextParser instance;
        return instance;
    }

    od::document iterate(std::string_view body)
    {
        padded.reserve(body.size() + simdjson::SIMDJSON_PADDING);
        padded.assign(body);
        return parser.iterate(simdjson::padded_string_view(padded.data(), padded.size(), padded.capacity()));
    }
};

inline RowNumber& numberAt(RowValues& row, RowKey key)
{
    return row.numbers[static_cast<std::size_t>(key)];
}

inline const RowNumber& numberOf(const RowValues& row, RowKey key)
{
    return row.numbers[static_cast<std::size_t>(key)];
}

// The rows of a list into `rows` (cleared first): each row read into the
// list; a training row also keeps the doubles of close, amount and vol.
void readRows(od::value list, std::vector<RowValues>& rows, RowList kind);

} // namespace veldrun::candle_text
