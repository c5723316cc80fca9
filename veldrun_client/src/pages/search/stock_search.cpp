/*
 * Debounces typing and runs each stock search as a coroutine that publishes its progress through
 * one shared state notifier. A restart replaces the pending pause; when the pause ends, the text
 * is stored as the last query, the state turns to searching, and the reply is awaited. The outcome
 * is written only if its text still counts as current.
 */
#include "veldrun_client/src/pages/search/stock_search.h"

#include "toolkit/src/notifier.h"
#include "toolkit/src/page_clock.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/network/market_api.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace veldrun {

StockSearch::StockSearch(const PageContext& context, QLineEdit* field, Mode mode, std::chrono::milliseconds pause,
                         QObject* parent, Request request)
    : QObject(parent),
      context_(context),
      field_(field),
      mode_(mode),
      pauseLength_(pause),
      request_(request ? std::move(request) : Request(&stockSearch)),
      results_(new toolkit::Notifier<State>({}, this))
{
}

StockSearch::~StockSearch() = default;

const StockSearch::State& StockSearch::state() const
{
    return results_->state();
}

void StockSearch::restart()
{
    if (stopped_) {
        return;
    }
    pause_ = context_.clock().startOnce(pauseLength_, [this] {
        const QString text = field_->text();
        // The search page does not search its last text again.
        if (mode_ == Mode::picker || text != query_) {
            (void)run(text);
        }
    });
}

void StockSearch::searchNow(const QString& text)
{
    if (!stopped_) {
        (void)run(text);
    }
}

void StockSearch::stop()
{
    stopped_ = true;
    pause_.reset();
}

// What counts as current depends on the mode. The picker compares with the live field, so a reply
// for "60" is dropped as soon as "600" is typed, even before the new pause ends.
bool StockSearch::isCurrent(const QString& text) const
{
    return !stopped_ && text == (mode_ == Mode::picker ? field_->text() : query_);
}

// `text` is taken by value so that it lives in the coroutine's frame across the await.
QCoro::Task<void> StockSearch::run(QString text)
{
    query_ = text;
    if (text.isEmpty() && mode_ == Mode::searchPage) {
        // query_ is already empty here, so a reply still on its way for an older text no longer
        // counts as current.
        results_->setState({});
        co_return;
    }
    patchState(*results_, [](State& s) {
        s.searching = true;
        s.failure.reset();
    });
    // The object may be deleted during the await, so `self` must be tested before any member is
    // read.
    const QPointer<StockSearch> self(this);
    auto search = request_(text);
    const ApiResult<PageModel<StockInfoModel>> reply = co_await settledCall(std::move(search));
    // Gone meanwhile, or overtaken by a newer text: its own search tells.
    if (!self || !isCurrent(text)) {
        co_return;
    }
    patchState(*results_, [&](State& s) {
        s.searching = false;
        if (!reply.success()) {
            s.failure = reply.message();
        }
        if (reply.data().has_value()) {
            s.stocks = reply.data()->items();
            // The service's first page: ten at most.
            constexpr std::size_t kPageSize = 10;
            if (s.stocks.size() > kPageSize) {
                s.stocks.resize(kPageSize);
            }
        } else if (mode_ == Mode::picker) {
            s.stocks.clear();
        }
    });
}

} // namespace veldrun
