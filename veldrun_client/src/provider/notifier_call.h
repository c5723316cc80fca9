#pragma once
// Small pieces the feature notifiers share: a service call whose exceptions
// become failed results, request tags that mark replies as outdated, how a
// load ended, the paging of a list and its "more remain" rules, the
// patch-style state update, the taking of a result into a state, the two
// load bodies: a numbered load (numberedLoad) and a page of a paged list
// (loadPage, whose reply a list takes with takePage), and the body of an
// action (serviceAction).

#include "toolkit/src/guard.h"
#include "toolkit/src/notifier.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/network/api_result.h"
#include "veldrun_client/src/network/failure_text.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

// How one load (or action) ended, for the caller that awaited it: whether a
// newer load (or the notifier's release) outdated it, and else its own
// failure's text. An outdated load changed nothing and says nothing.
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

// Numbers the loads of one list: only the newest one's reply is taken, and
// how the newest one ended is kept for a page whose own load a newer one
// outdated (its wait ends with the newest).
class NewestLoad {
public:
    [[nodiscard]] RequestTag::Value start()
    {
        ended_.reset();
        return tag_.next();
    }
    [[nodiscard]] bool isCurrent(RequestTag::Value tag) const { return tag_.isCurrent(tag); }
    // Ends load `tag`: the newest keeps and answers `outcome`, an older one
    // answers outdated.
    LoadOutcome end(RequestTag::Value tag, LoadOutcome outcome)
    {
        if (!tag_.isCurrent(tag)) {
            return LoadOutcome::superseded();
        }
        ended_ = outcome;
        return outcome;
    }
    // Outdates every load on its way.
    void invalidate()
    {
        tag_.invalidate();
        ended_ = LoadOutcome::superseded();
    }
    // How the newest load ended; none while it runs.
    [[nodiscard]] const std::optional<LoadOutcome>& ended() const { return ended_; }

private:
    RequestTag tag_;
    std::optional<LoadOutcome> ended_;
};

// The loads that share a loading flag (the notifier's `isLoading` unless
// told another), by kind (the NewestLoad or PagedLoad that numbers them):
// the flag is up while the newest load of any of these kinds runs. An older
// load of a kind, outdated by a newer one or by its kind's invalidation,
// holds it up no longer.
class RunningLoads {
public:
    using Kind = const void*;

    // A load of `kind` starts.
    template <class State>
    void begin(State& state, Kind kind, bool State::*flag = &State::isLoading)
    {
        if (std::find(running_.begin(), running_.end(), kind) == running_.end()) {
            running_.push_back(kind);
        }
        state.*flag = true;
    }
    // A load of `kind` ended: the newest of its kind (`current`) no longer
    // holds the flag up.
    template <class State>
    void end(State& state, Kind kind, bool current, bool State::*flag = &State::isLoading)
    {
        if (current) {
            drop(kind);
        }
        state.*flag = any();
    }
    // The load of `kind` on its way was outdated by its kind's invalidation;
    // the caller sets the flag to `any()`.
    void drop(Kind kind) { std::erase(running_, kind); }
    // The newest load of some kind runs.
    [[nodiscard]] bool any() const { return !running_.empty(); }

private:
    std::vector<Kind> running_;
};

