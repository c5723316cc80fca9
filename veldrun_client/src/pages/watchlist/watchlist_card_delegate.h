#pragma once
// A watchlist entry as a card: the name over its code and "Start Training"
// (the action "train"); the chips "Radar" ("radar") and, with AI on,
// "AI Analysis" ("ai"); the user's training record on the stock. A press
// held for kLongPressMs, a right click or Delete on the current card ask to
// remove it.

#include "veldrun_client/src/widget/card_list_delegate.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QVariant>

#include <chrono>
#include <memory>

namespace toolkit {
class PageTimer;
} // namespace toolkit

namespace veldrun {

class PageContext;
class WatchlistModel;

// What a watchlist row shows, by model role.
enum WatchlistRole {
    WatchlistNameRole = Qt::DisplayRole,
    WatchlistCodeRole = Qt::UserRole + 1,
    WatchlistTrainCountRole, // int, absent counts as 0
    WatchlistTrainTimesRole, // "Training Times: 3"
    WatchlistAvgProfitRole, // "Avg Profit: +1.25%"
    WatchlistProfitToneRole, // int: 1 gain, -1 loss, 0 flat or absent
};

// The value of `role` for `entry` (for a ListModelAdapter).
[[nodiscard]] QVariant watchlistRowData(const WatchlistModel& entry, int role);

class WatchlistCardDelegate : public CardListDelegate {
    Q_OBJECT
public:
    static inline const QString kTrainAction = QStringLiteral("train");
    static inline const QString kRadarAction = QStringLiteral("radar");
    static inline const QString kAiAction = QStringLiteral("ai");
    static constexpr std::chrono::milliseconds kLongPressMs{500};

    // The colour of an average profit of `tone` (WatchlistProfitToneRole).
    [[nodiscard]] static QColor toneColor(int tone, const QPalette& palette);

    WatchlistCardDelegate(const PageContext& context, QObject* parent);
    ~WatchlistCardDelegate() override;

    // attach(), and long presses on `view`'s cards.
    void follow(QListView* view);
    // Whether cards offer "AI Analysis".
    void setAiEnabled(bool enabled);
    [[nodiscard]] bool aiEnabled() const { return aiEnabled_; }

signals:
    void removeRequested(const QModelIndex& index);

protected:
    [[nodiscard]] int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const override;
    [[nodiscard]] std::vector<Action> actions(const QRect& content, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const override;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layout;
    [[nodiscard]] Layout layoutCard(const QRect& content, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const;
    void cancelPress();

    const PageContext& context_;
    QPointer<QListView> view_;
    std::unique_ptr<toolkit::PageTimer> pressTimer_;
    QPersistentModelIndex pressed_;
    QPoint pressPos_;
    bool longPressed_ = false;
    bool aiEnabled_ = false;
};

} // namespace veldrun
