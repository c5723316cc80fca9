#pragma once
// Small pieces the feature notifiers share: a service call whose exceptions
// become failed results, request tags that mark replies as outdated, the
// patch-style state update and the taking of a result into a state.

#include "toolkit/src/guard.h"
#include "veldrun_client/src/network/api_result.h"
#include "veldrun_client/src/network/failure_text.h"

#include <qcoro/qcorotask.h>

#include <QString>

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
    [[nodiscard]] bool succeeded() const { return !outdated && !failure.has_value(); }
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
