#pragma once
// The ability radar card of the statistics page: the five abilities as a
// closed pentagon over a round grid (profitability, timing, win rate, risk
// control and activity, clockwise from the top), each axis' title turned to
// the axis' angle.

#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <vector>

class QFontMetricsF;

namespace veldrun {

class PageContext;
class TrainingRadarModel;

// An axis title: its text box (centred on the origin, before turning) moved
// to `centre` and turned clockwise by `angle` degrees.
struct RadarTitle {
    QString text;
    QPointF centre;
    double angle = 0;
    QRectF box;

    // The turned box's corners, in the view's coordinates.
    [[nodiscard]] QPolygonF corners() const;
};

// Where the rings and the titles go in a view of `size`: the titles sit
// `gap` outside the outer ring, and the ring is as large as the titles let
// it be without leaving the view.
struct RadarLayout {
    QPointF centre;
    double radius = 0;
    std::vector<RadarTitle> titles;
};
[[nodiscard]] RadarLayout radarLayout(QSizeF size, const QStringList& titles, const QFontMetricsF& metrics, double gap);

// The chart itself, painted: three rings and five spokes of grid, the
// values' pentagon filled and outlined in the primary colour with a dot on
// each corner, and the titles.
class RadarChartView : public QWidget {
public:
    static constexpr int kAxes = 5;

    explicit RadarChartView(QWidget* parent);

    // Values in axis order, scaled so the largest reaches past 90 % of the
    // outer ring (all at the centre when none is above 0).
    void setValues(const std::array<double, kAxes>& values);
    void setTitles(const QStringList& titles);
    // The titles' font and their distance from the outer ring.
    void setTitleFont(const QFont& font, double gap);

    // As painted now.
    [[nodiscard]] RadarLayout currentLayout() const;
    [[nodiscard]] QPolygonF corners() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<double, kAxes> values_{};
    QStringList titles_;
    QFont titleFont_;
    double titleGap_ = 6;
};

class StatisticsRadar : public QWidget {
public:
    StatisticsRadar(const PageContext& context, QWidget* parent);

    void setRadar(const TrainingRadarModel& radar);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retitle();

    const PageContext& context_;
    RadarChartView* view_ = nullptr;
};

} // namespace veldrun
