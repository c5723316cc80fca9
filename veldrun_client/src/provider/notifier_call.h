#pragma once
// Small pieces the feature notifiers share: a service call whose exceptions
// become failed results, request tags that mark replies as outdated, how a
// load ended, the paging of a list, the patch-style state update and the
// taking of a result into a state.

#include "toolkit/src/guard.h"
#include "veldrun_client/src/network/api_result.h"
#include "veldrun_client/src/network/failure_text.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

namespace veldrun {

// Awaits a service call; anything thrown on the way becomes a failed result
// with the user's text for it (the exception's own text goes to the log), so
// a caller always gets a result.
template <class T>
QCoro::Task<ApiResult<T>> settledCall(QCoro::Task<ApiResult<T>> task)
{
    std::exception_ptr error;
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return ApiResult<T>::failure(thrownFailureText(error, "a service call"));
}

// Numbers the requests of one kind: only the reply to the newest request
// (and only until `invalidate`) is current.
class RequestTag {
public:
    using Value = std::uint64_t;

    Value next() noexcept { return ++value_; }
    [[nodiscard]] Value current() const noexcept { return value_; }
    [[nodiscard]] bool isCurrent(Value tag) const noexcept { return tag == value_; }
    void invalidate() noexcept { ++value_; }

private:
    Value value_ = 0;
};

// How one load ended, for the caller that awaited it: whether a newer load
// (or the notifier's release) outdated it, and else its own failure's text.
// An outdated load changed nothing and says nothing.
struct LoadOutcome {
    bool outdated = false;
    std::optional<QString> failure;

    [[nodiscard]] static LoadOutcome superseded() { return {.outdated = true, .failure = std::nullopt}; }
    [[nodiscard]] static LoadOutcome failed(QString text) { return {.outdated = false, .failure = std::move(text)}; }
    // Worked when the call brought data, else failed with its message.
    template <class T>
    [[nodiscard]] static LoadOutcome of(const ApiResult<T>& result)
    {
        return result.success() && result.data() ? LoadOutcome{} : failed(result.message());
    }
    [[nodiscard]] bool succeeded() const { return !outdated && !failure.has_value(); }
};

// The paging of one list a notifier loads page by page: the page to ask for
// next, whether more remain, and which reply is current. Page 1 outdates
// every reply still on its way; a next page is asked for one at a time,
// never while page 1 loads, and only while more remain.
class PagedLoad {
public:
    struct Request {
        RequestTag::Value tag = 0;
        std::int64_t page = 1;
        // Page 1 again, replacing the list.
        bool first = true;
    };

    // Page 1 again.
    [[nodiscard]] Request first()
    {
        running_ = Running::first;
        return {.tag = tag_.next(), .page = 1, .first = true};
    }
    // The next page; none while another load of the list runs or when no
    // page remains.
    [[nodiscard]] std::optional<Request> next()
    {
        if (running_ != Running::none || !hasMore_) {
            return std::nullopt;
        }
        running_ = Running::next;
        return Request{.tag = tag_.next(), .page = next_, .first = false};
    }
    // Whether the reply to `request` is still to be taken: it is the newest.
    [[nodiscard]] bool isCurrent(const Request& request) const { return tag_.isCurrent(request.tag); }
    // The current request brought `page` with `rows` rows; `more` whether
    // pages remain after it (a page without rows ends the list, whatever
    // the count says).
    void loaded(const Request& request, std::int64_t page, std::size_t rows, bool more)
    {
        if (isCurrent(request)) {
            running_ = Running::none;
            next_ = page + 1;
            hasMore_ = more && rows > 0;
        }
    }
    // The current request failed: the same page is asked for next time.
    void failed(const Request& request)
    {
        if (isCurrent(request)) {
            running_ = Running::none;
        }
    }
    // Starts again with nothing loaded: nothing on its way is taken, and the
    // next page is page 1.
    void reset()
    {
        tag_.invalidate();
        running_ = Running::none;
        next_ = 1;
        hasMore_ = true;
    }

    [[nodiscard]] bool isLoadingFirst() const { return running_ == Running::first; }
    [[nodiscard]] bool isLoadingMore() const { return running_ == Running::next; }
    [[nodiscard]] bool hasMore() const { return hasMore_; }
    [[nodiscard]] std::int64_t nextPage() const { return next_; }

private:
    enum class Running { none, first, next };

    RequestTag tag_;
    Running running_ = Running::none;
    std::int64_t next_ = 1;
    bool hasMore_ = true;
};

// Replaces the notifier's state by a copy changed by `change(State&)`.
template <class N, class F>
void patchState(N& notifier, F&& change)
{
    typename N::State next = notifier.state();
    std::forward<F>(change)(next);
    notifier.setState(std::move(next));
}

// Takes a settled call into a state with an `errorMessage`: on success its
// data goes to `store(data)` and the error is cleared, otherwise the call's
// message becomes the error. The loading flags stay with the caller.
template <class State, class T, class Store>
void takeResult(State& state, const ApiResult<T>& result, Store&& store)
{
    if (result.success() && result.data()) {
        std::forward<Store>(store)(*result.data());
        state.errorMessage.clear();
    } else {
        state.errorMessage = result.message();
    }
}

} // namespace veldrun
