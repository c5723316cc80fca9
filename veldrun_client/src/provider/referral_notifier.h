#pragma once
// The users invited by the signed-in user, page after page.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/account/invited_user_model.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace veldrun {

enum class ReferralStatus { initial, loading, loaded, error };

struct ReferralState {
    // Loading while any page loads.
    ReferralStatus status = ReferralStatus::initial;
    // Every invited user loaded so far, with the last reply's numbers.
    std::optional<PageModel<InvitedUserModel>> invitedUsers;
    QString errorMessage;
    // Page 1 is loading.
    bool isLoading = false;
    // A further page can be loaded: the last page held a full page.
    bool hasMore = true;
};

class ReferralNotifier : public toolkit::Notifier<ReferralState> {
public:
    // Invited users a page; a page of as many or more says more remain,
    // whatever the reply's total.
    static constexpr std::int64_t kPageSize = 10;

    // Shown when the request fails without a message of its own.
    static QString loadFailedText();

    explicit ReferralNotifier(QObject* parent = nullptr);

    // The next page, appended to the held users, or page 1 again when
    // refreshing, replacing them (a reply that says page 1 replaces them
    // too). Page 1 outdates the later pages still loading: they answer
    // outdated and change nothing. A next page is asked for once at a time,
    // never while page 1 loads (it answers outdated then) and not after a
    // page of fewer than kPageSize (it answers at once).
    QCoro::Task<LoadOutcome> getInvitedUsers(bool isRefresh = false);
    // How the newest load of page 1 ended; none while it runs.
    [[nodiscard]] const std::optional<LoadOutcome>& newestLoad() const { return pages_.firstEnded(); }

private:
    PagedLoad pages_;
};

// Released when no page watches it.
extern const toolkit::Holder<ReferralNotifier> referralProvider;

} // namespace veldrun
