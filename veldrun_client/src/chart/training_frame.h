#pragma once
// The body of a page that plays a training session: the scrolling chart
// column (quote header, setting bar with the kind and the remaining count,
// the chart with its drawing toolbar and watermark) over the bottom card of
// account figures and the trade panel. While no candle is shown the panel
// gives way to "loading...". The page owns the chart and the session; the
// frame shows them.

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/model/training/train_type.h"

#include <QWidget>

#include <memory>
#include <optional>

class QStackedLayout;

namespace veldrun {

class AccountFigures;
class ChartColumn;
class PageChart;
class PageContext;
class LearnCandleNotifier;
class TradePanel;
class TrainingChartFeed;
class TrainingReplay;
struct LearnCandleState;

// The key of a training page (its app bar takes Esc): space takes the step
// of `replay`.
void addTrainingKeys(QWidget* page, TrainingReplay* replay);

class TrainingFrame : public QWidget {
    Q_OBJECT
public:
    // `chart` must outlive the frame's view (the page's member); `precision`
    // is the quote header's price digits; `figureGap` the lengths of the gap
    // under the account figures' labels.
    TrainingFrame(const PageContext& context, PageChart& chart, TrainType type, int precision, QWidget* parent,
                  Lengths figureGap = Lengths::logical);

    [[nodiscard]] TradePanel* panel() const { return panel_; }
    [[nodiscard]] AccountFigures* figures() const { return figures_; }
    [[nodiscard]] QWidget* loadingPanel() const { return loadingPanel_; }

    // The remaining count, the account and the panel of `state`; `playing`
    // names the step button of a minute replay. Once the session has ended
    // the setting bar's clock stops.
    void render(const LearnCandleState& state, bool playing);
    // A loaded session on the chart: the quote header falls back to its
    // newest candle.
    void showSession();
    // Feeds the chart from `notifier` (prices in `precision` digits when
    // given): each loaded session takes its display settings before its
    // candles are placed and is shown, each step reaches the quote header and
    // a minute replay plays. The page keeps the feed in a member after its
    // chart.
    [[nodiscard]] std::unique_ptr<TrainingChartFeed> follow(LearnCandleNotifier& notifier, TrainingReplay& replay,
                                                            std::optional<int> precision = std::nullopt);

private:
    const PageContext& context_;
    PageChart& chart_;
    bool isMinute_;
    ChartColumn* chartColumn_ = nullptr;
    AccountFigures* figures_ = nullptr;
    QStackedLayout* panelStack_ = nullptr;
    TradePanel* panel_ = nullptr;
    QWidget* loadingPanel_ = nullptr;
};

} // namespace veldrun
