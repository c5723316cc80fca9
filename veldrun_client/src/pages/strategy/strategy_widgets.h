#pragma once
// Pieces the strategy pages share: card paddings and rows kept in a pool.

#include <QMargins>

#include <cstddef>
#include <vector>

class QColor;
class QPalette;

namespace veldrun {

class PageMetrics;

// Paddings of the strategy pages' cards in design units, scaled like radii
// so they stay put on wide windows.
[[nodiscard]] QMargins cardPadding(const PageMetrics& metrics, double left, double top, double right, double bottom);

// The hairline around the strategy pages' cards.
[[nodiscard]] QColor cardBorder(const QPalette& palette);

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
