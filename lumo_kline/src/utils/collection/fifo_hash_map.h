/*
 * Keeps entries in a linked list in the order they were last written, with a hash index from each
 * key to its list node. Lookups go through the index, iteration through the list. Both must hold
 * the same keys, so append, remove and clear change them together. List nodes stay where they are
 * while others come and go, which keeps the stored iterators valid.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumo_kline {

// Insertion-ordered map where writing a key moves it to the end; no size
// limit, nothing is evicted.
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class FIFOHashMap {
    using Entry = std::pair<K, V>;
    using List = std::list<Entry>;

public:
    using const_iterator = typename List::const_iterator;

    FIFOHashMap() = default;
    // Rebuilt entry by entry: a copied index would hold iterators into the other map's list.
    FIFOHashMap(const FIFOHashMap& o)
    {
        for (const auto& [k, v] : o.m_entries) {
            append(k, v);
        }
    }
    // Moving a list hands over its nodes, so the iterators in the moved index stay valid.
    FIFOHashMap(FIFOHashMap&&) noexcept = default;
    FIFOHashMap& operator=(const FIFOHashMap& o)
    {
        // Without this check, assigning a map to itself would clear the entries it is about to
        // copy.
        if (this != &o) {
            clear();
            for (const auto& [k, v] : o.m_entries) {
                append(k, v);
            }
        }
        return *this;
    }
    FIFOHashMap& operator=(FIFOHashMap&&) noexcept = default;

    // Puts the entry at the end, dropping an earlier entry of the same key.
    void append(K key, V value)
    {
        // Appending a, b, then a again leaves b, a. The parameters are copies, so they outlive an
        // old entry that this call drops.
        remove(key);
        m_entries.emplace_back(std::move(key), std::move(value));
        // The key was moved into the list above, so the index copies it from there.
        m_index.emplace(m_entries.back().first, std::prev(m_entries.end()));
    }
    void set(K key, V value) { append(std::move(key), std::move(value)); }

    // The value, or nullptr. Reading does not reorder.
    V* find(const K& key)
    {
        const auto it = m_index.find(key);
        // The pointer leads into the list node: it holds until this key is written again or
        // removed, or the map is cleared.
        return it == m_index.end() ? nullptr : &it->second->second;
    }
    const V* find(const K& key) const
    {
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &it->second->second;
    }
    std::optional<V> value(const K& key) const
    {
        const V* v = find(key);
        return v ? std::optional<V>(*v) : std::nullopt;
    }
    bool contains(const K& key) const { return m_index.count(key) != 0; }

    // The removed value, or none.
    std::optional<V> remove(const K& key)
    {
        const auto it = m_index.find(key);
        if (it == m_index.end()) {
            return std::nullopt;
        }
        // Saved first, as erasing the index entry invalidates `it`. The value is then moved out
        // before its node goes.
        const auto node = it->second;
        m_index.erase(it);
        std::optional<V> removed(std::move(node->second));
        m_entries.erase(node);
        return removed;
    }

    void clear()
    {
        m_index.clear();
        m_entries.clear();
    }

    std::size_t size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.empty(); }
    // Entries in last-write order.
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    std::vector<K> keys() const
    {
        std::vector<K> out;
        out.reserve(m_entries.size());
        for (const auto& e : m_entries) {
            out.push_back(e.first);
        }
        return out;
    }
    std::vector<V> values() const
    {
        std::vector<V> out;
        out.reserve(m_entries.size());
        for (const auto& e : m_entries) {
            out.push_back(e.second);
        }
        return out;
    }

private:
    List m_entries;
    std::unordered_map<K, typename List::iterator, Hash, Eq> m_index;
};

} // namespace lumo_kline
