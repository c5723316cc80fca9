#pragma once
// A PK battle's progress: the opponent's score and the time left as the
// room's answers to the user's progress reports tell them, for the room
// PKNotifier holds. Each room entered there starts its battle afresh here.

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace veldrun {

class PKNotifier;

// The battle's length is the room's (PKState::duration).
struct PKBattleState {
    double opponentScore = 0;
    // Seconds left, as the newest report's answer said; the room's full
    // length before one. The clock of a battle seen to begin starts from it.
    std::int64_t timeLeft = 300;
    // When the clock of the battle's page runs out, on the pages' clock; a
    // page opened on the battle again goes on from it. None before a page's
    // clock ran.
    std::optional<QDateTime> clockEndsAt;
};

// The answer of a progress report.
struct PKSyncOutcome {
    // The room has ended.
    bool finished = false;
    // Seconds left as the reply said (0 when it said nothing); none when no
    // reply came or a later report was sent before it came.
    std::optional<std::int64_t> timeLeft;

    explicit operator bool() const { return finished; }
};

class PKBattleNotifier : public toolkit::Notifier<PKBattleState> {
    Q_OBJECT
public:
    // The rooms the account holds; null once they are gone.
    using Rooms = std::function<PKNotifier*()>;

    explicit PKBattleNotifier(Rooms rooms, QObject* parent = nullptr);
    ~PKBattleNotifier() override;

    // From now on each room entered in `scope`'s rooms (or a new length of
    // the room held) starts the battle afresh: the opponent at 0, the room's
    // full length left, reports on their way outdated.
    void followRooms(toolkit::Scope& scope);
    // Reports the user's progress to the room held: `currentDate`
    // "yyyy-MM-dd", `currentProfit` the return as a fraction. Answers whether
    // the battle is finished and the time left; only the newest report's
    // reply changes the state and tells the time. The room's status goes to
    // the rooms.
    QCoro::Task<PKSyncOutcome> syncProgress(QString currentDate, bool finished, double currentProfit,
                                            double currentPrice);
    // The battle page's clock runs out at `endsAt` (the pages' clock).
    void keepClock(const QDateTime& endsAt);

private:
    void startAfresh(std::int64_t duration);

    Rooms rooms_;
    RequestTag syncTag_;
    struct Following;
    std::unique_ptr<Following> following_;
};

// The battle of the room the account holds, for the run.
extern const toolkit::Holder<PKBattleNotifier> pkBattleProvider;

} // namespace veldrun
