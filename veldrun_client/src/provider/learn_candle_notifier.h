#pragma once
// A chart page's training session: start, replay one candle at a time,
// trades through the service or computed locally, settling, review, PK
// battle and guest trial loads. Each chart page (training, guest trial,
// review, battle) holds a session of its own.

#include "lumo_kline/src/model/candle_req.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/training/trade_type.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/provider/learn_candle_state.h"
#include "veldrun_client/src/provider/notifier_call.h"
#include "veldrun_client/src/provider/trade_result_type.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veldrun {

class S;
class StockApiModel;
class TrainingSessionModel;
struct TrainingPayload;
template <class T>
class ApiResult;

// What a step did.
enum class StepResult {
    // No candle was left, or the session was reset meanwhile; nothing changed.
    noCandleLeft = -1,
    // One more candle is shown.
    shown = 1,
    // The last candle is shown: held shares were sold and the session ended.
    sessionEnded = 2,
};

// Which load brought a session in.
enum class SessionLoadKind { start, guestStart, review, pkBattle };

class LearnCandleNotifier : public toolkit::Notifier<LearnCandleState> {
    Q_OBJECT
public:
    explicit LearnCandleNotifier(toolkit::Ref ref);

    // The whole session, oldest first; the same candle objects as `curlist`.
    [[nodiscard]] const lumo_kline::CandleList& replayList() const { return replayList_; }
    // Candles of the replay list shown so far; the index of the next one.
    [[nodiscard]] std::size_t shownCount() const { return shownCount_; }

    // Starts a session of the kind ("yyyy-MM-dd" start date and stock code
    // when given). Failed when refused or unreadable, with the text it
    // stores in errorMessage (which may be empty).
    QCoro::Task<LoadOutcome> startTraining(TrainType trainType, std::optional<QString> startDate = std::nullopt,
                                           std::optional<QString> tsCode = std::nullopt);

    // Forgets the session: no candles, default state. A load still running
    // is outdated: its reply changes nothing.
    void reset();
    void setZoomLevel(double zoomLevel);

    // A reply that comes after the session was reset (or another one loaded)
    // changes nothing.

    // Shows the next candle. With `syncToServer` the step is reported
    // without waiting. After the last candle held shares are sold (locally in
    // a guest session) and the session ends.
    QCoro::Task<StepResult> loadNextCandle(bool syncToServer = true);

    // Buys or sells at the newest shown close through the service; how it
    // ended, with a refused trade's text, is `tradeOutcome()`.
    QCoro::Task<TradeResultType> executeTradeAction(TradeType type, std::int64_t shares);
    // The same computed here without a fee (guest trial); nothing is sent.
    TradeResultType executeLocalTradeAction(TradeType type, std::int64_t shares);

    // Settles the session; without `syncToServer` only ends it locally. A
    // close the service refuses because the session already holds its final
    // total counts as settled; any other refusal keeps the session running.
    // How it ended, with the service's text, is `closeOutcome()`.
    QCoro::Task<bool> closeTrainingSession(bool syncToServer = true);
    // How the newest trade through the service and the newest close ended,
    // read by the page that awaited them: failed with the service's text
    // (empty without a session); a trade answered after a reset is outdated.
    [[nodiscard]] const LoadOutcome& tradeOutcome() const { return tradeOutcome_; }
    [[nodiscard]] const LoadOutcome& closeOutcome() const { return closeOutcome_; }
    // Loads a finished session with every candle shown and its trade markers.
    // A session without candles fails with "loading detail failed".
    QCoro::Task<LoadOutcome> getTrainingDetail(QString sessionId);
    // Loads the player's session of a PK battle, set up for play from the
    // day it reached (its start day for a battle just begun): the account
    // priced at that day's close, its trades' marks on the chart.
    QCoro::Task<LoadOutcome> getPKTrainingDetail(QString sessionId);
    // Starts a guest session of the kind value (unknown values: random). Its
    // trades, the last step's sale included, are booked locally.
    QCoro::Task<LoadOutcome> initTryTraining(QString trainType);

