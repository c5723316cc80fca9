#pragma once
// "/invited_users": the users who signed up with the user's invitation code,
// ten a page: page 1 once the page shows, the next page near the end of the
// list, page 1 again on a pull or Retry. A failed first load shows its text
// with Retry; a later failure keeps the rows and is toasted.

#include "veldrun_client/src/util/date_time.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>

namespace toolkit {
class RefreshableList;
template <class Item>
class ListModelAdapter;
} // namespace toolkit

namespace veldrun {

class InvitedUserModel;
class PageContext;
class PageStateView;

class InvitedUsersPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;

    explicit InvitedUsersPage(const PageContext& context, QWidget* parent = nullptr);
    ~InvitedUsersPage() override;

    // "2024-03-05 09:07" in local time.
    [[nodiscard]] static QString formatInvitedAt(const DateTime& time);

    [[nodiscard]] std::int64_t nextPage() const { return nextPage_; }
    [[nodiscard]] bool hasMore() const { return hasMore_; }
    [[nodiscard]] bool isLoading() const { return loading_; }
    [[nodiscard]] toolkit::RefreshableList* list() const { return list_; }

private:
    QCoro::Task<void> load(bool refresh);
    void addRowWidgets(int first, int last);

    const PageContext& context_;
    toolkit::RefreshableList* list_ = nullptr;
    PageStateView* state_ = nullptr;
    toolkit::ListModelAdapter<InvitedUserModel>* model_ = nullptr;
    std::int64_t nextPage_ = 1;
    bool loading_ = false;
    bool hasMore_ = true;
    // Raised by every refresh: replies of older loads are dropped.
    std::uint64_t generation_ = 0;
};

} // namespace veldrun
