#pragma once
// The quote header above a chart: the shown candle's close in large figures,
// its change coloured by direction, and six smaller figures.

#include "lumo_kline/src/model/candle_model.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/training/learn_minute_model.h"
#include "veldrun_client/src/provider/market_candle_notifier.h"
#include "veldrun_client/src/widget/theme_follower.h"

#include <QColor>
#include <QWidget>

#include <array>

class QGridLayout;
class QHBoxLayout;
class QLabel;

namespace veldrun {

class MarketTooltipCustomView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFigureCount = 6;
    // Above this row width (logical pixels) the figures stand in one row.
    static constexpr double kWideRowWidth = 800;
    // The content is at most this wide (logical pixels), kSideMargin from
    // the sides (design units, by the width factor).
    static constexpr int kMaxContentWidth = 1200;
    static constexpr int kSideMargin = 16;
    static constexpr int kPriceGap = 32;

    // The candle is the market-candle stream's latest, else `fallbackCandle`
    // (the chart's newest when the page was built). `precision`: decimals of
    // the figures; minute sessions show the session's open, high and low
    // (setMinuteFigures).
    MarketTooltipCustomView(int precision, lumo_kline::CandlePtr fallbackCandle, bool isMinute,
                            QWidget* parent = nullptr);

    void setFallbackCandle(lumo_kline::CandlePtr candle);
    // The running figures of the minute session shown.
    void setMinuteFigures(const LearnMinuteModel& minute);
    // The candle shown now, null for none.
    [[nodiscard]] lumo_kline::CandlePtr shownCandle() const;
    [[nodiscard]] bool isWideLayout() const { return wide_; }
    [[nodiscard]] static bool wideLayoutFor(double rowWidth) { return rowWidth > kWideRowWidth; }
    // The direction colour of a change (none counts as 0).
    [[nodiscard]] static QColor directionColor(std::optional<double> prechange, const LKTheme& theme);

    [[nodiscard]] QLabel* closeLabel() const { return close_; }
    [[nodiscard]] QLabel* changeLabel() const { return change_; }
    [[nodiscard]] QLabel* figureLabel(int index) const { return labels_.at(static_cast<std::size_t>(index)); }
    [[nodiscard]] QLabel* figureValue(int index) const { return values_.at(static_cast<std::size_t>(index)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyFonts();
    void arrangeFigures();
    void fitBand();
    [[nodiscard]] double rowWidth() const;

    int precision_;
    lumo_kline::CandlePtr fallback_;
    bool isMinute_;
    LearnMinuteModel minute_;
    bool wide_ = false;
    bool arranged_ = false;
    QLabel* close_ = nullptr;
    QLabel* change_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QHBoxLayout* band_ = nullptr;
    std::array<QWidget*, kFigureCount> cells_{};
    std::array<QLabel*, kFigureCount> labels_{};
    std::array<QLabel*, kFigureCount> values_{};
    toolkit::Watch<MarketCandleNotifier> candleWatch_;
    ThemeWatch themeWatch_;
};

} // namespace veldrun