    // The chart request that names the held session's candles (the kind's
    // value, "1m" or "1D"); none without a session.
    [[nodiscard]] const std::optional<lumo_kline::CandleReq>& chartRequest() const { return chartRequest_; }

signals:
    // A load set up a session; `candles` are the shown ones, newest first.
    void sessionLoaded(veldrun::SessionLoadKind kind, const lumo_kline::CandleReq& request,
                       const lumo_kline::CandleList& candles);
    // A step showed `candle`, now the newest.
    void candleRevealed(const lumo_kline::CandlePtr& candle);
    // A booked trade changed the marker of `candle`.
    void tradeMarked(const lumo_kline::CandlePtr& candle);
    // The held session was dropped.
    void sessionReset();

private:
    using SessionRequest = std::function<QCoro::Task<ApiResult<TrainingPayload>>()>;
    using SessionSetUp = std::function<void(const TrainingPayload&)>;

    // Every load of a session (start, review, battle, guest trial): resets,
    // sends, and sets the payload up while it is still the newest load; a
    // failure on the way stores `failure`'s text and the error. Outdated by
    // a later load, a reset or the release; else failed with the error it
    // stored. The page that asked shows a failure.
    QCoro::Task<LoadOutcome> loadSession(SessionRequest send, QString (S::*failure)() const, SessionSetUp setUp);
    // A finished session with every candle shown and its trade markers.
    void setUpReview(const TrainingPayload& payload);
    // Replay list, shown part, account and minute figures of a loaded session;
    // a started session (own or guest) is running only once set up. A
    // battle's shows up to the day its steps reached, with the marks of
    // `logs`, its trades.
    void setUpSession(const TrainingSessionModel& session, const StockApiModel& trainData, TrainType trainType,
                      SessionLoadKind kind, const std::vector<TrainingTradeLogModel>& logs = {});
    // Resets, then loading with no error: the first step of every load;
    // answers the load's tag.
    RequestTag::Value beginLoad();
    void markTraded(const lumo_kline::CandlePtr& candle, TradeType type, std::int64_t shares);
    void failLoading(const QString& message);
    // The session held when an operation began (loadTag_'s value then) is
    // still the one held.
    [[nodiscard]] bool holds(RequestTag::Value epoch) const { return loadTag_.isCurrent(epoch); }

    toolkit::Ref ref_;
    lumo_kline::CandleList replayList_;
    std::size_t shownCount_ = 0;
    std::optional<lumo_kline::CandleReq> chartRequest_;
    // The session was started as a guest trial.
    bool guest_ = false;
    // Only the newest session load (start, review, battle, guest trial) is
    // set up; a reset outdates them all.
    RequestTag loadTag_;
    LoadOutcome tradeOutcome_;
    LoadOutcome closeOutcome_;
};

// Names one chart page's session.
using SessionKey = std::uint64_t;

// The chart pages' sessions, one per key; a member lives while a page or a
// SessionHandle watches it.
extern const toolkit::Family<SessionKey, LearnCandleNotifier> learnCandleProvider;

// Keeps one session alive while a copy lives. The training entry routine
// starts a session on a fresh handle and opens the training page with it
// (the route's extra), so the page plays that session, also when it is
// opened again after a sign-in.
class SessionHandle {
public:
    SessionHandle() = default;
    // A fresh session of `scope`, empty.
    static SessionHandle create(toolkit::Scope& scope);

    [[nodiscard]] SessionKey key() const { return key_; }
    [[nodiscard]] toolkit::FamilyMember<SessionKey, LearnCandleNotifier> member() const
    {
        return learnCandleProvider(key_);
    }
    // None for an empty handle or once its scope is gone.
    [[nodiscard]] LearnCandleNotifier* notifier() const;
    explicit operator bool() const { return notifier() != nullptr; }

private:
    SessionKey key_ = 0;
    std::shared_ptr<const toolkit::Watch<LearnCandleNotifier>> keep_;
};

} // namespace veldrun
