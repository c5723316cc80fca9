#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <utility>
#include <vector>

namespace service_double::detail {

using Json = nlohmann::ordered_json;

struct Reply {
    int status = 200;
    QByteArray reason;  // empty: the standard phrase
    QByteArray contentType = "application/json";
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // A streamed reply goes out in chunked transfer coding, one chunk per
    // piece, with a pause between pieces.
    bool streamed = false;
    std::vector<QByteArray> pieces;
    int piecePauseMs = 0;

    static Reply json(const Json& value, int status = 200)
    {
        Reply reply;
        reply.status = status;
        reply.body = QByteArray::fromStdString(value.dump());
        return reply;
    }
    // {"message": text}
    static Reply message(const char* text)
    {
        Json body = Json::object();
        body["message"] = text;
        return json(body);
    }
    static Reply detail(int status, const Json& detail)
    {
        Json body = Json::object();
        body["detail"] = detail;
        return json(body, status);
    }
};

}  // namespace service_double::detail
