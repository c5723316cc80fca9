#pragma once
// "/all-signals": the newest signals of all strategies in three tabs (all,
// bullish, bearish). Opening and every change of tab load twenty of that
// kind into the signal notifier; a card opens the stock's detail.

#include "toolkit/src/list_model_adapter.h"
#include "veldrun_client/src/provider/signal_notifier.h"
#include "veldrun_client/src/widget/card_list_delegate.h"

#include <QWidget>

#include <cstdint>
#include <optional>

namespace veldrun {

class ListLoads;
class ListStateView;
class PageContext;
class TabStrip;

// What a signal row shows, by model role.
enum SignalRole {
    SignalTitleRole = Qt::DisplayRole, // "name (code)"
    SignalCodeRole = Qt::UserRole + 1,
    SignalDateRole, // local "yyyy-MM-dd"
    SignalBullishRole, // the type is exactly "BUY"
    SignalStrategyRole, // "Strategy: …"
    SignalPriceRole, // two decimals
    SignalChangeRole, // "+1.25%", "-0.50%", "0.00%"
    SignalChangeColorRole,
};

// The row texts of a signal, for a ListModelAdapter.
[[nodiscard]] QVariant signalRowData(const TradeSignalModel& signal, int role);

class SignalCardDelegate : public CardListDelegate {
    Q_OBJECT
public:
    SignalCardDelegate(const PageContext& context, QObject* parent) : CardListDelegate(parent), context_(context) { }

protected:
    [[nodiscard]] int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const override;

private:
    // The widths of the left, middle and right columns in `content`.
    struct Columns {
        int left = 0;
        int middleLeft = 0;
        int middle = 0;
        int right = 0;
    };
    [[nodiscard]] static Columns columnsIn(const QRect& content, const QFont& font, const QModelIndex& index);

    const PageContext& context_;
};

class AllSignalsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t kLimit = 20;

    explicit AllSignalsPage(const PageContext& context, QWidget* parent = nullptr);

    [[nodiscard]] ListStateView* body() const { return body_; }
    [[nodiscard]] TabStrip* tabs() const { return tabs_; }
    // The signal type a tab loads: none, "BUY", "SELL".
    [[nodiscard]] static std::optional<QString> signalTypeOf(int tab);

private:
    void openSignal(const QModelIndex& index);

    const PageContext& context_;
    toolkit::ListModelAdapter<TradeSignalModel>* model_ = nullptr;
    TabStrip* tabs_ = nullptr;
    ListStateView* body_ = nullptr;
    ListLoads* loads_ = nullptr;
};

} // namespace veldrun
