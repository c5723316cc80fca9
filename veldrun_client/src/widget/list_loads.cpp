#include "veldrun_client/src/widget/list_loads.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"

namespace veldrun {

ListLoads::ListLoads(ListStateView* body, const PageContext& context, Source source)
    : QObject(body), body_(body), source_(std::move(source))
{
    toolkit::RefreshableList* list = body->list();
    if (!source_.hasMore) {
        body->setPaged(false);
    }
    connect(list, &toolkit::RefreshableList::refreshRequested, this, &ListLoads::refresh);
    if (source_.hasMore) {
        connect(list, &toolkit::RefreshableList::nearEnd, this, [this] {
            if (body_) {
                (void)loadMore(body_->list()->pageRequest());
            }
        });
    }
    connect(body, &ListStateView::retryRequested, this, &ListLoads::refresh);
    connect(body, &ListStateView::reloadFailed, this, toastFailure(context));
}

void ListLoads::start(bool loading)
{
    body_->setLoading(loading);
    if (source_.hasMore) {
        body_->list()->setHasMore(source_.hasMore());
    }
}

void ListLoads::refresh()
{
    (void)waitForRefresh();
}

void ListLoads::loadingChanged(bool loading)
{
    if (!body_) {
        return;
    }
    body_->setLoading(loading);
    if (!loading) {
        // The newest load of the list has ended, whoever started it: a wait
        // of the page's ends with it.
        if (source_.hasMore) {
            body_->list()->setHasMore(source_.hasMore());
        }
        const std::optional<LoadOutcome> newest = source_.newest().value_or(LoadOutcome{});
        body_->endLoad(loadFailure(newest));
    }
}

QCoro::Task<void> ListLoads::waitForRefresh()
{
    const QPointer<ListLoads> self(this);
    body_->awaitLoad();
    auto load = source_.load(true);
    const std::optional<LoadOutcome> outcome =
        co_await toolkit::guarded(std::move(load), toolkit::Dropped{"loading a list"});
    // A load that ran its course ended the wait as the list stopped loading
    // (an outdated one by the newest load's end); one that threw, or
    // changed no flag, ends it here.
    if (self && body_ && (!outcome || !outcome->outdated)) {
        body_->endLoad(loadFailure(outcome));
    }
}

QCoro::Task<void> ListLoads::loadMore(toolkit::RefreshableList::PageRequest request)
{
    const QPointer<ListLoads> self(this);
    auto next = source_.load(false);
    const std::optional<LoadOutcome> outcome =
        co_await toolkit::guarded(std::move(next), toolkit::Dropped{"loading a list's next page"});
    // A failed page keeps the rows and is toasted; the next scroll to the
    // end tries again. A refresh meanwhile supersedes it: it says nothing.
    if (self && body_) {
        body_->finishPage(request, outcome, source_.hasMore());
    }
}

QCoro::Task<LoadOutcome> ListLoads::answered(LoadOutcome outcome)
{
    co_return outcome;
}

} // namespace veldrun
