#pragma once
// Plain charts of the training pages.

class QChart;
class QChartView;

namespace veldrun {

// A chart without legend, background or margins; a frameless, transparent,
// antialiased view of it.
void makePlain(QChart* chart);
void makePlain(QChartView* view);

} // namespace veldrun
