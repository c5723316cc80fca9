#pragma once
// "/invited_users": the users who signed up with the user's invitation code,
// ten a page, as cards: page 1 once the page shows, the next page near the
// end of the list (its spinner the list's last row), page 1 again on a pull
// of the users or Retry. Until users come the empty view shows, also while the first
// load runs; a failed first load shows its text with Retry; a later failure
// keeps the rows and is toasted.

#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/provider/referral_notifier.h"
#include "veldrun_client/src/util/date_time.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>

namespace toolkit {
template <class Item>
class ListModelAdapter;
} // namespace toolkit

namespace veldrun {

class InvitedUserModel;
class ListLoads;
class ListStateView;
class PageContext;

// What an invited user's card shows, by model role.
enum InvitedUserRole {
    InvitedUserNameRole = Qt::DisplayRole,
    InvitedUserIdRole = Qt::UserRole + 1,
    InvitedUserAvatarRole,
    InvitedUserCodeRole,
    // "2024-03-05 09:07" in local time.
    InvitedUserTimeRole,
};

// The value of `role` for `user` (for a ListModelAdapter).
[[nodiscard]] QVariant invitedUserRowData(const InvitedUserModel& user, int role);

class InvitedUsersPage : public QWidget {
    Q_OBJECT
public:
    explicit InvitedUsersPage(const PageContext& context, QWidget* parent = nullptr);
    ~InvitedUsersPage() override;

    // "2024-03-05 09:07" in local time.
    [[nodiscard]] static QString formatInvitedAt(const DateTime& time);

    [[nodiscard]] ListStateView* body() const { return body_; }
    [[nodiscard]] toolkit::RefreshableList* list() const;

private:

    const PageContext& context_;
    ListStateView* body_ = nullptr;
    ListLoads* loads_ = nullptr;
    toolkit::ListModelAdapter<InvitedUserModel>* model_ = nullptr;
};

} // namespace veldrun
