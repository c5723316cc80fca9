#pragma once
// The candles of a list of rows read from a reply's text, in one block.

#include "lumo_kline/src/model/candle_model.h"
#include "veldrun_client/src/network/candle_rows.h"

#include <optional>
#include <vector>

namespace veldrun::candle_text {

// A history page's candles.
lumo_kline::CandleList historyCandles(const std::vector<RowValues>& rows);

// The rows of a training payload's "data" with the averages and, for minute
// rows, the change against the previous close.
lumo_kline::CandleList trainingCandles(std::vector<RowValues>& rows, std::optional<double> preClose);

} // namespace veldrun::candle_text
