#pragma once
// "/watchlist", the watchlist tab: the user's watchlist as cards with the
// training record on each stock, reloaded each time the page is fully in
// view. A card opens the stock, starts a custom session from a picked date,
// opens its AI analysis, or (long press, right click) asks to remove it;
// with AI on the app bar scans the whole list. A failed first load shows its
// text with Retry; a failed reload or removal keeps the cards and says so.

#include "toolkit/src/list_model_adapter.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/llm_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/provider/watchlist_notifier.h"

#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace toolkit {
class VisibilityTracker;
}

namespace veldrun {

class AppButton;
class EmptyWidget;
class ListLoads;
class ListStateView;
class PageContext;
class WatchlistCardDelegate;

class FavoriteListPage : public QWidget {
    Q_OBJECT
public:
    // The accent of the AI reports opened here.
    static QColor reportColor() { return QColor(0xFF2196F3u); }

    explicit FavoriteListPage(const PageContext& context, QWidget* parent = nullptr);
    ~FavoriteListPage() override;

    [[nodiscard]] ListStateView* body() const { return body_; }
    [[nodiscard]] WatchlistCardDelegate* cards() const { return cards_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildEmptyView();
    void showAi(bool enabled);
    void openStock(const QModelIndex& index);
    void runAction(const QModelIndex& index, const QString& action);
    void analyzeAllFavorites();
    void showAIReportModal(const QString& title, LLMTaskType taskType, const QString& code);
    QCoro::Task<> handleStartTraining(QString code);
    // Asks before removing; a card whose removal is on its way takes no press.
    void showDeleteDialog(const QModelIndex& index);
    // Removes the stock; a failure is toasted and the card stays.
    QCoro::Task<> removeStock(QString code);

    const PageContext& context_;
    toolkit::Watch<WatchlistNotifier> watchlist_;
    toolkit::Watch<SystemConfigNotifier> config_;
    toolkit::VisibilityTracker* visibility_ = nullptr;
    toolkit::ListModelAdapter<WatchlistModel>* model_ = nullptr;
    AppButton* scan_ = nullptr;
    ListStateView* body_ = nullptr;
    ListLoads* loads_ = nullptr;
    EmptyWidget* emptyText_ = nullptr;
    WatchlistCardDelegate* cards_ = nullptr;
    bool picking_ = false;
    // Stocks whose removal is on its way, until the reloaded list arrives.
    QSet<QString> removing_;
};

} // namespace veldrun
