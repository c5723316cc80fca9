/*
 * Builds the read error and its path from the inside out. Each enclosing level makes a new error
 * with its own step in front, since the message is fixed at construction: "color" becomes
 * "[2].color" under index 2, then "sub[2].color" under key "sub".
 */
#include "lumo_kline/src/utils/json/json_read_error.h"

namespace lumo_kline {

namespace {

std::string messageOf(const std::string& reason, const std::string& path)
{
    return path.empty() ? "JSON read failed: " + reason : "JSON read failed at " + path + ": " + reason;
}

// "grid" + "color" -> "grid.color"; "sub" + "[2]" -> "sub[2]".
std::string joined(std::string outer, const std::string& inner)
{
    if (!inner.empty()) {
        if (inner.front() != '[') {
            outer.push_back('.');
        }
        outer.append(inner);
    }
    return outer;
}

} // namespace

// The base class is initialised first, so messageOf reads both strings before they are moved from.
JsonReadError::JsonReadError(std::string reason, std::string path)
    : std::runtime_error(messageOf(reason, path))
    , m_reason(std::move(reason))
    , m_path(std::move(path))
{
}

JsonReadError JsonReadError::underKey(std::string_view key) const
{
    return JsonReadError(m_reason, joined(std::string(key), m_path));
}

JsonReadError JsonReadError::underIndex(std::size_t index) const
{
    std::string step;
    step.push_back('[');
    step.append(std::to_string(index));
    step.push_back(']');
    return JsonReadError(m_reason, joined(std::move(step), m_path));
}

} // namespace lumo_kline
