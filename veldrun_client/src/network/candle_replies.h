#pragma once
// The replies that carry candle rows (history pages, training payloads),
// read two ways: from the decoded tree, as every reply is, and straight from
// the reply text, which skips the tree for these large bodies. A text reader
// takes only a body it reads exactly as the tree reader does (the same
// records, decimals from each number's own text); it answers nothing for any
// other body (malformed, truncated, wrong types, unusual numbers), which the
// tree reader then reads or fails on as usual.

#include "veldrun_client/src/model/market/stock_history_model.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/network/training_api.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace veldrun::candle_replies {

// From the decoded tree; throw RecordReadError.
std::optional<StockHistoryModel> historyFromTree(const nlohmann::ordered_json& body);
// "session" and "train_data"; the detail adds the list "logs".
std::optional<TrainingPayload> startFromTree(const nlohmann::ordered_json& body);
std::optional<TrainingPayload> detailFromTree(const nlohmann::ordered_json& body);

// From the reply text, with the reply's "message"; nothing hands the body
// to the tree reader.
std::optional<HttpClient::TextRead<StockHistoryModel>> historyFromText(std::string_view body);
std::optional<HttpClient::TextRead<TrainingPayload>> startFromText(std::string_view body);
std::optional<HttpClient::TextRead<TrainingPayload>> detailFromText(std::string_view body);

} // namespace veldrun::candle_replies
