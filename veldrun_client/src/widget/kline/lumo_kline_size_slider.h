#pragma once
// A slider that sets the height (or width) of a chart's main chart, between
// its minimum size and the larger of a wished maximum and its present size.
// The size is stored as the user's choice once per drag or step (a key, a
// click beside the thumb, a turn of the mouse wheel); the thumb shows the
// size the chart has.

#include "lumo_kline/src/session/kline_chart.h"
#include "veldrun_client/src/config/chart_choice.h"
#include "veldrun_client/src/widget/kline/chart_listeners.h"

#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class QSlider;

namespace veldrun {

class LumoKlineSizeSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDivisions = 100;

    // `axis` vertical sets the height, horizontal the width; `onDragging`
    // hears true when a drag starts and false when it ends.
    LumoKlineSizeSlider(const lumo_kline::KlineChart& chart, QSizeF maxSize, Qt::Orientation axis,
                        std::function<void(bool)> onDragging = {}, QWidget* parent = nullptr);

    [[nodiscard]] QSizeF maxSize() const { return maxSize_; }
    [[nodiscard]] QSizeF curSize() const;
    [[nodiscard]] double minValue() const;
    [[nodiscard]] double maxValue() const;
    [[nodiscard]] double curValue() const;
    // The value of slider step `step` (0 to kDivisions).
    [[nodiscard]] double valueAt(int step) const;
    // The step nearest to `value`.
    [[nodiscard]] int stepOf(double value) const;
    [[nodiscard]] QSlider* slider() const { return slider_; }

private:
    void apply(int step);
    // The user's choice before the drag under way.
    std::optional<ChartChoice> drag_;

    lumo_kline::KlineChart chart_;
    ChartListeners listeners_;
    QSizeF maxSize_;
    Qt::Orientation axis_;
    std::function<void(bool)> onDragging_;
    QSlider* slider_ = nullptr;
};

} // namespace veldrun
