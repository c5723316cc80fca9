#pragma once
// The return-rate curve card of the statistics page: a title with the
// All/Day/Month toggle, a fixed Y axis strip and a line chart of the unit
// values that is wider than its view and scrolls sideways in reverse (it
// opens at the end of the list; the far end is the first point). Only the
// part in view is drawn.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QScrollBar;
class QStackedLayout;

namespace veldrun {

class PageContext;
class AssetCurvePointModel;
class LoadingWidget;
template <class T>
class PageModel;
class CurveChartView;
class CurveYAxisStrip;

// The Y range of the curve: the values' span padded by 15 % on each side; a
// flat curve spans 20 % of its value (0.2 at 0).
struct CurveYRange {
    double minY = 0;
    double maxY = 0;
};
[[nodiscard]] CurveYRange curveYRange(const std::vector<double>& values);
// The values of the Y axis' ticks from the bottom: minY, the whole
// multiples of a round interval in between, maxY.
[[nodiscard]] std::vector<double> curveYTicks(const CurveYRange& range);
// The axis label of a tick: (v − 1) × 100 with 1 decimal and "%"; none at
// the bottom tick.
[[nodiscard]] std::optional<QString> curveYLabel(double value, const CurveYRange& range);
// "3-5" for the periods "all" and "day", "2024-3" for "month"; the text
// itself when it is no date.
[[nodiscard]] QString curveDateLabel(const QString& time, const QString& period);

class ReturnRateCurve : public QWidget {
    Q_OBJECT
public:
    // Design widths of the chart: 50 per point and 60 more.
    static constexpr double kPointWidth = 50;
    static constexpr double kExtraWidth = 60;
    // Scrolled within this many pixels of the far end asks for the next page.
    static constexpr int kFarEndPixels = 50;

    explicit ReturnRateCurve(const PageContext& context, QWidget* parent = nullptr);
    ~ReturnRateCurve() override;

    // Page 1 replaces the points, later pages lengthen them; `moreRemain`
    // as the notifier's paging says.
    void setPoints(const PageModel<AssetCurvePointModel>& points, bool moreRemain);
    [[nodiscard]] QString period() const { return period_; }

    [[nodiscard]] bool moreRemain() const { return moreRemain_; }
    [[nodiscard]] int pointCount() const;
    [[nodiscard]] CurveYRange yRange() const;
    // The values and the Y range drawn now: a change glides linearly from
    // what was drawn to the new points over 150 ms.
    [[nodiscard]] std::vector<double> shownValues() const;
    [[nodiscard]] CurveYRange shownYRange() const;
    // The chart's full width in pixels, of which the view shows a part.
    [[nodiscard]] int contentWidth() const;
    // The points handed to the chart for the part in view.
    [[nodiscard]] int drawnPointCount() const;
    [[nodiscard]] bool markersShown() const;
    // The labels of the Y axis strip, bottom first ("" for none).
    [[nodiscard]] QStringList axisLabels() const;
    // The date label under point `index`.
    [[nodiscard]] QString dateLabel(int index) const;
    // The tooltip of point `index` ("0.00%").
    [[nodiscard]] QString tooltipText(int index) const;
    // The reverse scroll position: 0 shows the end, the maximum the far end.
    [[nodiscard]] QScrollBar* scrollBar() const { return scroll_; }
    [[nodiscard]] LoadingWidget* moreIndicator() const { return more_; }

signals:
    // A pill was tapped (also the selected one): the points of `period`, page 1.
    void periodTapped(const QString& period);
    // Scrolled near the far end while more pages remain.
    void farEndReached();

private:
    void selectPeriod(const QString& period);
    void followContent();
    void onScrolled();
    void updateIndicator();

    const PageContext& context_;
    QString period_ = QStringLiteral("all");
    std::vector<std::pair<QString, QWidget*>> pills_;
    CurveChartView* chart_ = nullptr;
    CurveYAxisStrip* axis_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    LoadingWidget* more_ = nullptr;
    bool moreRemain_ = false;
};

} // namespace veldrun
