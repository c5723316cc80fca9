#pragma once
// The chart settings at the bottom of the window: the latest-price mark, the
// price scale, the main chart's height and the candles' zoom. Every change
// acts on the chart at once; the dialog stores nothing. It brings its own
// frame: the body on the page background with the cards over its bottom,
// so that while the height slider is dragged only the slider's card shows.

#include "lumo_kline/src/session/kline_chart.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/kline_state_notifier.h"
#include "veldrun_client/src/widget/kline/chart_listeners.h"
#include "veldrun_client/src/widget/kline/lumo_kline_zoom_buttons.h"
#include "veldrun_client/src/widget/theme_follower.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QScrollArea;

namespace veldrun {

class LumoKlineSizeSlider;
class LumoKlineZoomButtons;

class KlineSettingDialog : public QWidget {
    Q_OBJECT
public:
    // `zoomLevel`: where the zoom buttons keep the level.
    KlineSettingDialog(const lumo_kline::KlineChart& chart, ZoomLevelAccess zoomLevel, QWidget* parent = nullptr);

    [[nodiscard]] bool isHeightDragging() const { return heightDragging_; }
    [[nodiscard]] QCheckBox* lastPriceBox() const { return lastPrice_; }
    [[nodiscard]] QCheckBox* yAxisBox() const { return yAxis_; }
    [[nodiscard]] LumoKlineSizeSlider* heightSlider() const { return slider_; }
    [[nodiscard]] LumoKlineZoomButtons* zoomButtons() const { return zoom_; }
    // The parts hidden while the height slider is dragged.
    [[nodiscard]] QWidget* body() const { return body_; }
    // The body's scrolling column: the title and the boxes.
    [[nodiscard]] QScrollArea* bodyScroll() const { return bodyScroll_; }
    [[nodiscard]] QWidget* zoomCard() const { return zoomCard_; }
    [[nodiscard]] QWidget* heightCard() const { return heightCard_; }
    // The cards' fill: the page background at 0.3 opacity.
    [[nodiscard]] static QColor cardColor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The constructor's parts: the title and the boxes on the dialog's
    // frame, then the cards over its bottom.
    void buildBody();
    void buildCards();
    void buildHeightCard();
    void buildZoomCard();
    // The boxes switch the chart's values; the chart's state ticks them.
    void connectBoxes();
    void refreshBoxes();
    void retranslate();
    void applyFonts();
    void restyle();
    void setHeightDragging(bool dragging);

    lumo_kline::KlineChart chart_;
    ChartListeners listeners_;
    ZoomLevelAccess zoomLevel_;
    toolkit::Watch<KlineStateNotifier> state_;
    bool heightDragging_ = false;
    QWidget* body_ = nullptr;
    QScrollArea* bodyScroll_ = nullptr;
    QWidget* cardsSpace_ = nullptr;
    QWidget* cards_ = nullptr;
    QLabel* title_ = nullptr;
    QCheckBox* lastPrice_ = nullptr;
    QCheckBox* yAxis_ = nullptr;
    QWidget* heightCard_ = nullptr;
    QLabel* heightLabel_ = nullptr;
    LumoKlineSizeSlider* slider_ = nullptr;
    QWidget* zoomCard_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    LumoKlineZoomButtons* zoom_ = nullptr;
    ThemeWatch themeWatch_;
};

} // namespace veldrun
