/*
 * Keeps each element twice: in a list that holds the order and as a key in a hash index that maps
 * it to its list node. Lookups go through the index, iteration through the list, and both must
 * change together. Additions end in pushBack, which relies on its callers to have ruled out an
 * equal element.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumo_kline {

// Hash set that iterates in insertion order.
template <class E, class Hash = std::hash<E>, class Eq = std::equal_to<E>>
class LinkedHashSet {
    using List = std::list<E>;

public:
    using value_type = E;
    using const_iterator = typename List::const_iterator;

    LinkedHashSet() = default;
    LinkedHashSet(std::initializer_list<E> items) { insertAll(items); }
    // Copies rebuild the index by inserting again, because copied iterators would still point into
    // the other set's list. Moves can be defaulted, since list iterators stay valid when the list
    // is moved.
    LinkedHashSet(const LinkedHashSet& o) { insertAll(o.m_items); }
    LinkedHashSet(LinkedHashSet&&) noexcept = default;
    LinkedHashSet& operator=(const LinkedHashSet& o)
    {
        // Without this check, self-assignment would clear the very list it is about to read.
        if (this != &o) {
            clear();
            insertAll(o.m_items);
        }
        return *this;
    }
    LinkedHashSet& operator=(LinkedHashSet&&) noexcept = default;

    // Adds at the end; an equal element already present stays. True when added.
    bool insert(E value)
    {
        if (m_index.count(value) != 0) {
            return false;
        }
        pushBack(std::move(value));
        return true;
    }

    // Drops an equal element, then adds `value` at the end. True when an
    // equal element was there.
    bool replace(E value)
    {
        const bool present = erase(value);
        pushBack(std::move(value));
        return present;
    }

    template <class Range>
    void insertAll(const Range& items)
    {
        for (const auto& e : items) {
            insert(e);
        }
    }

    bool erase(const E& value)
    {
        const auto it = m_index.find(value);
        if (it == m_index.end()) {
            return false;
        }
        const auto node = it->second;
        m_index.erase(it);
        // The node goes last because `value` may refer to the element stored in it.
        m_items.erase(node);
        return true;
    }

    // Removes every element for which `test` is true; returns how many.
    template <class Pred>
    std::size_t eraseIf(Pred test)
    {
        std::size_t removed = 0;
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (test(*it)) {
                // The index entry goes first, while the node that supplies the key still exists.
                m_index.erase(*it);
                it = m_items.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        return removed;
    }

    void clear()
    {
        m_index.clear();
        m_items.clear();
    }

    bool contains(const E& value) const { return m_index.count(value) != 0; }
    // The stored element equal to `value`, or nullptr.
    const E* find(const E& value) const
    {
        const auto it = m_index.find(value);
        // The pointer stays valid through later inserts, until this element is removed.
        return it == m_index.end() ? nullptr : &*it->second;
    }

    std::size_t size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.empty(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    const E& front() const { return m_items.front(); }
    const E& back() const { return m_items.back(); }
    std::vector<E> toVector() const { return { m_items.begin(), m_items.end() }; }

    // Same elements, in any order.
    bool operator==(const LinkedHashSet& o) const
    {
        if (size() != o.size()) {
            return false;
        }
        // With equal sizes and no duplicates, checking one direction is enough.
        for (const auto& e : m_items) {
            if (!o.contains(e)) {
                return false;
            }
        }
        return true;
    }

private:
    // Needs a value not yet in the index: emplace would ignore a duplicate key, leaving a list
    // node that no lookup reaches.
    void pushBack(E value)
    {
        m_items.push_back(std::move(value));
        m_index.emplace(m_items.back(), std::prev(m_items.end()));
    }

    List m_items;
    std::unordered_map<E, typename List::iterator, Hash, Eq> m_index;
};

} // namespace lumo_kline
