/*
 * Lists the HTTP verbs a request can use and gives their wire names, GET being the result for
 * anything but post and put.
 */
#pragma once

#include <QByteArray>

namespace veldrun {

enum class HttpMethod { get, post, put };

// "GET", "POST", "PUT".
inline QByteArray methodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::post:
        return QByteArrayLiteral("POST");
    case HttpMethod::put:
        return QByteArrayLiteral("PUT");
    case HttpMethod::get:
        break;
    }
    return QByteArrayLiteral("GET");
}

} // namespace veldrun
