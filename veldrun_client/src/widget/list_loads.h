#pragma once
// The loads of a list page, wired in one call: the list's loading flag
// (whoever started the load) drives the ListStateView's spinner; the first
// load, a pull and Retry load page 1 again with the page waiting for it; the
// list's end asks for the next page; a failure over rows is toasted. A
// page's wait ends with the list's newest load, also when a newer load
// (another page's, the notifier's own reload) outdated the page's own: the
// notifier keeps how its newest load ended for that. The page keeps only
// what its list adds (filters, tabs, cards, dialogs):
//
//     body_ = new ListStateView(context_.clock(), empty, this);
//     …
//     loads_ = ListLoads::bind(body_, context_, xProvider,
//                              {.loading = [](const XState& s) { return s.isLoading; },
//                               .hasMore = [](const XState& s) { return s.hasMore; }, // none: never paged
//                               .newest = [](const XNotifier& x) { return x.newestLoad(); },
//                               .load = [](XNotifier& x, bool first) { return x.load(first); }});
//     startFirstLoad(this, [this] { loads_->refresh(); });
//
// A filter, a tab or a return to the page reloads with loads_->refresh();
// `load` reads the page's filter or tab when it is called.

#include "toolkit/src/refreshable_list.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/notifier_call.h"
#include "veldrun_client/src/widget/list_state_view.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace veldrun {

// Where a list page's rows load, in the terms of the list's notifier `N`.
template <class N>
struct ListSource {
    using State = typename N::State;

    // A load of page 1 (or of the whole list) runs.
    std::function<bool(const State&)> loading;
    // More pages remain; none for a list that is never paged.
    std::function<bool(const State&)> hasMore;
    // How the list's newest load ended; none while it runs.
    std::function<std::optional<LoadOutcome>(const N&)> newest;
    // Page 1 again (`first`), else the next page.
    std::function<QCoro::Task<LoadOutcome>(N&, bool first)> load;
};

class ListLoads : public QObject {
    Q_OBJECT
public:
    // Wires `body` to the list `holder` holds; the wiring lives as long as
    // `body`.
    template <class H>
    static ListLoads* bind(ListStateView* body, const PageContext& context, const H& holder,
                           std::type_identity_t<ListSource<typename H::NotifierType>> source);

    // Page 1 again, the page waiting for the list's newest load: the first
    // load, a pull, Retry, and the page's own reloads.
    void refresh();

private:
    struct Source {
        std::function<bool()> hasMore;
        std::function<std::optional<LoadOutcome>()> newest;
        std::function<QCoro::Task<LoadOutcome>(bool first)> load;
    };

    ListLoads(ListStateView* body, const PageContext& context, Source source);
    // Follows the list's loading flag from `loading` on.
    void start(bool loading);
    void loadingChanged(bool loading);
    QCoro::Task<void> waitForRefresh();
    QCoro::Task<void> loadMore(toolkit::RefreshableList::PageRequest request);
    [[nodiscard]] static QCoro::Task<LoadOutcome> answered(LoadOutcome outcome);

    QPointer<ListStateView> body_;
    Source source_;
};

template <class H>
ListLoads* ListLoads::bind(ListStateView* body, const PageContext& context, const H& holder,
                           std::type_identity_t<ListSource<typename H::NotifierType>> source)
{
    using N = typename H::NotifierType;
    // The erased calls hold the watch; the flag's callback only the wiring,
    // which goes first.
    auto watch = std::make_shared<toolkit::Watch<N>>();
    Source erased;
    if (source.hasMore) {
        erased.hasMore = [watch, hasMore = std::move(source.hasMore)] {
            const N* notifier = watch->notifier();
            return notifier != nullptr && hasMore(notifier->state());
        };
    }
    erased.newest = [watch, newest = std::move(source.newest)]() -> std::optional<LoadOutcome> {
        const N* notifier = watch->notifier();
        return notifier != nullptr ? newest(*notifier) : std::nullopt;
    };
    erased.load = [watch, load = std::move(source.load)](bool first) {
        N* notifier = watch->notifier();
        if (notifier == nullptr) {
            return answered(LoadOutcome::superseded());
        }
        return load(*notifier, first);
    };
    auto* loads = new ListLoads(body, context, std::move(erased));
    *watch = context.scope().select(holder, source.loading, loads,
                                    [loads](bool loading) { loads->loadingChanged(loading); });
    loads->start(source.loading(watch->state()));
    return loads;
}

} // namespace veldrun
