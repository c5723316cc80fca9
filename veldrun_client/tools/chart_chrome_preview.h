#pragma once
// A stand-in chart page for the screenshots of the chart chrome: the quote
// header, the setting bar in drawing mode, a chart of generated candles with
// a selected drawing and its toolbar, and the chart setting dialog open.

class QWidget;

namespace toolkit {
class PageClock;
}

namespace veldrun {

// Covers `window` with the preview (owned by the window, its chart and
// setting bar on `clock`) and opens the setting dialog on it; with
// `dragHeight` the dialog's height slider is held down, half way along.
void showChartChromePreview(QWidget& window, toolkit::PageClock& clock, bool dragHeight = false);

} // namespace veldrun
