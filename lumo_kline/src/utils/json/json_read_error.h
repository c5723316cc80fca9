#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumo_kline {

// The one failure of reading a JSON document: a value of the wrong kind, a
// missing required key or an unreadable colour text. `path` names where it
// happened ("settings.grid.color", "sub[2]"); the message is
// "JSON read failed at <path>: <reason>".
class JsonReadError : public std::runtime_error {
public:
    explicit JsonReadError(std::string reason, std::string path = {});

    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }

    // The same failure seen from the enclosing object or array.
    JsonReadError underKey(std::string_view key) const;
    JsonReadError underIndex(std::size_t index) const;

private:
    std::string m_reason;
    std::string m_path;
};

} // namespace lumo_kline
