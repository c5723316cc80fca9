#pragma once
// The ability radar card of the statistics page: the five abilities as a
// closed pentagon over a round grid (profitability, timing, win rate, risk
// control and activity, clockwise from the top), each axis' title turned to
// the axis' angle.

#include <QWidget>

namespace toolkit {
class RadarChart;
}

namespace veldrun {

class PageContext;
class TrainingRadarModel;

class StatisticsRadar : public QWidget {
public:
    StatisticsRadar(const PageContext& context, QWidget* parent);

    void setRadar(const TrainingRadarModel& radar);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retitle();

    const PageContext& context_;
    toolkit::RadarChart* view_ = nullptr;
};

} // namespace veldrun
