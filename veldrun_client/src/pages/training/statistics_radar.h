#pragma once
// The ability radar card of the statistics page: the five abilities on a
// polar chart (profitability, timing, win rate, risk control and activity,
// clockwise from the top).

#include <QWidget>

class QAreaSeries;
class QCategoryAxis;
class QChartView;
class QLineSeries;
class QPolarChart;
class QScatterSeries;
class QValueAxis;

namespace veldrun {

class PageContext;
class TrainingRadarModel;

class StatisticsRadar : public QWidget {
public:
    StatisticsRadar(const PageContext& context, QWidget* parent);

    void setRadar(const TrainingRadarModel& radar);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retitle();
    void applyColors();

    const PageContext& context_;
    QPolarChart* chart_ = nullptr;
    QCategoryAxis* angles_ = nullptr;
    QValueAxis* radius_ = nullptr;
    QLineSeries* line_ = nullptr;
    QAreaSeries* area_ = nullptr;
    QScatterSeries* points_ = nullptr;
    QChartView* view_ = nullptr;
};

} // namespace veldrun
