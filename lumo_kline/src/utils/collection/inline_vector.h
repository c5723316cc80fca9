/*
 * Stores elements in a buffer inside the object until more than N are needed, then in one heap
 * block. The capacity doubles as the marker of where they are: exactly N means inline, above N
 * means heap. Access goes through data(), which picks the place, and growth goes through reserve,
 * the one place that allocates. Slots from 0 up to m_size hold live objects and the rest is raw
 * memory, so adding constructs in place and removing destroys explicitly. Growing or moving the
 * vector can change element addresses, which ends earlier pointers and iterators.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumo_kline {

// A vector that keeps up to N elements inside the object (no allocation)
// and moves to the heap beyond that. Reads and writes like std::vector and
// converts to and from it, so code written against std::vector<T> keeps
// compiling. Its own fields take 8 bytes: two 32-bit counts, and the heap
// pointer shares the room of the inline elements.
template <class T, std::size_t N>
class InlineVector {
    // The inline room must be at least as big as the pointer that shares it, or the union would
    // grow. With 8-byte pointers, two 4-byte elements pass and one does not.
    static_assert(N > 0 && N * sizeof(T) >= sizeof(T*));

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() noexcept = default;
    InlineVector(size_type count, const T& value) { assign(count, value); }
    InlineVector(std::initializer_list<T> values) { append(values.begin(), values.end()); }
    InlineVector(const std::vector<T>& values) { append(values.begin(), values.end()); }
    InlineVector(const InlineVector& other) { append(other.begin(), other.end()); }
    // Noexcept depends on T because inline elements are moved one by one; taking over a heap block
    // moves none.
    InlineVector(InlineVector&& other) noexcept(std::is_nothrow_move_constructible_v<T>) { take(std::move(other)); }
    ~InlineVector() { release(); }

    InlineVector& operator=(const InlineVector& other)
    {
        // Clearing first would destroy the source if it were this same vector.
        if (this != &other) {
            clear();
            append(other.begin(), other.end());
        }
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
    {
        if (this != &other) {
            // take() overwrites the union, so the old elements and heap block have to go before
            // it.
            release();
            take(std::move(other));
        }
        return *this;
    }
    InlineVector& operator=(std::initializer_list<T> values)
    {
        clear();
        append(values.begin(), values.end());
        return *this;
    }
    InlineVector& operator=(const std::vector<T>& values)
    {
        clear();
        append(values.begin(), values.end());
        return *this;
    }

    // Copies the elements into a new vector; this one stays as it is.
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    T* data() noexcept { return onHeap() ? m_heap : inlineData(); }
    const T* data() const noexcept { return onHeap() ? m_heap : inlineData(); }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + m_size; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + m_size; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    size_type size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    size_type capacity() const noexcept { return m_capacity; }

    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& at(size_type i)
    {
        checkIndex(i);
        return data()[i];
    }
    const T& at(size_type i) const
    {
        checkIndex(i);
        return data()[i];
    }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    // The vector must not be empty: the index would be one below zero.
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }

    // Ends the elements but keeps the storage, so a heap block is reused by the next fill.
    void clear() noexcept
    {
        std::destroy_n(data(), m_size);
        m_size = 0;
    }

    void assign(size_type count, const T& value)
    {
        clear();
        reserve(count);
        std::uninitialized_fill_n(data(), count, value);
        m_size = static_cast<Count>(count);
    }

    void reserve(size_type wanted)
    {
        // Capacity starts at N, so whatever gets past this check is above N, and onHeap() turns
        // true once it is recorded. The new block has room for exactly `wanted` elements.
        if (wanted <= m_capacity) {
            return;
        }
        T* fresh = static_cast<T*>(::operator new(wanted * sizeof(T), std::align_val_t {alignof(T)}));
        T* old = data();
        // The elements leave their old place before m_heap is written below, because that pointer
        // overlays the inline bytes.
        std::uninitialized_move_n(old, m_size, fresh);
        std::destroy_n(old, m_size);
        // Must run while m_capacity still describes the old storage, since it decides whether
        // there is a block to free.
        freeHeap();
        m_heap = fresh;
        m_capacity = static_cast<Count>(wanted);
    }

    void resize(size_type count) { resize(count, T()); }
    void resize(size_type count, const T& value)
    {
        // Shrinking from 5 to 2 destroys the elements at 2, 3 and 4 and keeps the capacity;
        // growing constructs copies of `value` in the new slots.
        if (count < m_size) {
            std::destroy(data() + count, data() + m_size);
        } else if (count > m_size) {
            reserve(count);
            std::uninitialized_fill(data() + m_size, data() + count, value);
        }
        m_size = static_cast<Count>(count);
    }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_size == m_capacity) {
            // The arguments may refer into this vector: build first.
            T value(std::forward<Args>(args)...);
            // Doubling keeps repeated appends cheap on average: with N = 4, the fifth element
            // brings the capacity to 8 and the ninth to 16.
            reserve(size_type {m_capacity} * 2);
            ::new (static_cast<void*>(data() + m_size)) T(std::move(value));
        } else {
            ::new (static_cast<void*>(data() + m_size)) T(std::forward<Args>(args)...);
        }
        // Counted after construction, so a constructor that throws leaves the size as it was.
        return data()[m_size++];
    }

    void pop_back()
    {
        // The vector must not be empty, as the unsigned count would wrap around.
        --m_size;
        std::destroy_at(data() + m_size);
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        T* base = data();
        // Going by offsets turns the const iterators into writable pointers.
        T* from = base + (first - base);
        T* to = base + (last - base);
        // With an empty range the shift below would move each following element onto itself.
        if (from != to) {
            // Erasing 1 to 3 from a, b, c, d, e moves d and e to slots 1 and 2, then destroys
            // slots 3 and 4 and leaves size 3. m_size changes last because end() depends on it.
            T* newEnd = std::move(to, end(), from);
            std::destroy(newEnd, end());
            m_size = static_cast<Count>(newEnd - base);
        }
        return from;
    }

    // Compares the elements, not the storage: an inline and a heap vector with equal contents are
    // equal.
    friend bool operator==(const InlineVector& a, const InlineVector& b) { return std::ranges::equal(a, b); }
    friend bool operator==(const InlineVector& a, const std::vector<T>& b) { return std::ranges::equal(a, b); }

private:
    using Count = std::uint32_t;

    T* inlineData() noexcept { return reinterpret_cast<T*>(m_inline); }
    const T* inlineData() const noexcept { return reinterpret_cast<const T*>(m_inline); }
    bool onHeap() const noexcept { return m_capacity > N; }

    void checkIndex(size_type i) const
    {
        if (i >= m_size) {
            throw std::out_of_range("InlineVector index out of range");
        }
    }

    template <class It>
    void append(It first, It last)
    {
        // Reserved once for the whole range, so `base` stays valid through the loop. The range is
        // walked twice, first to measure it and then to copy.
        reserve(m_size + static_cast<size_type>(std::distance(first, last)));
        T* base = data();
        for (; first != last; ++first) {
            ::new (static_cast<void*>(base + m_size)) T(*first);
            // Raised element by element, so the count matches what has been built even if a copy
            // throws.
            ++m_size;
        }
    }

    // Expects an empty inline state (fresh or released).
    void take(InlineVector&& other)
    {
        if (other.onHeap()) {
            m_heap = other.m_heap;
            m_size = other.m_size;
            m_capacity = other.m_capacity;
            other.m_size = 0;
            // Back to inline, so the other vector's destructor does not free the block that now
            // belongs here.
            other.m_capacity = N;
            return;
        }
        std::uninitialized_move_n(other.inlineData(), other.m_size, inlineData());
        m_size = other.m_size;
        // The moved-from elements are still live objects and need destroying.
        other.clear();
    }

    void freeHeap() noexcept
    {
        if (onHeap()) {
            ::operator delete(m_heap, std::align_val_t {alignof(T)});
        }
    }

    // Destroys the elements and returns to the empty inline state.
    void release() noexcept
    {
        // The order matters: clear() finds the elements through the capacity and freeHeap() tests
        // it, so it is reset last.
        clear();
        freeHeap();
        m_capacity = N;
    }

    Count m_size = 0;
    // Above N: the elements are on the heap at m_heap.
    Count m_capacity = N;
    union {
        // Raw bytes aligned for T, so unused slots need no constructed element and T needs no
        // default constructor.
        alignas(T) std::byte m_inline[N * sizeof(T)];
        T* m_heap;
    };
};

} // namespace lumo_kline
