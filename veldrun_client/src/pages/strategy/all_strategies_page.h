#pragma once
// "/all-strategies": every strategy as a card (icon, name, back-test win
// rate and signal count, three-month return); a card opens the strategy's
// detail. The list is the strategy notifier's, loaded once here and kept
// current by the other pages that load it.

#include "toolkit/src/list_model_adapter.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/widget/card_list_delegate.h"

#include <QWidget>

namespace veldrun {

class ListLoads;
class ListStateView;
class PageContext;

// What a strategy row shows, by model role.
enum StrategyRole {
    StrategyNameRole = Qt::DisplayRole,
    StrategyIdRole = Qt::UserRole + 1,
    StrategyGlyphRole,
    StrategySummaryRole, // "Backtest Win Rate: 65.4%  ·  Signals: 3", no break after "·"
    StrategyReturnRole, // "12.3%"
};

// A strategy with its card texts from the state.
struct StrategyRow {
    StrategyBriefModel strategy;
    QString winRate;
    QString profit;
    bool operator==(const StrategyRow&) const = default;
};

class StrategyCardDelegate : public CardListDelegate {
    Q_OBJECT
public:
    using CardListDelegate::CardListDelegate;

    // Red when the return text holds "-", else green.
    [[nodiscard]] static QColor returnColor(const QString& returnText);

    // Where a card's pieces go in its content box (`content`'s height
    // unused): the tile, the name over the summary in the free width, each
    // wrapped to the lines it needs, the return over its label and the
    // chevron, centred in `height`, the content's height they need.
    struct Places {
        QRect tile;
        QRect chevron;
        QRect returnText;
        QRect returnLabel;
        QRect name;
        QRect summary;
        int height = 0;
    };
    [[nodiscard]] static Places places(const QRect& content, const QFont& font, const QModelIndex& index);

protected:
    [[nodiscard]] int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const override;
};

class AllStrategiesPage : public QWidget {
    Q_OBJECT
public:
    explicit AllStrategiesPage(const PageContext& context, QWidget* parent = nullptr);

    [[nodiscard]] ListStateView* body() const { return body_; }

private:
    void openStrategy(const QModelIndex& index);

    const PageContext& context_;
    toolkit::ListModelAdapter<StrategyRow>* model_ = nullptr;
    ListStateView* body_ = nullptr;
    ListLoads* loads_ = nullptr;
};

} // namespace veldrun
