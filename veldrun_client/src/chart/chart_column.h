#pragma once
// The body of a chart page: the quote header, the setting bar (its
// indicators icon opens the indicator dialog), the chart view with its
// drawing toolbar and watermark, and optional rows under it, in a column
// that scrolls when the window is lower than it.
//
//   PageChart chart_{context, {}};                                   // member
//   auto* column = new ChartColumn(context, chart_, {.title = [] { return S::current().battle(); },
//                                                    .height = ChartColumn::Height::fill}, this);

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace lumo_kline {
class LumoKlineWidget;
}

namespace veldrun {

class LumoKlineSettingBar;
class MarketTooltipCustomView;
class PageChart;
class PageContext;

class ChartColumn : public QWidget {
    Q_OBJECT
public:
    // How high the chart view is: as high as its canvas, filling the
    // height the column leaves (ChartFillArea), or its own height but at
    // least `minHeight` (design units along the height).
    enum class Height { own, fill, atLeast };

    struct Options {
        // The quote header's price digits, and whether it quotes minutes.
        int precision = 2;
        bool minute = false;
        // The setting bar's title, asked again on a language switch.
        std::function<QString()> title;
        // The setting bar's training look (off: the stock page's).
        bool training = true;
        Height height = Height::own;
        double minHeight = 0;
        // A divider line under the chart.
        bool divider = false;
        // Off: the column lays its pieces out in itself.
        bool scrolls = true;
        QString scrollName;
        QString columnName;
        QString settingBarName;
        QString chartName;
        // The box that keeps Height::atLeast.
        QString chartBoxName;
    };

    // `chart` must outlive the column's view (the page's member); the view
    // is made here, a child of the column.
    ChartColumn(const PageContext& context, PageChart& chart, Options options, QWidget* parent);

    [[nodiscard]] MarketTooltipCustomView* quoteHeader() const { return quoteHeader_; }
    [[nodiscard]] LumoKlineSettingBar* settingBar() const { return settingBar_; }
    [[nodiscard]] lumo_kline::LumoKlineWidget* view() const { return view_; }
    // A row under the chart (and its divider), above the closing stretch;
    // the column takes it over.
    void addBelow(QWidget* row);

protected:
    void changeEvent(QEvent* event) override;

private:
    const Options options_;
    MarketTooltipCustomView* quoteHeader_ = nullptr;
    LumoKlineSettingBar* settingBar_ = nullptr;
    lumo_kline::LumoKlineWidget* view_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
    bool stretched_ = false;
};

} // namespace veldrun
