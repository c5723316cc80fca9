#pragma once
// Input in the room a card keeps for its shadow, given as a user gives it:
// through the window, at a point where that room lies over another widget.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace lumo_kline {
class LumoKlineWidget;
}

namespace veldrun {
class LumoKlineSettingBar;
class RoundedPanel;
} // namespace veldrun

namespace veldrun::testing {

// A point of `card`'s window in the room above the card's own box where that
// room lies over a shown part of `beneath`, in the middle of that strip;
// none when the room reaches no shown part of it.
[[nodiscard]] std::optional<QPoint> roomOver(const RoundedPanel& card, const QWidget& beneath);

// The widget each kind of input at a point reached first.
struct Reached {
    QPointer<QWidget> hover; // a move with no button held
    QPointer<QWidget> press; // the left button's press (and its release)
    QPointer<QWidget> wheel; // a turn of the wheel with Ctrl held
};

// Moves the pointer to `point` of `window`, clicks there and turns the wheel
// one notch up with Ctrl held, each through the window as the platform hands
// them over; answers whom each reached first.
Reached inputAt(QWidget& window, QPoint point);

// Chooses the tallest main chart in `bar`'s chart settings and closes them;
// false when the settings did not open or close.
[[nodiscard]] bool chooseTallestChart(LumoKlineSettingBar& bar);

// Points at, clicks and zooms (Ctrl + wheel) `chart` in the strip where
// `card`'s shadow room lies over it, then clicks the card's own box; answers
// what went wrong, empty when the chart took the strip's input (its
// crosshair shown, its candles wider) and the card the press on its box.
[[nodiscard]] QString roomInputFaults(const RoundedPanel& card, lumo_kline::LumoKlineWidget& chart);

} // namespace veldrun::testing
