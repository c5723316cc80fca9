#pragma once
// Start replies of training sessions as the double sends them, to be
// changed and sent again as a scripted reply.

#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/network/request_options.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>

namespace veldrun::testing {

using PayloadJson = nlohmann::json;

// The reply of a POST to `path` (a start route) for `trainType`.
inline PayloadJson fetchStartPayload(const QString& path, const QString& trainType)
{
    RequestOptions options;
    options.query = {{QStringLiteral("train_type"), trainType}};
    const ApiResult<PayloadJson> reply = QCoro::waitFor(httpClient().request<PayloadJson>(
        path, [](const PayloadJson& body) { return body; }, HttpMethod::post, options));
    EXPECT_TRUE(reply.data().has_value()) << reply.message().toStdString();
    return reply.data().value_or(PayloadJson::object());
}

// The row of the training's start date: the newest candle shown at start.
inline PayloadJson& newestShownRow(PayloadJson& payload)
{
    PayloadJson& train = payload["train_data"];
    for (PayloadJson& row : train["data"]) {
        if (row["trade_date"] == train["train_start_date"]) {
            return row;
        }
    }
    throw std::logic_error("no start row");
}

inline void setNewestPrice(PayloadJson& payload, double price)
{
    PayloadJson& row = newestShownRow(payload);
    for (const char* key : {"open", "high", "low", "close"}) {
        row[key] = price;
    }
}

inline void setAccount(PayloadJson& payload, double available, std::int64_t held, double cost)
{
    payload["session"]["available_assets"] = available;
    payload["session"]["holding_shares"] = held;
    payload["session"]["cost_price"] = cost;
}

} // namespace veldrun::testing
