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

QCoro::Task<std::optional<PageModel<InvitedUserModel>>> ReferralNotifier::getInvitedUsers(std::int64_t page)
{
    using Page = PageModel<InvitedUserModel>;
    auto self = toolkit::alive(this);
    const RequestTag::Value tag = page == 1 ? listTag_.next() : listTag_.current();
    patchState(*this, [](ReferralState& s) { s.status = ReferralStatus::loading; });
    bool thrown = false;
    ApiResult<Page> result;
    try {
        result = co_await apiGetInvitedUsers(page);
    } catch (...) {
        thrown = true;
    }
    if (!self || !listTag_.isCurrent(tag)) {
        co_return std::nullopt;
    }
    if (thrown || !result.success() || !result.data()) {
        const QString text = thrown ? loadFailedText() : result.message();
        patchState(*this, [&](ReferralState& s) {
            s.status = ReferralStatus::error;
            s.errorMessage = text;
        });
        co_return std::nullopt;
    }
    const Page& received = *result.data();
    std::vector<InvitedUserModel> items;
    if (received.page() != 1 && state().invitedUsers) {
        items = state().invitedUsers->items();
    }
    items.insert(items.end(), received.items().begin(), received.items().end());
    patchState(*this, [&](ReferralState& s) {
        s.status = ReferralStatus::loaded;
        s.invitedUsers = received.copyWith(std::move(items));
    });
    co_return received;
}

} // namespace veldrun
