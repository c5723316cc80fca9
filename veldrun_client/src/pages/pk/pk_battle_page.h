#pragma once
// "/pk-battle": the user's side of a running battle. The room's session is
// replayed as a daily training session against the battle clock; every
// trade and step reports the progress to the room, whose answer brings the
// opponent's rate, the time left and the end. Leaving early counts as a loss
// and asks first; the page stays until the room has finished, then the
// result page replaces it (when the page is next on top, if another page
// covers it then).

#include "lumo_kline/src/model/candle_req.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/chart/page_chart.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/provider/pk_battle_notifier.h"
#include "veldrun_client/src/provider/pk_notifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace toolkit {
class OverlayDialog;
class PageTimer;
} // namespace toolkit

namespace veldrun {

class AccountFigures;
class LumoKlineSettingBar;
class MarketTooltipCustomView;
class PageContext;
class PageLabel;
class PageStateView;
class PkBattleHeader;
class TradePanel;
class TrainingChartFeed;

class PKBattlePage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kTickInterval{1};
    static constexpr std::chrono::seconds kResyncInterval{3};
    // How long the time-up and waiting messages stay.
    static constexpr std::chrono::seconds kLongToast{3};
    // The room's time left replaces the clock only when further apart.
    static constexpr std::int64_t kDriftTolerance = 3;
    static inline const QString kExitDialogTag = QStringLiteral("pk-exit-confirm");

    explicit PKBattlePage(const PageContext& context, QWidget* parent = nullptr);
    ~PKBattlePage() override;

    [[nodiscard]] bool isReady() const { return ready_; }
    [[nodiscard]] bool isFinished() const { return finished_; }
    [[nodiscard]] int remainingSeconds() const { return remainingSeconds_; }
    // The clock shows the time left: false while a battle met under way
    // waits for the room to tell it.
    [[nodiscard]] bool isClockKnown() const { return clockKnown_; }
    [[nodiscard]] bool isClockRunning() const;
    [[nodiscard]] bool isResyncing() const;
    // The page's own session state.
    [[nodiscard]] const SessionHandle& session() const { return handle_; }

private:
    void buildFrame(QWidget* frame);
    // The body's states: nothing under the loading cover, the failure with
    // Retry, the battle.
    void buildState();
    // The pop guard and the keyboard, once the page is on the stack.
    void onShown();
    QCoro::Task<> initSession();
    // Loads the battle's session; a failure shows its text with Retry.
    QCoro::Task<> loadSession();
    // Starts the clock; a battle met under way first asks the room for its
    // time left, and while the room has told none asks again until it does.
    QCoro::Task<> startClockFromTheRoom();
    void showSession();
    // The chart's display of a battle (solid candles, the latest price).
    void applyDisplay();
    void render(const LearnCandleState& state);
    void showClock();
    // Starts the clock, unless the battle has ended or the player's time is
    // up or left.
    void startClock();
    // Keeps where the running clock ends for a page opened on the battle
    // again.
    void keepClock();
    void tick();
    QCoro::Task<> onTapNext();
    QCoro::Task<> executeTrade();
    QCoro::Task<> syncWithServer(bool finished);
    void applyDrift(std::optional<std::int64_t> timeLeft);
    void showExitDialog();
    QCoro::Task<> leaveBattle();
    // Ends the battle: timers stop, and the result replaces the page once
    // it is on top.
    void openResult();
    void showResultIfOnTop();
    void showLongToast(const QString& text);

    const PageContext& context_;
    lumo_kline::CandleReq candleReq_;
    SessionHandle handle_;
    PageChart chart_;
    std::unique_ptr<TrainingChartFeed> feed_;
    toolkit::Watch<LearnCandleNotifier> session_;
    // The room held (the user's session, leaving) and its battle's progress.
    toolkit::Watch<PKNotifier> pk_;
    toolkit::Watch<PKBattleNotifier> battle_;

    bool ready_ = false;
    // The player's session of the battle, the one its steps and trades act on.
    QString sessionId_;
    bool finished_ = false;
    // The room has finished.
    bool ended_ = false;
    // The result page was asked for.
    bool resultOpened_ = false;
    int remainingSeconds_ = 300;
    // The battle was under way when the page met it (found, back after the
    // user was away, or opened again): its time left is the room's to tell.
    bool underWay_ = false;
    // remainingSeconds_ holds a time: the room's length for a battle seen to
    // begin, else what the room said.
    bool clockKnown_ = true;
    // The clock starts once the room tells the time.
    bool clockWaits_ = false;
    // The clock stopped for good: time up, or the player left.
    bool clockHalted_ = false;
    std::unique_ptr<toolkit::PageTimer> countdown_;
    // Asks the room for the time left while it is not known.
    std::unique_ptr<toolkit::PageTimer> timeRead_;
    std::unique_ptr<toolkit::PageTimer> resync_;
    QPointer<toolkit::OverlayDialog> exitDialog_;

    PageStateView* state_ = nullptr;
    PageLabel* loadError_ = nullptr;
    QWidget* frame_ = nullptr;
    PkBattleHeader* header_ = nullptr;
    MarketTooltipCustomView* quoteHeader_ = nullptr;
    LumoKlineSettingBar* settingBar_ = nullptr;
    AccountFigures* figures_ = nullptr;
    TradePanel* panel_ = nullptr;
};

} // namespace veldrun
