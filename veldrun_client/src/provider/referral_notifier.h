#pragma once
// The users invited by the signed-in user, page after page.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/model/user/invited_user_model.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace veldrun {

enum class ReferralStatus { initial, loading, loaded, error };

struct ReferralState {
    ReferralStatus status = ReferralStatus::initial;
    // Every invited user loaded so far, with the last reply's numbers.
    std::optional<PageModel<InvitedUserModel>> invitedUsers;
    std::optional<QString> errorMessage;
};

class ReferralNotifier : public toolkit::Notifier<ReferralState> {
public:
    // Shown when the request fails without a message of its own.
    static QString loadFailedText();

    explicit ReferralNotifier(QObject* parent = nullptr);

    // Page 1 replaces the held users, a later page appends to them. Answers
    // the page as received, or nothing on failure. Page 1 outdates the later
    // pages still loading: they answer nothing and change nothing.
    QCoro::Task<std::optional<PageModel<InvitedUserModel>>> getInvitedUsers(std::int64_t page);

private:
    RequestTag listTag_;
};

// Released when no page watches it.
extern const toolkit::Holder<ReferralNotifier> referralProvider;

} // namespace veldrun
