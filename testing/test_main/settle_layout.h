#pragma once
// The tests' one way to let the layout settle.

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <utility>
#include <vector>

namespace veldrun::testing {

// Runs the event loop until `widget` and what shows inside it keep their
// places for a few turns in a row: the layout has taken in what changed (a
// resize, a language, a dialog opened or closed; queued work has had its
// turns too). Counted in turns, not time: the layout passes a change started
// (a text wrapped anew, a pane switched, a list laid out again) run over
// several turns of the loop. Posted deletions run on each turn.
inline void settleLayout(QWidget* widget)
{
    const QPointer<QWidget> shown(widget);
    const auto place = [&shown] {
        std::vector<QRect> places;
        if (shown) {
            places.emplace_back(shown->mapTo(shown->window(), QPoint()), shown->size());
            for (const QWidget* inside : shown->findChildren<QWidget*>()) {
                if (inside->isVisible()) {
                    places.push_back(inside->geometry());
                }
            }
        }
        return places;
    };
    std::vector<QRect> last = place();
    for (int turns = 0, still = 0; turns < 100 && still < 3 && shown; ++turns) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        std::vector<QRect> now = place();
        still = now == last ? still + 1 : 0;
        last = std::move(now);
    }
}

} // namespace veldrun::testing
