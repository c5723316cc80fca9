#include "veldrun_client/src/provider/referral_notifier.h"

#include "veldrun_client/src/network/account_api.h"
#include "veldrun_client/src/provider/notifier_call.h"

namespace veldrun {

const toolkit::Holder<ReferralNotifier> referralProvider(
    "referralProvider", [](toolkit::Ref&) { return std::make_unique<ReferralNotifier>(); },
    toolkit::Lifetime::AutoRelease);

QString ReferralNotifier::loadFailedText()
{
    return QStringLiteral("获取邀请用户列表失败");
}

ReferralNotifier::ReferralNotifier(QObject* parent) : toolkit::Notifier<ReferralState>(ReferralState{}, parent) {}

QCoro::Task<LoadOutcome> ReferralNotifier::getInvitedUsers(bool isRefresh)
{
    using Page = PageModel<InvitedUserModel>;
    const std::optional<PagedLoad::Request> request = isRefresh ? pages_.first() : pages_.next();
    if (!request) {
        // Another load of the list runs and tells, or nothing remains.
        co_return pages_.hasMore() ? LoadOutcome::superseded() : LoadOutcome{};
    }
    auto self = toolkit::alive(this);
    patchState(*this, [&](ReferralState& s) {
        s.status = ReferralStatus::loading;
        s.isLoading = pages_.isLoadingFirst();
    });
    bool thrown = false;
    ApiResult<Page> result;
    try {
        result = co_await apiGetInvitedUsers(request->page);
    } catch (...) {
        thrown = true;
    }
    if (!self || !pages_.isCurrent(*request)) {
        co_return LoadOutcome::superseded();
    }
    if (thrown || !result.success() || !result.data()) {
        const QString text = thrown ? loadFailedText() : result.message();
        pages_.failed(*request);
        patchState(*this, [&](ReferralState& s) {
            s.status = ReferralStatus::error;
            s.errorMessage = text;
            s.isLoading = false;
        });
        co_return LoadOutcome::failed(text);
    }
    const Page& received = *result.data();
    std::vector<InvitedUserModel> items;
    if (received.page() != 1 && state().invitedUsers) {
        items = state().invitedUsers->items();
    }
    items.insert(items.end(), received.items().begin(), received.items().end());
    pages_.loaded(*request, received.page(), received.items().size(), std::ssize(received.items()) >= kPageSize);
    patchState(*this, [&](ReferralState& s) {
        s.status = ReferralStatus::loaded;
        s.invitedUsers = received.copyWith(std::move(items));
        s.errorMessage.clear();
        s.hasMore = pages_.hasMore();
        s.isLoading = false;
    });
    co_return LoadOutcome{};
}

} // namespace veldrun
