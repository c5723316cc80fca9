#pragma once
// Rows kept in a pool: a section that shows a varying number of rows makes
// each row once and fills it again on every change.

#include <cstddef>
#include <vector>

namespace veldrun {

// Shows the first `count` widgets of `pool`, adding more from `make()` when
// it is short and setting each shown one with `fill(widget, index)`; the
// rest are hidden, so a reload rebuilds nothing.
template <class W, class Make, class Fill>
void showPooled(std::vector<W*>& pool, std::size_t count, Make make, Fill fill)
{
    while (pool.size() < count) {
        pool.push_back(make());
    }
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const bool shown = i < count;
        if (shown) {
            fill(pool[i], i);
        }
        pool[i]->setVisible(shown);
    }
}

} // namespace veldrun
