#pragma once
// The thin bar above a chart: its title, on training pages the time spent
// and the candles to come, and the indicators, drawing-mode and settings
// icons. While drawing mode is on the drawing menu bar hangs under it.

#include "lumo_kline/src/session/kline_chart.h"
#include "veldrun_client/src/widget/dialog_manager.h"
#include "veldrun_client/src/widget/kline/chart_listeners.h"
#include "veldrun_client/src/widget/kline/lumo_kline_zoom_buttons.h"
#include "veldrun_client/src/widget/theme_follower.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace toolkit {
class PageClock;
class PageTimer;
} // namespace toolkit

namespace veldrun {

class LumoKlineDrawMenubar;
class ShrinkIconButton;

class LumoKlineSettingBar : public QWidget {
    Q_OBJECT
public:
    static inline const QString settingDialogTag = QStringLiteral("KlineSettingDialog");
    // The content of the indicator dialog for a chart, which closes it through `dialog`.
    using IndicatorDialogBuilder =
        std::function<QWidget*(const lumo_kline::KlineChart& chart, const DialogManager::Handle& dialog)>;

    // `isTraining` shows the clock and the remaining count; it is fixed for
    // the bar's life. The clock ticks on `clock` from the bar's appearance on
    // screen, so that it counts from when the chart shows; a page that takes
    // the bar off (shows something else in its place) and shows it again
    // starts it anew at "00:00". It runs on while another page covers the
    // bar's page, until `stopClock`.
    LumoKlineSettingBar(const lumo_kline::KlineChart& chart, bool isTraining, QString title, int remainingCount,
                        toolkit::PageClock& clock, QWidget* parent = nullptr);
    ~LumoKlineSettingBar() override;

    // Both change in place; the clock runs on.
    void setTitle(QString title);
    void setRemainingCount(int remainingCount);
    // The session is over: the clock stops for good and keeps showing the
    // time it reached. Nothing else stops it.
    void stopClock();
    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] int remainingCount() const { return remainingCount_; }

    // What the indicators icon opens at the bottom (the dialog belongs to
    // the bar's page); without one the icon opens nothing.
    void setIndicatorDialogBuilder(IndicatorDialogBuilder builder) { indicatorDialog_ = std::move(builder); }
    // Where the setting dialog keeps the chart's zoom level (a session's
    // state); by default the bar keeps it.
    void setZoomLevelAccess(ZoomLevelAccess access) { zoomLevel_ = std::move(access); }

    // "mm:ss" below an hour, else "h:mm:ss".
    [[nodiscard]] static QString formatDuration(int seconds);

    [[nodiscard]] bool isDrawMode() const { return drawMode_; }
    // Present only while drawing mode is on.
    [[nodiscard]] LumoKlineDrawMenubar* drawMenubar() const;
    [[nodiscard]] bool hasClock() const { return elapsedLabel_ != nullptr; }
    // Ticking: shown on its page with the training flag.
    [[nodiscard]] bool isClockRunning() const;
    [[nodiscard]] int elapsedSeconds() const { return elapsedSeconds_; }

    [[nodiscard]] QLabel* titleLabel() const { return titleLabel_; }
    // Null without the training flag.
    [[nodiscard]] QLabel* elapsedLabel() const { return elapsedLabel_; }
    [[nodiscard]] QLabel* remainingLabel() const { return remainingLabel_; }
    [[nodiscard]] ShrinkIconButton* indicatorsButton() const { return indicators_; }
    [[nodiscard]] ShrinkIconButton* drawModeButton() const { return drawModeButton_; }
    [[nodiscard]] ShrinkIconButton* settingsButton() const { return settings_; }

signals:
    void drawModeChanged(bool on);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void toggleDrawMode();
    void openIndicators();
    void openSettings();
    void restyle();
    void refreshTexts();

    lumo_kline::KlineChart chart_;
    ChartListeners listeners_;
    bool isTraining_;
    QString title_;
    int remainingCount_;
    bool drawMode_ = false;
    int elapsedSeconds_ = 0;
    bool clockStopped_ = false;
    toolkit::PageClock* clock_;
    std::unique_ptr<toolkit::PageTimer> timer_;
    IndicatorDialogBuilder indicatorDialog_;
    ZoomLevelAccess zoomLevel_ = ZoomLevelAccess::own();

    QWidget* bar_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QWidget* elapsedGroup_ = nullptr;
    QLabel* elapsedIcon_ = nullptr;
    QLabel* elapsedLabel_ = nullptr;
    QWidget* remainingGroup_ = nullptr;
    QLabel* remainingIcon_ = nullptr;
    QLabel* remainingLabel_ = nullptr;
    ShrinkIconButton* indicators_ = nullptr;
    ShrinkIconButton* drawModeButton_ = nullptr;
    ShrinkIconButton* settings_ = nullptr;
    QPointer<LumoKlineDrawMenubar> menubar_;
    ThemeWatch themeWatch_;
};

} // namespace veldrun
