#pragma once
// A radar chart, painted: rings and spokes of grid, the values as a closed
// polygon filled and outlined in the palette's Link colour with a dot on
// each corner, and each axis' title turned to the axis' angle. The first
// axis points up; the others follow clockwise.

#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <vector>

class QFontMetricsF;
class QVariantAnimation;

namespace toolkit {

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

class RadarChart : public QWidget {
public:
    explicit RadarChart(QWidget* parent = nullptr);

    // One title per axis; the values follow them in the same order.
    void setTitles(const QStringList& titles);
    // Values in axis order, scaled so the largest reaches past 90 % of the
    // outer ring (all at the centre when none is above 0); a missing value
    // is 0. While the chart is shown with a value above 0, new values glide
    // there from those drawn (see setGlide).
    void setValues(std::vector<double> values);
    // How long a change of the values glides, linearly; 0 (the default): at once.
    void setGlide(std::chrono::milliseconds duration);
    // The titles' font and their distance from the outer ring.
    void setTitleFont(const QFont& font, double gap);

    // As painted now.
    [[nodiscard]] RadarLayout currentLayout() const;
    [[nodiscard]] QPolygonF corners() const;
    [[nodiscard]] std::vector<double> shownValues() const;
    [[nodiscard]] bool isGliding() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
    // Where a glide started, and the glide.
    std::vector<double> from_;
    QVariantAnimation* glide_ = nullptr;
    QStringList titles_;
    QFont titleFont_;
    double titleGap_ = 6;
};

} // namespace toolkit
