/*
 * Loads the invited users page by page through the shared paging helper `loadPage`, which gets the
 * fields and callbacks of `ReferralState` that it works on. Each call of `getInvitedUsers` builds
 * those steps afresh, while `pages_` lives in the notifier and carries the paging from one call to
 * the next. The request goes through a wrapper that turns a throw into an ordinary failure.
 */
#include "veldrun_client/src/provider/referral_notifier.h"

#include "veldrun_client/src/network/account_api.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QDebug>

#include <utility>
#include <vector>

namespace veldrun {

const toolkit::Holder<ReferralNotifier> referralProvider(
    "referralProvider", [](toolkit::Ref&) { return std::make_unique<ReferralNotifier>(); },
    toolkit::Lifetime::AutoRelease);

QString ReferralNotifier::loadFailedText()
{
    return QStringLiteral("获取邀请用户列表失败");
}

ReferralNotifier::ReferralNotifier(QObject* parent) : toolkit::Notifier<ReferralState>(ReferralState{}, parent) {}

namespace {

// A page of invited users; a failure thrown on the way keeps the product's
// own text.
QCoro::Task<ApiResult<PageModel<InvitedUserModel>>> referralInvitedUsersPage(std::int64_t page)
{
    try {
        // Awaited inside the `try`, so that a throw while the request runs lands in the `catch`
        // below; handing the task on unawaited would let it pass.
        co_return co_await apiGetInvitedUsers(page);
    } catch (...) {
        qDebug() << "loading the invited users threw";
    }
    co_return ApiResult<PageModel<InvitedUserModel>>::failure(ReferralNotifier::loadFailedText());
}

} // namespace

QCoro::Task<LoadOutcome> ReferralNotifier::getInvitedUsers(bool isRefresh)
{
    using Page = PageModel<InvitedUserModel>;
    PageSteps<ReferralState, Page> steps;
    steps.loading = &ReferralState::isLoading;
    steps.hasMore = &ReferralState::hasMore;
    steps.started = [](ReferralState& s, const PagedLoad::Request&) { s.status = ReferralStatus::loading; };
    steps.failed = [](ReferralState& s) { s.status = ReferralStatus::error; };
    steps.take = [](ReferralState& s, const PagedLoad::Request& request, const Page& received) {
        // Gives `held` something to refer to before the first page has been taken.
        static const std::vector<InvitedUserModel> none;
        const std::vector<InvitedUserModel>& held = s.invitedUsers ? s.invitedUsers->items() : none;
        // The merged list is built apart and moved into the state only afterwards, as `held` may
        // still refer to the list being replaced.
        TakenPage<InvitedUserModel> taken = takePage(request, held, received.items(), replyCounts(received),
                                                     MoreRemain::afterFullPage(kPageSize));
        s.status = ReferralStatus::loaded;
        s.invitedUsers = std::move(taken.list);
        return taken.taken;
    };
    co_return co_await loadPage(*this, pages_, isRefresh, &referralInvitedUsersPage, std::move(steps));
}

} // namespace veldrun
