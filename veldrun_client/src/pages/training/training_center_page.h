#pragma once
// "/training-center", the first tab: the notice, the all-time figures, the
// ten training cards and the recent sessions. The figures and the recent
// sessions reload each time the page is fully in view (a failure shows in
// place of the sessions, with Retry); a visitor gets the trial button and,
// once per installation, a welcome dialog.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/pages/training/training_welcome.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/learn_statistics_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

namespace toolkit {
class VisibilityTracker;
}

namespace veldrun {

class AppButton;
class CardGrid;
class EmptyWidget;
class PageContext;
class PageLabel;
class PageStateView;
class RoundedPanel;
class TrainingHistoryItem;

class TrainingCenterPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidth = 1200;

    explicit TrainingCenterPage(const PageContext& context, QWidget* parent = nullptr);
    ~TrainingCenterPage() override;

    // Columns of the card grids now (3 on the wide layout, else 2).
    [[nodiscard]] int cardColumns() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildBar();
    QWidget* buildContent();
    void buildRecentSessions(QWidget* content);
    QWidget* buildNotice(QWidget* parent);
    RoundedPanel* buildStatsHeader(QWidget* parent);
    CardGrid* buildGrid(bool daily, QWidget* parent);
    QWidget* buildRecentRow(QWidget* parent);

    void showStatistics(const LearnStatisticsState& state);
    void showNotice();
    void showAuth(const AuthState& state);
    // Reloads the signed-in figures and sessions through the recent-sessions pane.
    QCoro::Task<> reload();
    void startTraining(TrainType type);

    const PageContext& context_;
    TrainingWelcome welcome_;
    toolkit::Watch<LearnStatisticsNotifier> statistics_;
    toolkit::Watch<SystemConfigNotifier> config_;
    toolkit::Watch<AuthNotifier> auth_;
    toolkit::VisibilityTracker* visibility_ = nullptr;

    AppButton* trial_ = nullptr;
    QWidget* noticeHolder_ = nullptr;
    PageLabel* noticeTitle_ = nullptr;
    PageLabel* noticeContent_ = nullptr;
    PageLabel* returnRate_ = nullptr;
    PageLabel* totalProfit_ = nullptr;
    PageLabel* winRate_ = nullptr;
    PageLabel* totalSessions_ = nullptr;
    CardGrid* dailyGrid_ = nullptr;
    CardGrid* minuteGrid_ = nullptr;
    QWidget* historyList_ = nullptr;
    std::vector<TrainingHistoryItem*> historyItems_;
    EmptyWidget* empty_ = nullptr;
    PageStateView* recent_ = nullptr;
};

} // namespace veldrun
