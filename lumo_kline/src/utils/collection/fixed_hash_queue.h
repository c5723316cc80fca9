#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace lumo_kline {

// Queue of at most maxCount distinct elements, oldest first. Appending a
// new element beyond the limit evicts the oldest; appending one equal to an
// element present replaces it in place.
template <class E, class Eq = std::equal_to<E>>
class FixedHashQueue {
public:
    using const_iterator = typename std::deque<E>::const_iterator;

    // No room is reserved: maxCount may come from stored data.
    explicit FixedHashQueue(int maxCount) : m_maxCount(maxCount) {}

    int maxCount() const { return m_maxCount; }

    // The replaced element when an equal one was present (the last of
    // several), else none. Does nothing when maxCount <= 0.
    std::optional<E> append(E element)
    {
        if (m_maxCount <= 0) {
            return std::nullopt;
        }
        std::optional<E> replaced;
        for (auto& e : m_items) {
            if (Eq()(e, element)) {
                replaced = std::exchange(e, element);
            }
        }
        if (replaced) {
            return replaced;
        }
        while (m_items.size() >= static_cast<std::size_t>(m_maxCount)) {
            m_items.pop_front();
        }
        m_items.push_back(std::move(element));
        return std::nullopt;
    }

    template <class Pred>
    std::size_t removeWhere(Pred test)
    {
        const std::size_t before = m_items.size();
        std::erase_if(m_items, test);
        return before - m_items.size();
    }

    bool contains(const E& element) const
    {
        for (const auto& e : m_items) {
            if (Eq()(e, element)) {
                return true;
            }
        }
        return false;
    }

    std::size_t size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.empty(); }
    bool isNotEmpty() const { return !m_items.empty(); }
    // The newest element; the queue must not be empty.
    const E& last() const { return m_items.back(); }
    const E& elementAt(std::size_t index) const { return m_items.at(index); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    // "[a, b, c]" with each element's text from `textOf`.
    template <class TextOf>
    std::string toString(TextOf textOf) const
    {
        std::string out = "[";
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (i > 0) {
                out.append(", ");
            }
            out.append(textOf(m_items[i]));
        }
        out.push_back(']');
        return out;
    }

private:
    int m_maxCount;
    std::deque<E> m_items;
};

} // namespace lumo_kline
