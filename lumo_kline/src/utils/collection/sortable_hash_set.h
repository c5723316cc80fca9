#pragma once

#include "lumo_kline/src/utils/collection/linked_hash_set.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace lumo_kline {

// Hash set iterated in sorted order. The sorted view is built on first use
// by a stable sort (equal elements keep their insertion order) and dropped
// by every change.
template <class E, class Less = std::less<E>, class Hash = std::hash<E>, class Eq = std::equal_to<E>>
class SortableHashSet {
public:
    using Backing = LinkedHashSet<E, Hash, Eq>;
    using const_iterator = typename std::vector<E>::const_iterator;

    SortableHashSet() = default;
    explicit SortableHashSet(Backing set) : m_set(std::move(set)) {}
    // Of equal elements the first one stays.
    template <class Range>
    static SortableHashSet from(const Range& elements)
    {
        Backing set;
        set.insertAll(elements);
        return SortableHashSet(std::move(set));
    }

    // Adds `value`, replacing an equal element (the new object goes last in
    // insertion order). Returns true when it replaced, false when the set grew.
    bool replaceOrAdd(E value)
    {
        m_sorted.reset();
        return m_set.replace(std::move(value));
    }

    // The replaced element, or none when the set grew. With replaceIfPresent
    // false an equal element present is kept and nothing changes.
    std::optional<E> append(E value, bool replaceIfPresent = true)
    {
        const E* existing = m_set.find(value);
        std::optional<E> old = existing ? std::optional<E>(*existing) : std::nullopt;
        if (replaceIfPresent || !old) {
            replaceOrAdd(std::move(value));
            return old;
        }
        return std::nullopt;
    }

    template <class Range>
    void addAll(const Range& elements)
    {
        for (const auto& e : elements) {
            replaceOrAdd(e);
        }
    }

    bool remove(const E& value)
    {
        if (!m_set.erase(value)) {
            return false;
        }
        m_sorted.reset();
        return true;
    }

    template <class Pred>
    std::size_t removeWhere(Pred test)
    {
        const std::size_t removed = m_set.eraseIf(test);
        if (removed > 0) {
            m_sorted.reset();
        }
        return removed;
    }

    void clear()
    {
        m_set.clear();
        m_sorted.reset();
    }

    // Drops the sorted view, for elements whose order changed in place.
    void resetSort() { m_sorted.reset(); }

    bool contains(const E& value) const { return m_set.contains(value); }
    const E* find(const E& value) const { return m_set.find(value); }
    std::size_t size() const { return m_set.size(); }
    bool isEmpty() const { return m_set.isEmpty(); }
    const Backing& backing() const { return m_set; }

    // Ascending.
    const std::vector<E>& sorted() const
    {
        if (!m_sorted) {
            std::vector<E> view(m_set.begin(), m_set.end());
            std::stable_sort(view.begin(), view.end(), Less());
            m_sorted = std::move(view);
        }
        return *m_sorted;
    }
    const_iterator begin() const { return sorted().begin(); }
    const_iterator end() const { return sorted().end(); }
    std::vector<E> reversed() const { return { sorted().rbegin(), sorted().rend() }; }
    // A new insertion-ordered set in sorted order.
    Backing toSet() const
    {
        Backing out;
        out.insertAll(sorted());
        return out;
    }

private:
    Backing m_set;
    mutable std::optional<std::vector<E>> m_sorted;
};

} // namespace lumo_kline
