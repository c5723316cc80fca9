#pragma once
// What the call tables share: checked paths, request options and the
// hand-over to the HTTP client. Included by the tables' .cpp files only.

#include "veldrun_client/src/network/http_client.h"

#include <QString>
#include <QStringView>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace veldrun::service_call {

// prefix + "/" + the percent-encoded segment + suffix, so the segment stays
// one segment whatever it holds; none for an empty, "." or ".." segment.
std::optional<QString> pathWith(QStringView prefix, const QString& segment, QStringView suffix = {});

QString integer(std::int64_t value);

RequestOptions query(QueryParameters parameters);
RequestOptions jsonBody(const nlohmann::ordered_json& body);
RequestOptions formBody(const std::vector<std::pair<QString, QString>>& fields);

// The message of a call refused before anything was sent.
QString refusedMessage();
// The message of a call made before initHttpClient: "Unknown error", the
// fault logged.
QString uninitialisedMessage();

// Sends through the process-wide client; a refused path (none) or a missing
// client fails without a request. A text reader, when given, reads the
// body first (see HttpClient::TextReader).
template <class T>
QCoro::Task<ApiResult<T>> send(HttpMethod method, std::optional<QString> path, HttpClient::Reader<T> reader,
                               RequestOptions options = {}, HttpClient::TextReader<T> textReader = {})
{
    if (!path.has_value()) {
        co_return ApiResult<T>::failure(refusedMessage());
    }
    if (!httpClientInitialized()) {
        co_return ApiResult<T>::failure(uninitialisedMessage());
    }
    co_return co_await httpClient().request<T>(std::move(*path), std::move(reader), method, std::move(options),
                                               std::move(textReader));
}

} // namespace veldrun::service_call
