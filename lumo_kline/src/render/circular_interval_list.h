#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace lumo_kline {

// Values taken in turn, starting over after the last.
template <class T>
class CircularIntervalList {
public:
    // `values` must not be empty.
    explicit CircularIntervalList(std::vector<T> values) : m_values(std::move(values)) {}

    // The current value; advances to the next one, wrapping to the first.
    const T& next()
    {
        const T& value = m_values[m_index];
        m_index = m_index + 1 >= m_values.size() ? 0 : m_index + 1;
        return value;
    }

    std::size_t size() const { return m_values.size(); }
    // Index of the value next() gives.
    std::size_t position() const { return m_index; }
    const std::vector<T>& values() const { return m_values; }

private:
    std::vector<T> m_values;
    std::size_t m_index = 0;
};

} // namespace lumo_kline
