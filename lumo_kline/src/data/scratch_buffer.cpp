#include "lumo_kline/src/data/scratch_buffer.h"

#include <algorithm>
#include <vector>

namespace lumo_kline::scratch {

namespace {

// Enough for the columns of the usual indicators over 100,000 candles.
constexpr std::size_t kKeptBytes = std::size_t {32} << 20;

struct Pool {
    std::vector<Block> blocks;
    std::size_t bytes = 0;
};

Pool& pool()
{
    thread_local Pool p;
    return p;
}

} // namespace

Block take(std::size_t size)
{
    Pool& p = pool();
    // The smallest kept block that is large enough.
    auto best = p.blocks.end();
    for (auto it = p.blocks.begin(); it != p.blocks.end(); ++it) {
        if (it->size >= size && (best == p.blocks.end() || it->size < best->size)) {
            best = it;
        }
    }
    if (best != p.blocks.end()) {
        Block block = std::move(*best);
        p.blocks.erase(best);
        p.bytes -= block.size;
        return block;
    }
    // Left uninitialized: the pages are first touched where they are used.
    return Block {std::unique_ptr<std::byte[]>(new std::byte[size]), size};
}

void give(Block block)
{
    Pool& p = pool();
    if (p.bytes + block.size > kKeptBytes) {
        return;
    }
    p.bytes += block.size;
    p.blocks.push_back(std::move(block));
}

} // namespace lumo_kline::scratch