// The paging of one list a notifier loads page by page: the page to ask for
// next, whether more remain, which reply is current, and how the newest
// load of page 1 ended. Page 1 outdates every reply still on its way; a next
// page is asked for one at a time, never while page 1 loads, and only while
// more remain.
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
        firstEnded_.reset();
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
    // The current request brought `rows` rows; `more` whether pages remain
    // after it (a page without rows ends the list, whatever the count says).
    // The next page is the one after the page asked for, whatever number
    // the reply gives, if any.
    void loaded(const Request& request, std::size_t rows, bool more)
    {
        if (isCurrent(request)) {
            running_ = Running::none;
            next_ = request.page + 1;
            hasMore_ = more && rows > 0;
            if (request.first) {
                firstEnded_ = LoadOutcome{};
            }
        }
    }
    // The current request failed with `text`: the same page is asked for
    // next time.
    void failed(const Request& request, const QString& text)
    {
        if (isCurrent(request)) {
            running_ = Running::none;
            if (request.first) {
                firstEnded_ = LoadOutcome::failed(text);
            }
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
        firstEnded_ = LoadOutcome::superseded();
    }

    [[nodiscard]] bool isLoadingFirst() const { return running_ == Running::first; }
    [[nodiscard]] bool isLoadingMore() const { return running_ == Running::next; }
    [[nodiscard]] bool hasMore() const { return hasMore_; }
    [[nodiscard]] std::int64_t nextPage() const { return next_; }
    // How the newest load of page 1 ended; none while it runs.
    [[nodiscard]] const std::optional<LoadOutcome>& firstEnded() const { return firstEnded_; }

private:
    enum class Running { none, first, next };

    RequestTag tag_;
    Running running_ = Running::none;
    std::int64_t next_ = 1;
    bool hasMore_ = true;
    std::optional<LoadOutcome> firstEnded_;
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

// One load of the kind `tag` numbers, among the loads `running` follows:
// their `flag` (the notifier's `isLoading` unless given) is up while the
// newest of any kind runs; the newest reply is taken (takeResult, its data
// through `store(state, data)`), an older one changes nothing. Answers how
// the load ended.
template <class N, class T, class Store>
QCoro::Task<LoadOutcome> numberedLoad(N& notifier, NewestLoad& tag, RunningLoads& running,
                                      QCoro::Task<ApiResult<T>> call, Store store,
                                      bool N::State::*flag = &N::State::isLoading)
{
    using State = typename N::State;
    const RequestTag::Value mine = tag.start();
    patchState(notifier, [&](State& s) { running.begin(s, &tag, flag); });
    const auto self = toolkit::alive(&notifier);
    const ApiResult<T> result = co_await settledCall(std::move(call));
    if (!self) {
        co_return LoadOutcome::superseded();
    }
    const bool current = tag.isCurrent(mine);
    const LoadOutcome outcome = tag.end(mine, LoadOutcome::of(result));
    if (!current) {
        // The newer load (or the invalidation) tells and moves the flag.
        co_return outcome;
    }
    patchState(notifier, [&](State& s) {
        running.end(s, &tag, true, flag);
        takeResult(s, result, [&](const T& data) { store(s, data); });
    });
    co_return outcome;
}

// One action of the notifier `notifier`: a write whose reply says only
// whether it was done. The call is awaited; a refusal's text goes to
// `errorMessage` (the loading flags stay with their loads). Answers how it
// ended: outdated once the notifier was released meanwhile, failed with the
// service's text, or done; what follows a success is the caller's.
template <class N, class T>
QCoro::Task<LoadOutcome> serviceAction(N& notifier, QCoro::Task<ApiResult<T>> call)
{
    using State = typename N::State;
    const auto self = toolkit::alive(&notifier);
    const ApiResult<T> result = co_await settledCall(std::move(call));
    if (!self) {
        co_return LoadOutcome::superseded();
    }
    if (!result.success()) {
        patchState(notifier, [&](State& s) { s.errorMessage = result.message(); });
        co_return LoadOutcome::failed(result.message());
    }
    co_return LoadOutcome{};
}

// Where a paged list stands after a reply: the page it has reached, the rows
// a page holds and the rows of the whole list.
struct PageCounts {
    std::int64_t page = 1;
    std::int64_t size = 0;
    std::int64_t total = 0;
};

// What a list keeps of a reply's numbers: the rows a page holds and the
// rows of the whole list. Never its page number, which a reply may leave
// out: the list stands at the page asked for.
struct ReplyCounts {
    std::int64_t size = 0;
    std::int64_t total = 0;
};

template <class T>
[[nodiscard]] ReplyCounts replyCounts(const PageModel<T>& reply)
{
    return {.size = reply.size(), .total = reply.total()};
}

// A list's rule for whether more pages remain after a reply.
class MoreRemain {
public:
    // After a reply of `pageSize` rows or more, whatever its total says.
    [[nodiscard]] static constexpr MoreRemain afterFullPage(std::int64_t pageSize)
    {
        return MoreRemain(Rule::fullPage, pageSize);
    }
    // While the list holds fewer rows than the total.
    [[nodiscard]] static constexpr MoreRemain whileFewerRowsThanTotal() { return MoreRemain(Rule::fewerRows, 0); }
    // While page × size is below the total.
    [[nodiscard]] static constexpr MoreRemain whilePagesBelowTotal() { return MoreRemain(Rule::pagesBelow, 0); }

    // Whether more remain when the list stands at `counts` holding `held`
    // rows, the last reply having brought `received` of them.
    [[nodiscard]] constexpr bool after(const PageCounts& counts, std::size_t held, std::size_t received) const
    {
        switch (rule_) {
        case Rule::fullPage:
            return std::cmp_greater_equal(received, pageSize_);
        case Rule::fewerRows:
            return std::cmp_less(held, counts.total);
        case Rule::pagesBelow:
            return counts.page * counts.size < counts.total;
        }
        return false;
    }

private:
    enum class Rule { fullPage, fewerRows, pagesBelow };

    constexpr MoreRemain(Rule rule, std::int64_t pageSize) : rule_(rule), pageSize_(pageSize) {}

    Rule rule_;
    std::int64_t pageSize_;
};

// What a current reply brought, for the paging.
struct PageTaken {
    // Rows in the reply.
    std::size_t rows = 0;
    bool more = false;
};

// A reply taken into a paged list: the list held afterwards, and what the
// paging learns from it.
template <class Item>
struct TakenPage {
    PageModel<Item> list;
    PageTaken taken;
};

// The body of a paged list's `take`: the reply to page 1 replaces the rows
// `held`, a later page appends its rows to them. The list then stands at
// the page asked for with `counts`, and whether more remain follows the
// list's `rule`.
template <class Item>
[[nodiscard]] TakenPage<Item> takePage(const PagedLoad::Request& request, const std::vector<Item>& held,
                                       const std::vector<Item>& received, ReplyCounts reply, MoreRemain rule)
{
    const PageCounts counts{.page = request.page, .size = reply.size, .total = reply.total};
    std::vector<Item> rows;
    if (request.page != 1) {
        rows.reserve(held.size() + received.size());
        rows.insert(rows.end(), held.begin(), held.end());
    }
    rows.insert(rows.end(), received.begin(), received.end());
    const bool more = rule.after(counts, rows.size(), received.size());
    return TakenPage<Item>{.list = PageModel<Item>(counts.page, counts.size, counts.total, std::move(rows)),
                           .taken = PageTaken{.rows = received.size(), .more = more}};
}

// What a paged list adds to loadPage.
template <class State, class T>
struct PageSteps {
    // Up while page 1 loads (none: no such flag).
    bool State::*loading = nullptr;
    // Mirrors whether more pages remain (none: no such flag).
    bool State::*hasMore = nullptr;
    // Takes a current reply into the state (through takePage: page 1
    // replaces the rows, a later page appends).
    std::function<PageTaken(State&, const PagedLoad::Request&, const T&)> take;
    // Optional: more to change as a request starts, and as the current one
    // fails.
    std::function<void(State&, const PagedLoad::Request&)> started;
    std::function<void(State&)> failed;
    // Optional: the loads sharing the notifier's `isLoading`, this one among
    // them.
    RunningLoads* running = nullptr;
};

// A load of a paged list: page 1 when `first` (outdating any page on its
// way), else the next page (none while another load of the list runs: it
// answers outdated; none when nothing remains: it answers at once). The
// page is asked for with `call(page)`; only the current reply is taken, a
// failure's text goes to `errorMessage` and the same page is asked for next
// time. Answers how the load ended.
template <class N, class T, class Call>
QCoro::Task<LoadOutcome> loadPage(N& notifier, PagedLoad& pages, bool first, Call call,
                                  PageSteps<typename N::State, T> steps)
{
    using State = typename N::State;
    const std::optional<PagedLoad::Request> request = first ? std::optional(pages.first()) : pages.next();
    if (!request) {
        // Another load of the list runs and tells, or nothing remains.
        co_return pages.hasMore() ? LoadOutcome::superseded() : LoadOutcome{};
    }
    const auto flags = [&](State& s) {
        if (steps.loading != nullptr) {
            s.*steps.loading = pages.isLoadingFirst();
        }
    };
    patchState(notifier, [&](State& s) {
        if (steps.running != nullptr) {
            steps.running->begin(s, &pages);
        }
        if (steps.started) {
            steps.started(s, *request);
        }
        flags(s);
    });
    const auto self = toolkit::alive(&notifier);
    QCoro::Task<ApiResult<T>> sent = call(request->page);
    const ApiResult<T> result = co_await settledCall(std::move(sent));
    if (!self) {
        co_return LoadOutcome::superseded();
    }
    const bool current = pages.isCurrent(*request);
    const bool ok = result.success() && result.data().has_value();
    if (current && !ok) {
        pages.failed(*request, result.message());
    }
    patchState(notifier, [&](State& s) {
        if (steps.running != nullptr) {
            steps.running->end(s, &pages, current);
        }
        if (current && !ok) {
            s.errorMessage = result.message();
            if (steps.failed) {
                steps.failed(s);
            }
        } else if (current) {
            const PageTaken taken = steps.take(s, *request, *result.data());
            pages.loaded(*request, taken.rows, taken.more);
            s.errorMessage.clear();
            if (steps.hasMore != nullptr) {
                s.*steps.hasMore = pages.hasMore();
            }
        }
        flags(s);
    });
    if (!current) {
        co_return LoadOutcome::superseded();
    }
    co_return LoadOutcome::of(result);
}

} // namespace veldrun
