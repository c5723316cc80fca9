/*
 * Runs a trading exercise over a fixed list of candles that is revealed one by one. Loads go
 * through loadSession, which resets, sends the request and lets a set-up function fill the replay
 * list, the shown count and the state before sessionLoaded is emitted. Steps and trades then work
 * on the newest shown candle, the front of curlist, and patch the account. Both lists share their
 * candle objects, so a trade mark written through one is seen in the other. Operations that wait
 * for the service remember loadTag_ first and leave the state alone once it has moved on.
 */
#include "veldrun_client/src/provider/learn_candle_notifier.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/network/failure_text.h"
#include "veldrun_client/src/network/training_api.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/notifier_call.h"
#include "veldrun_client/src/util/date_util.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace veldrun {

namespace {

double closeOfCandle(const lumo_kline::CandlePtr& candle)
{
    return candle->c.toDouble();
}

// The candle's start as local wall-clock time.
DateTime localDateOfCandle(const lumo_kline::CandlePtr& candle)
{
    return DateTime::fromMillisecondsSinceEpoch(candle->ts, false);
}

QString trainTypeText(TrainType type)
{
    // The view carries its own length and need not end in a zero byte, so the size is passed
    // along.
    const std::string_view value = type.value();
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

QString tradeActionText(TradeType type)
{
    const std::string_view name = type.name();
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Service trades and local trades are both logged through here. The amount is quantity times
// price: 100 shares at 12.5 give 1250. The id is the present clock in milliseconds, while the date
// is that of the candle traded on.
TradeLogModel newTradeLog(TradeType type, std::int64_t shares, double price, const DateTime& date)
{
    const auto quantity = static_cast<double>(shares);
    return TradeLogModel(std::to_string(QDateTime::currentMSecsSinceEpoch()), quantity * price, quantity, price,
                         date, type);
}

// Builds a new list with the newest trade in front and leaves the given one as it is.
std::vector<TradeLogModel> withTradeFirst(const std::vector<TradeLogModel>& logs, TradeLogModel first)
{
    std::vector<TradeLogModel> out;
    out.reserve(logs.size() + 1);
    out.push_back(std::move(first));
    out.insert(out.end(), logs.begin(), logs.end());
    return out;
}

// Marks are net figures: a buy of 300 and a sale of 100 on one candle add up to 200.
double signedShares(TradeType type, std::int64_t shares)
{
    const auto quantity = static_cast<double>(shares);
    return type == TradeType::buy ? quantity : -quantity;
}

// The first `count` candles of an oldest-first list, newest first.
lumo_kline::CandleList shownNewestFirst(const lumo_kline::CandleList& oldestFirst, std::size_t count)
{
    // The count must not exceed the size of the list. With candles a, b, c, d and a count of 3,
    // end points at d and the reversed range gives c, b, a.
    const auto end = oldestFirst.begin() + static_cast<std::ptrdiff_t>(count);
    return lumo_kline::CandleList(std::make_reverse_iterator(end), std::make_reverse_iterator(oldestFirst.begin()));
}

// Adds each day's net traded shares of the service's logs to the markers of
// the candles of that local date (every candle of a minute day gets it).
void syncTradeMarkersToCandles(const lumo_kline::CandleList& candles, const std::vector<TrainingTradeLogModel>& logs)
{
    // Trades of one day are netted before any candle is touched. A log whose type is not "buy"
    // counts as a sale.
    std::map<std::string, double> netByDate;
    for (const TrainingTradeLogModel& log : logs) {
        const auto shares = static_cast<double>(log.amount());
        netByDate[DateUtil::formatDateToYMD(log.tradeDate())] += log.tradeType() == "buy" ? shares : -shares;
    }
    if (netByDate.empty()) {
        return;
    }
    for (const lumo_kline::CandlePtr& candle : candles) {
        const auto net = netByDate.find(DateUtil::formatDateToYMD(localDateOfCandle(candle)));
        if (net != netByDate.end()) {
            // Adds to the mark already there, so a second run over the same candles would count
            // the trades twice.
            candle->buyNum += net->second;
        }
    }
}

// The candles of an oldest-first list up to the one of `day`'s local date;
// 0 when none is of that date.
std::size_t shownUpTo(const lumo_kline::CandleList& oldestFirst, const DateTime& day)
{
    const std::string date = DateUtil::formatDateToYMD(day);
    const auto found = std::find_if(oldestFirst.begin(), oldestFirst.end(), [&](const lumo_kline::CandlePtr& c) {
        return DateUtil::formatDateToYMD(localDateOfCandle(c)) == date;
    });
    // Turns the index into a count: a match at index 4 means that 5 candles are shown. If several
    // candles fall on that day, the first one is taken.
    return found == oldestFirst.end() ? 0 : static_cast<std::size_t>(found - oldestFirst.begin()) + 1;
}

QString failureWithError(const QString& title, const QString& error)
{
    return title + QStringLiteral(": ") + error;
}

// The chart request of a session: the kind's value and its bar.
lumo_kline::CandleReq sessionRequest(TrainType trainType)
{
    // Built from the kind alone, so two sessions of the same kind give equal requests.
    return lumo_kline::CandleReq{
        .instId = std::string(trainType.value()),
        .bar = trainType.isMinute() ? "1m" : "1D",
        .limit = 100,
        .page = 1,
        .precision = 2,
        .state = lumo_kline::RequestState::none,
        .sourceTag = "dizo",
    };
}

// The service refused the close itself (a 4xx answer other than a refused
// sign-in), not the transport.
bool refusedByService(const ApiResult<JsonObject>& reply)
{
    bool number = false;
    const int status = reply.code().toInt(&number);
    // A code that is not a number leaves number false. With the sign-in accepted, 409 counts as
    // refused and 500 does not.
    return number && status >= 400 && status < 500 && !reply.credentialsRejected();
}

// Whether the service holds the final total of the session: it was settled
// before (a lost reply, another device).
QCoro::Task<bool> settledOnService(QString sessionId)
{
    const ApiResult<TrainingPayload> detail = co_await apiGetTrainingDetail(sessionId);
    // A detail request that brings no data also answers false, so the close then counts as not
    // settled.
    co_return detail.data() && detail.data()->trainingSession.finalTotalAssets().has_value();
}

} // namespace

LearnCandleNotifier::LearnCandleNotifier(toolkit::Ref ref)
    : toolkit::Notifier<LearnCandleState>(LearnCandleState{}),
      ref_(std::move(ref))
{
}

void LearnCandleNotifier::reset()
{
    // Comes first, so that a load or trade still waiting finds its tag outdated when the reply
    // arrives.
    loadTag_.invalidate();
    // Must be read before the clearing below. A notifier that holds nothing resets without
    // emitting sessionReset.
    const bool held = !replayList_.empty() || !state().sessionId.isEmpty();
    replayList_.clear();
    shownCount_ = 0;
    chartRequest_.reset();
    guest_ = false;
    // Replaces the whole state, the zoom level included, before the signal goes out, so receivers
    // already find an empty session.
    setState(LearnCandleState{});
    if (held && mounted()) {
        emit sessionReset();
    }
}

void LearnCandleNotifier::markTraded(const lumo_kline::CandlePtr& candle, TradeType type, std::int64_t shares)
{
    // Changes the candle in place without patching the state; tradeMarked is what reports the new
    // mark.
    candle->buyNum += signedShares(type, shares);
    if (mounted()) {
        emit tradeMarked(candle);
    }
}

void LearnCandleNotifier::setZoomLevel(double zoomLevel)
{
    patchState(*this, [&](LearnCandleState& s) { s.zoomLevel = zoomLevel; });
}

RequestTag::Value LearnCandleNotifier::beginLoad()
{
    // The reset has to come before the patch, as it would wipe the loading flag. The new tag is
    // taken last, because the reset invalidates the earlier ones.
    reset();
    patchState(*this, [&](LearnCandleState& s) {
        s.isLoading = true;
        s.errorMessage.clear();
    });
    return loadTag_.next();
}

void LearnCandleNotifier::failLoading(const QString& message)
{
    patchState(*this, [&](LearnCandleState& s) {
        s.isLoading = false;
        s.errorMessage = message;
    });
}

QCoro::Task<LoadOutcome> LearnCandleNotifier::startTraining(TrainType trainType, std::optional<QString> startDate,
                                                            std::optional<QString> tsCode)
{
    const QString typeValue = trainTypeText(trainType);
    const SessionRequest send = [typeValue, startDate, tsCode] { return apiStartTraining(typeValue, startDate, tsCode); };
    // Capturing this holds, because loadSession runs the set-up only after whileMounted has
    // delivered a reply.
    const SessionSetUp setUp = [this, trainType](const TrainingPayload& payload) {
        setUpSession(payload.trainingSession, payload.trainData, trainType, SessionLoadKind::start);
    };
    const LoadOutcome outcome = co_await loadSession(send, &S::initializationFailed, setUp);
    co_return outcome;
}

QCoro::Task<LoadOutcome> LearnCandleNotifier::loadSession(SessionRequest send, QString (S::*failure)() const,
                                                          SessionSetUp setUp)
{
    const RequestTag::Value tag = beginLoad();
    auto request = send();
    const auto reply = co_await whileMounted(std::move(request));
    // No reply means that the notifier was released during the wait, so this is tested before
    // loadTag_ is read. With an outdated tag, the state already belongs to a reset or a newer load
    // and must not be touched.
    if (!reply || !loadTag_.isCurrent(tag)) {
        co_return LoadOutcome::superseded();
    }
    if (!reply->data()) {
        failLoading(reply->message());
        co_return LoadOutcome::failed(reply->message());
    }
    QString error;
    try {
        // Set-up may throw, for instance on a session without candles. The catch turns that into a
        // failed load that the page can show.
        setUp(*reply->data());
        co_return LoadOutcome{};
    } catch (...) {
        // What went wrong inside is logged; the user reads the catalogue's text.
        error = failureWithError((S::current().*failure)(),
                                 thrownFailureText(std::current_exception(), "setting up a training session"));
    }
    failLoading(error);
    co_return LoadOutcome::failed(error);
}

// Works the figures out from the payload before it fills the replay list and the state, so the
// throw on an empty list leaves both as beginLoad left them.
void LearnCandleNotifier::setUpSession(const TrainingSessionModel& session, const StockApiModel& trainData,
                                       TrainType trainType, SessionLoadKind kind,
                                       const std::vector<TrainingTradeLogModel>& logs)
{
    const lumo_kline::CandleList& candles = trainData.candles();
    if (candles.empty()) {
        throw std::runtime_error("the session has no candles");
    }

    // At least one candle is shown, which keeps the index shown - 1 valid below. A minute session
    // begins with the first candle. For other kinds, a start day found at index 59 gives 60, with
    // the earlier candles as history; a start day that is not in the list leaves 1.
    std::size_t shown = 1;
    if (!trainType.isMinute()) {
        const std::int64_t startMs = DateUtil::dateToTimestampMs(trainData.trainStartDate());
        const auto start = std::find_if(candles.begin(), candles.end(),
                                        [startMs](const lumo_kline::CandlePtr& c) { return c->ts == startMs; });
        if (start != candles.end()) {
            shown = static_cast<std::size_t>(start - candles.begin()) + 1;
        }
    }
    if (kind == SessionLoadKind::pkBattle) {
        // A battle goes on from the day its steps reached, with the marks
        // of its trades: the service's session is what the room was told.
        shown = std::max(shown, shownUpTo(candles, session.currentHistoryDate()));
        // Only candles already shown get marks. The copy points to the same candle objects, so the
        // marks also appear in the replay list. If the reached day is not in the list, shownUpTo
        // gives 0 and the start position stands.
        const lumo_kline::CandleList reached(candles.begin(), candles.begin() + static_cast<std::ptrdiff_t>(shown));
        syncTradeMarkersToCandles(reached, logs);
    }

    const lumo_kline::CandlePtr& newest = candles[shown - 1];
    const double price = closeOfCandle(newest);
    const double open = newest->o.toDouble();
    // With 5000 in cash and 100 shares at a close of 12.5, the account below starts at a total of
    // 6250.
    const std::int64_t held = session.holdingShares();
    // Held shares count towards the total from the start.
    const TradeInfoModel account(session.availableAssets() + static_cast<double>(held) * price,
                                 session.availableAssets(), price, held, session.costPrice(), session.principal());

    // A battle does not set the running flag here; it stays as the reset in beginLoad left it.
    const bool running = kind == SessionLoadKind::start || kind == SessionLoadKind::guestStart;
    // Filled before the patch, so that watchers it wakes find a replay list and a count that match
    // the new state.
    replayList_ = candles;
    shownCount_ = shown;
    patchState(*this, [&](LearnCandleState& s) {
        s.sessionId = QString::fromStdString(session.id());
        s.isLoading = false;
        if (running) {
            s.isTrainging = true;
        }
        s.stockInfo = trainData.stockInfo();
        s.curlist = shownNewestFirst(candles, shown);
        s.tradeInfo = account;
        s.listSize = static_cast<std::int64_t>(candles.size());
        // The figures start from the open of the newest shown candle, and loadNextCandle widens
        // high and low from there.
        s.learnMinuteModel = LearnMinuteModel(trainData.preClose(), open, open, open);
    });
    chartRequest_ = sessionRequest(trainType);
    if (mounted()) {
        emit sessionLoaded(kind, *chartRequest_, state().curlist);
    }
}

QCoro::Task<StepResult> LearnCandleNotifier::loadNextCandle(bool syncToServer)
{
    // Both are taken before any signal or wait: epoch shows after the sale whether the session is
    // still held, and sessionId keeps the report tied to the session the step began in.
    const RequestTag::Value epoch = loadTag_.current();
    const QString sessionId = state().sessionId;
    if (shownCount_ >= replayList_.size()) {
        co_return StepResult::noCandleLeft;
    }
    const lumo_kline::CandlePtr candle = replayList_[shownCount_];
    // Counted up before any signal or wait, so a call made in between reveals the following candle
    // and not this one again.
    ++shownCount_;

    const LearnCandleState& current = state();
    lumo_kline::CandleList curlist;
    curlist.reserve(current.curlist.size() + 1);
    curlist.push_back(candle);
    curlist.insert(curlist.end(), current.curlist.begin(), current.curlist.end());

    const double price = closeOfCandle(candle);
    const DateTime date = localDateOfCandle(candle);
    const TradeInfoModel& account = current.tradeInfo;
    // A step moves the price, not the cash or the shares. With 5000 in cash and 100 shares, a
    // close going from 12 to 13 takes the total from 6200 to 6300.
    const TradeInfoModel nextAccount = account.copyWith({
        .totalAssets = account.availableAssets() + static_cast<double>(account.holdingShares()) * price,
        .currentPrice = price,
    });
    const LearnMinuteModel& minute = current.learnMinuteModel;
    const double high = std::max(minute.high(), candle->h.toDouble());
    // A low of 0 stands for none yet; std::min alone would keep the 0 for good. From 0, a candle
    // low of 9.8 gives 9.8, while from 9.5 it stays at 9.5.
    const double low = minute.low() == 0 ? candle->l.toDouble() : std::min(minute.low(), candle->l.toDouble());

    const LearnMinuteModel nextMinute = minute.copyWith(high, low);
    patchState(*this, [&](LearnCandleState& s) {
        s.curlist = std::move(curlist);
        s.tradeInfo = nextAccount;
        s.learnMinuteModel = nextMinute;
    });
    if (mounted()) {
        emit candleRevealed(candle);
    }

    if (syncToServer && !sessionId.isEmpty()) {
        // Reported without waiting; the reply is not looked at.
        const TradeRequest step{
            .sessionId = sessionId, .action = QStringLiteral("next"), .price = price, .amount = 0, .tradeDate = date};
        // A QCoro task starts at once and runs on after its handle is dropped, so leaving this
        // block does not stop the report.
        [[maybe_unused]] auto report = apiExecuteTrade(step);
    }

    if (shownCount_ < replayList_.size()) {
        co_return StepResult::shown;
    }
    // Read from the state again, after the patch and the signal, either of which may have changed
    // the account.
    const std::int64_t held = state().tradeInfo.holdingShares();
    if (held > 0 && guest_) {
        // The service does not know a guest's holdings.
        executeLocalTradeAction(TradeType::sell, held);
    } else if (held > 0) {
        // The sale takes the front of curlist, which is the last candle because the reveal above
        // came first. No value means that the notifier was released, so no member may be touched
        // after that.
        const auto sold = co_await whileMounted(executeTradeAction(TradeType::sell, held));
        if (!sold) {
            co_return StepResult::sessionEnded;
        }
        // The session was reset while the sale was on its way.
        if (!holds(epoch)) {
            co_return StepResult::noCandleLeft;
        }
    }
    patchState(*this, [](LearnCandleState& s) { s.isTrainging = false; });
    co_return StepResult::sessionEnded;
}

QCoro::Task<TradeResultType> LearnCandleNotifier::executeTradeAction(TradeType type, std::int64_t shares)
{
    const QString sessionId = state().sessionId;
    if (sessionId.isEmpty() || state().curlist.empty()) {
        tradeOutcome_ = LoadOutcome::failed(QString());
        co_return TradeResultType::unknown;
    }
    const RequestTag::Value epoch = loadTag_.current();
    // The candle traded on: the newest one now, whatever is shown when the
    // reply comes.
    const lumo_kline::CandlePtr traded = state().curlist.front();
    const double price = closeOfCandle(traded);
    const DateTime date = localDateOfCandle(traded);
    patchState(*this, [](LearnCandleState& s) { s.isLoading = true; });

    // The notifier can be destroyed during the wait. The guard tells so without reading a member,
    // and it has to be tested before holds(), which reads loadTag_.
    const auto self = toolkit::alive(this);
    // Named, not a temporary of the co_await expression: GCC 12 mishandles
    // the lifetime of those.
    const TradeRequest trade{
        .sessionId = sessionId, .action = tradeActionText(type), .price = price, .amount = shares, .tradeDate = date};
    const ApiResult<TrainingSessionModel> reply = co_await apiExecuteTrade(trade);
    const TradeResultType result = reply.data() ? TradeResultType::success : TradeResultType::unknown;
    // A released notifier, or a session reset meanwhile, keeps its state.
    if (!self) {
        co_return result;
    }
    // The caller still learns what the service answered, but the booking belongs to a session that
    // is no longer held, so the account stays untouched.
    if (!holds(epoch)) {
        tradeOutcome_ = LoadOutcome::superseded();
        co_return result;
    }
    if (!reply.data()) {
        failLoading(reply.message());
        tradeOutcome_ = LoadOutcome::failed(reply.message());
        co_return result;
    }

    const TrainingSessionModel& booked = *reply.data();
    // Cash, shares and cost are the service's figures. The total uses the account's current price
    // and not the price sent, since a step may have revealed another candle during the wait: a buy
    // at 10 answered after a step to 11 is logged at 10 and valued at 11.
    const TradeInfoModel& account = state().tradeInfo;
    const std::int64_t held = booked.holdingShares();
    const TradeInfoModel nextAccount = account.copyWith({
        .totalAssets = booked.availableAssets() + static_cast<double>(held) * account.currentPrice(),
        .availableAssets = booked.availableAssets(),
        .holdingShares = held,
        .costPrice = booked.costPrice(),
    });
    patchState(*this, [&](LearnCandleState& s) {
        s.isLoading = false;
        s.tradeLoglist = withTradeFirst(s.tradeLoglist, newTradeLog(type, shares, price, date));
        s.tradeInfo = nextAccount;
    });
    // The mark goes to the candle the trade was made on, even if a newer one is in front by now.
    markTraded(traded, type, shares);
    tradeOutcome_ = LoadOutcome{};
    co_return result;
}

// Runs through without waiting, so it needs no epoch check. Once the loading flag is set, the two
// refusals, the booking and the error handler each clear it again; a new way out must do the same.
TradeResultType LearnCandleNotifier::executeLocalTradeAction(TradeType type, std::int64_t shares)
{
    if (state().curlist.empty()) {
        return TradeResultType::notData;
    }
    const lumo_kline::CandlePtr candle = state().curlist.front();
    const double price = closeOfCandle(candle);
    const DateTime date = localDateOfCandle(candle);
    patchState(*this, [](LearnCandleState& s) { s.isLoading = true; });

    TradeResultType result = TradeResultType::unknown;
    toolkit::guard(
        [&] {
            if (shares <= 0) {
                // Ends in the error handler below, which stores the text and answers unknown.
                throw std::invalid_argument("the number of shares must be positive");
            }
            const TradeInfoModel& account = state().tradeInfo;
            const double cash = account.availableAssets();
            const std::int64_t held = account.holdingShares();
            const double cost = account.costPrice();
            const double amount = static_cast<double>(shares) * price;

            std::int64_t nextHeld = held;
            double nextCost = cost;
            double nextCash = cash;
            if (type == TradeType::sell) {
                if (held < shares) {
                    patchState(*this, [](LearnCandleState& s) { s.isLoading = false; });
                    result = TradeResultType::notHolding;
                    return;
                }
                nextHeld = held - shares;
                // A part sale keeps the average cost and a full one sets it to 0. Holding 300 at
                // 10 and selling 100 at 12 leaves 200 at 10 and adds 1200 to the cash.
                nextCost = nextHeld == 0 ? 0.0 : cost;
                nextCash = cash + amount;
            } else {
                // Cash that just equals the amount is enough. The negated comparison also refuses
                // an amount that is not a number, which a plain "less than" would let through.
                if (!(cash >= amount)) {
                    patchState(*this, [](LearnCandleState& s) { s.isLoading = false; });
                    result = TradeResultType::notAvailable;
                    return;
                }
                nextHeld = held + shares;
                // The average is weighted by shares: 100 held at 10 and 100 bought at 12 give
                // (1000 + 1200) / 200 = 11.
                nextCost = (static_cast<double>(held) * cost + amount) / static_cast<double>(nextHeld);
                nextCash = cash - amount;
            }

            // Without a fee, a trade at the price the account already stands at keeps the total.
            // Cash of 3000 and 100 shares at 12 make 4200; after buying 100 more it is 1800 +
            // 2400, again 4200.
            const TradeInfoModel nextAccount = account.copyWith({
                .totalAssets = static_cast<double>(nextHeld) * price + nextCash,
                .availableAssets = nextCash,
                .currentPrice = price,
                .holdingShares = nextHeld,
                .costPrice = nextCost,
            });
            patchState(*this, [&](LearnCandleState& s) {
                s.isLoading = false;
                s.tradeLoglist = withTradeFirst(s.tradeLoglist, newTradeLog(type, shares, price, date));
                s.tradeInfo = nextAccount;
            });
            result = TradeResultType::success;
            markTraded(candle, type, shares);
        },
        [&](const QString& error) {
            failLoading(QStringLiteral("Trade calculation error: ") + thrownFailureText(error, "booking a trade"));
            result = TradeResultType::unknown;
        });
    return result;
}

QCoro::Task<bool> LearnCandleNotifier::closeTrainingSession(bool syncToServer)
{
    const QString sessionId = state().sessionId;
    if (sessionId.isEmpty()) {
        closeOutcome_ = LoadOutcome::failed(QString());
        co_return false;
    }
    const RequestTag::Value epoch = loadTag_.current();
    // Nothing is sent on this path, and the user's figures are not reloaded either.
    if (!syncToServer) {
        patchState(*this, [](LearnCandleState& s) { s.isTrainging = false; });
        closeOutcome_ = LoadOutcome{};
        co_return true;
    }
    const auto reply = co_await whileMounted(apiCloseTraining(sessionId));
    // The notifier was released during the wait, so not even closeOutcome_ is written.
    if (!reply) {
        co_return false;
    }
    bool settled = reply->data().has_value();
    // A refusal alone does not settle the question, so the session's detail is fetched before the
    // close counts as failed. Other failures skip this second request.
    if (!settled && refusedByService(*reply)) {
        const auto before = co_await whileMounted(settledOnService(sessionId));
        if (!before) {
            co_return false;
        }
        settled = *before;
    }
    // Only the state patch depends on the epoch. The outcome, and after a settled close the reload
    // of the user, follow even if the session was reset meanwhile, as the service's answer still
    // stands.
    if (holds(epoch)) {
        if (settled) {
            patchState(*this, [](LearnCandleState& s) { s.isTrainging = false; });
        } else {
            patchState(*this, [&](LearnCandleState& s) { s.errorMessage = reply->message(); });
        }
    }
    if (!settled) {
        closeOutcome_ = LoadOutcome::failed(reply->message());
        co_return false;
    }
    // The settled result changes the user's figures; not awaited.
    toolkit::guard([&] { (void)ref_.notifier(authProvider)->initAuth(false); }, toolkit::Dropped{"reloading the user"});
    closeOutcome_ = LoadOutcome{};
    co_return true;
}

QCoro::Task<LoadOutcome> LearnCandleNotifier::getTrainingDetail(QString sessionId)
{
    const SessionRequest send = [sessionId] { return apiGetTrainingDetail(sessionId); };
    const SessionSetUp setUp = [this](const TrainingPayload& payload) { setUpReview(payload); };
    const LoadOutcome outcome = co_await loadSession(send, &S::loadingDetailFailed, setUp);
    // setUpReview accepts an empty list, so the check is made here. The outcome is tested first,
    // because a superseded load may mean that the notifier is gone and its state must not be read.
    if (outcome.succeeded() && state().curlist.empty()) {
        // Nothing to review.
        const QString error = S::current().loadingDetailFailed();
        failLoading(error);
        co_return LoadOutcome::failed(error);
    }
    co_return outcome;
}

void LearnCandleNotifier::setUpReview(const TrainingPayload& payload)
{
    const TrainingSessionModel& session = payload.trainingSession;
    const lumo_kline::CandleList& candles = payload.trainData.candles();
    const double price = candles.empty() ? 0.0 : closeOfCandle(candles.back());
    const std::int64_t held = session.holdingShares();
    // The final total wins when the service has one. Otherwise cash and shares are valued at the
    // last close: 2000 in cash and 100 shares at 15 make 3500.
    const double total = session.finalTotalAssets().value_or(session.availableAssets() +
                                                             static_cast<double>(held) * price);
    const TradeInfoModel account(total, session.availableAssets(), price, held, session.costPrice(),
                                 session.principal());
    std::vector<TrainingTradeLogModel> logs = payload.logs.value_or(std::vector<TrainingTradeLogModel>{});

    replayList_ = candles;
    // Counts every candle as shown, so loadNextCandle has none left to reveal in a review.
    shownCount_ = candles.size();
    lumo_kline::CandleList curlist = shownNewestFirst(candles, candles.size());
    // Needs the logs before they are moved into the state, and marks the candles before watchers
    // see the list.
    syncTradeMarkersToCandles(curlist, logs);
    patchState(*this, [&](LearnCandleState& s) {
        s.sessionId = QString::fromStdString(session.id());
        s.isLoading = false;
        s.stockInfo = payload.trainData.stockInfo();
        s.curlist = std::move(curlist);
        s.tradeInfo = account;
        s.historyLogList = std::move(logs);
    });
    // The caller gives only an id, so the kind is taken from the loaded session.
    chartRequest_ = sessionRequest(TrainType::fromValue(session.trainType()));
    if (mounted()) {
        emit sessionLoaded(SessionLoadKind::review, *chartRequest_, state().curlist);
    }
}

QCoro::Task<LoadOutcome> LearnCandleNotifier::getPKTrainingDetail(QString sessionId)
{
    const SessionRequest send = [sessionId] { return apiGetTrainingDetail(sessionId); };
    const SessionSetUp setUp = [this](const TrainingPayload& payload) {
        // The kind is fixed here and not read from the session. A payload without logs counts as
        // one without trades.
        setUpSession(payload.trainingSession, payload.trainData, TrainType::pkBattle, SessionLoadKind::pkBattle,
                     payload.logs.value_or(std::vector<TrainingTradeLogModel>{}));
    };
    const LoadOutcome outcome = co_await loadSession(send, &S::loadingDetailFailed, setUp);
    co_return outcome;
}

QCoro::Task<LoadOutcome> LearnCandleNotifier::initTryTraining(QString trainType)
{
    const SessionRequest send = [trainType] { return apiStartGuestTraining(trainType); };
    const SessionSetUp setUp = [this, trainType](const TrainingPayload& payload) {
        // Set after the reset in beginLoad, which clears it, and before setUpSession, whose signal
        // may lead a receiver to step or trade at once.
        guest_ = true;
        setUpSession(payload.trainingSession, payload.trainData, TrainType::fromValue(trainType.toStdString()),
                     SessionLoadKind::guestStart);
    };
    const LoadOutcome outcome = co_await loadSession(send, &S::initializationFailed, setUp);
    co_return outcome;
}

// The key only tells the members apart; the notifier is built without it and starts empty.
const toolkit::Family<SessionKey, LearnCandleNotifier> learnCandleProvider(
    "learnCandleProvider",
    [](toolkit::Ref& ref, const SessionKey&) { return std::make_unique<LearnCandleNotifier>(ref); });

SessionHandle SessionHandle::create(toolkit::Scope& scope)
{
    // One counter serves all scopes, so no two handles made here get the same key. The first key
    // is 1, which leaves 0 to the empty handle.
    static SessionKey last = 0;
    SessionHandle handle;
    handle.key_ = ++last;
    // member() reads key_, so the key is set first. Copies of the handle share this one watch, and
    // the last copy to go ends it.
    handle.keep_ = std::make_shared<const toolkit::Watch<LearnCandleNotifier>>(scope.watch(handle.member()));
    return handle;
}

LearnCandleNotifier* SessionHandle::notifier() const
{
    return keep_ ? keep_->notifier() : nullptr;
}

} // namespace veldrun
