#pragma once
// "/home", the strategy lab: the search hero, the configured hot stocks, the
// pattern-matching showcase, the strategy grid and the newest signals. Both
// lists reload each time the page is fully in view, with no spinner, the
// cards shown staying until the reply; each shows a failed load with Retry.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/pages/strategy/lab_cards.h"
#include "veldrun_client/src/pages/strategy/lab_chip.h"
#include "veldrun_client/src/pages/strategy/lab_strategy_grid.h"
#include "veldrun_client/src/provider/signal_notifier.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QAbstractButton>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace toolkit {
class VisibilityTracker;
}

namespace veldrun {

class PageContext;
class PageStateView;

class StrategyLabPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidth = 1200;
    static constexpr std::int64_t kSignalLimit = 5;

    explicit StrategyLabPage(const PageContext& context, QWidget* parent = nullptr);
    ~StrategyLabPage() override;

    // Grid columns and cell width-to-height ratio for a window width.
    [[nodiscard]] static int gridColumnsFor(int windowWidth);
    [[nodiscard]] static double gridAspectFor(int windowWidth);

    [[nodiscard]] LabStrategyGrid* strategyGrid() const { return grid_; }
    // The shown cards, in order.
    [[nodiscard]] std::vector<LabStrategyCard*> strategyCards() const;
    [[nodiscard]] std::vector<LabSignalCard*> signalCards() const;
    [[nodiscard]] std::vector<LabChip*> hotChips() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildAppBar();
    QWidget* buildContent();
    QWidget* buildSearchHero(QWidget* parent);
    QWidget* buildHotStocks(QWidget* parent);
    QWidget* buildSectionHeader(Message title, Message action, const QString& name, std::function<void()> run,
                                QWidget* parent);
    QWidget* buildShowcase(QWidget* parent);
    QWidget* buildStrategyList(QWidget* parent);
    QWidget* buildSignalList(QWidget* parent);

    void reload();
    // Each list through its own page-state pane.
    QCoro::Task<> reloadStrategies();
    QCoro::Task<> reloadSignals();
    void showHotStocks();
    void showStrategies(const StrategyState& state);
    void showSignals(const SignalState& state);
    void showRuleDialog();
    void onTapSearchHistory();

    const PageContext& context_;
    toolkit::Watch<StrategyNotifier> strategies_;
    toolkit::Watch<SignalNotifier> signals_;
    toolkit::Watch<SystemConfigNotifier> config_;
    toolkit::VisibilityTracker* visibility_ = nullptr;

    QWidget* hotCard_ = nullptr;
    QWidget* hotChipBox_ = nullptr;
    std::vector<LabChip*> chips_;
    LabStrategyGrid* grid_ = nullptr;
    PageLabel* noStrategies_ = nullptr;
    QWidget* signalList_ = nullptr;
    PageStateView* strategiesState_ = nullptr;
    PageStateView* signalsState_ = nullptr;
    std::vector<LabSignalCard*> signalCards_;
    // Texts built from more than one catalogue entry, set again on a language switch.
    std::vector<std::function<void()>> retranslate_;
};

} // namespace veldrun
