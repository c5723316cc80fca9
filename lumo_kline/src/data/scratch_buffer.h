#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace lumo_kline {

namespace scratch {

struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
};

// A block of at least `size` bytes from the thread's pool, or a new one.
Block take(std::size_t size);
// Back to the pool, which keeps a bounded amount.
void give(Block block);

} // namespace scratch

// Working memory of the indicator computations: `count` uninitialized
// elements from a pool that the thread keeps between precomputations. A
// long list would otherwise get fresh pages each time, and every 4 KiB
// first written costs a page fault.
template <class T>
class ScratchBuffer {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::max_align_t));

public:
    ScratchBuffer() = default;
    explicit ScratchBuffer(std::size_t count) : m_block(scratch::take(count * sizeof(T))), m_count(count) {}
    ScratchBuffer(ScratchBuffer&& other) noexcept
        : m_block(std::exchange(other.m_block, {})), m_count(std::exchange(other.m_count, 0))
    {
    }
    ScratchBuffer& operator=(ScratchBuffer&& other) noexcept
    {
        std::swap(m_block, other.m_block);
        std::swap(m_count, other.m_count);
        return *this;
    }
    ~ScratchBuffer()
    {
        if (m_block.bytes) {
            scratch::give(std::move(m_block));
        }
    }

    T* data() { return reinterpret_cast<T*>(m_block.bytes.get()); }
    const T* data() const { return reinterpret_cast<const T*>(m_block.bytes.get()); }
    std::size_t size() const { return m_count; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }

private:
    scratch::Block m_block;
    std::size_t m_count = 0;
};

// An allocator over the same pool, for the store's own columns.
template <class T>
struct ScratchAllocator {
    using value_type = T;

    ScratchAllocator() = default;
    template <class U>
    ScratchAllocator(const ScratchAllocator<U>& /*other*/) noexcept
    {
    }

    T* allocate(std::size_t count) { return reinterpret_cast<T*>(scratch::take(count * sizeof(T)).bytes.release()); }
    void deallocate(T* data, std::size_t count) noexcept
    {
        scratch::give({std::unique_ptr<std::byte[]>(reinterpret_cast<std::byte*>(data)), count * sizeof(T)});
    }

    friend bool operator==(const ScratchAllocator&, const ScratchAllocator&) { return true; }
};

} // namespace lumo_kline
