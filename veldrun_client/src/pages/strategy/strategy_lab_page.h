#pragma once
// "/home", the strategy lab: the search hero, the configured hot stocks, the
// pattern-matching showcase, the strategy grid and the newest signals. Both
// lists reload each time the page is fully in view; each shows a failed
// load with Retry.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/provider/signal_notifier.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/pages/training/training_widgets.h"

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

// One configured hot stock.
struct HotStock {
    QString name;
    QString code;
    bool operator==(const HotStock&) const = default;
};

// The hot stocks of the "general_data" value: its "hot_stock" list, one per
// map element with a non-empty "namne" and "code". A name or code that is
// not a text empties the whole list.
[[nodiscard]] std::vector<HotStock> hotStocksOf(const std::optional<JsonValue>& generalData);

// A hot stock's name on a small tinted pill.
class LabChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit LabChip(QWidget* parent);

    void setStock(const HotStock& stock);
    [[nodiscard]] const HotStock& stock() const { return stock_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HotStock stock_;
};

// A strategy of the grid: icon tile and win rate, name, signal count.
class LabStrategyCard : public RoundedPanel {
    Q_OBJECT
public:
    LabStrategyCard(const PageContext& context, QWidget* parent);

    void setStrategy(const StrategyBriefModel& strategy, const QString& winRate);
    [[nodiscard]] QString strategyId() const { return id_; }
    [[nodiscard]] QString name() const { return name_; }
    [[nodiscard]] char16_t glyph() const { return glyph_; }
    // "Win Rate: 65.4%".
    [[nodiscard]] QString winRateText() const;
    // "Signal Count: 3".
    [[nodiscard]] QString signalCountText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString id_;
    QString name_;
    QString winRate_;
    std::int64_t signalCount_ = 0;
    char16_t glyph_ = 0;
};

// A recent signal: the change in a circle, the stock and its direction, the
// strategy and the local date, a chevron.
class LabSignalCard : public RoundedPanel {
    Q_OBJECT
public:
    LabSignalCard(const PageContext& context, QWidget* parent);

    void setSignal(const TradeSignalModel& signal);
    [[nodiscard]] QString code() const { return code_; }
    [[nodiscard]] QString stockName() const { return stockName_; }
    [[nodiscard]] QString strategyName() const { return strategy_; }
    [[nodiscard]] QString changeText() const { return change_; }
    [[nodiscard]] QColor changeColor() const;
    [[nodiscard]] bool isBuy() const { return buy_; }
    // "Bullish Signal" or "Bearish Signal".
    [[nodiscard]] QString directionText() const;
    [[nodiscard]] QColor directionColor() const;
    [[nodiscard]] QString dateText() const { return date_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString code_;
    QString stockName_;
    QString strategy_;
    QString change_;
    QString date_;
    bool up_ = false;
    bool buy_ = false;
};

// The strategy cards in 4, 3 or 2 columns by the window's width; as high as
// its rows.
class LabStrategyGrid : public QWidget {
    Q_OBJECT
public:
    LabStrategyGrid(const PageContext& context, QWidget* parent);

    // Shows the first `count` cards, making more when needed.
    std::vector<LabStrategyCard*> showCards(std::size_t count);
    [[nodiscard]] std::vector<LabStrategyCard*> shownCards() const;
    [[nodiscard]] int columns() const;
    [[nodiscard]] double aspect() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override { return {400, heightForWidth(400)}; }

signals:
    void opened(const QString& id, const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    [[nodiscard]] int gap() const;
    [[nodiscard]] int cellWidth(int width) const;
    void place();

    const PageContext& context_;
    std::vector<LabStrategyCard*> cards_;
    std::size_t shown_ = 0;
};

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
    QWidget* buildSearchHero(QWidget* parent);
    QWidget* buildHotStocks(QWidget* parent);
    QWidget* buildSectionHeader(Message title, Message action, const QString& name, std::function<void()> run,
                                QWidget* parent);
    QWidget* buildShowcase(QWidget* parent);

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
    toolkit::VisibilityTracker* visibility_ = nullptr;

    QWidget* hotCard_ = nullptr;
    QWidget* hotChipBox_ = nullptr;
    std::vector<LabChip*> chips_;
    LabStrategyGrid* grid_ = nullptr;
    AuthText* noStrategies_ = nullptr;
    QWidget* signalList_ = nullptr;
    PageStateView* strategiesState_ = nullptr;
    PageStateView* signalsState_ = nullptr;
    std::vector<LabSignalCard*> signalCards_;
    // Texts built from more than one catalogue entry, set again on a language switch.
    std::vector<std::function<void()>> retranslate_;
};

} // namespace veldrun
