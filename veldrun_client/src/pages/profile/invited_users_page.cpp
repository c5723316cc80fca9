#include "veldrun_client/src/pages/profile/invited_users_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/list_model_adapter.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/profile/profile_widgets.h"
#include "veldrun_client/src/provider/referral_notifier.h"
#include "veldrun_client/src/widget/avatar_widget.h"
#include "veldrun_client/src/widget/card.h"
#include "veldrun_client/src/widget/card_list_delegate.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

namespace {

constexpr double kUserRowHeight = 84;
constexpr double kUserRowGap = 10;

std::vector<InvitedUserModel> heldUsers(const ReferralState& state)
{
    return state.invitedUsers.has_value() ? state.invitedUsers->items() : std::vector<InvitedUserModel>{};
}

// One invited user on a card: picture or person icon, nickname, code, time.
class InvitedUserRow : public QWidget {
public:
    InvitedUserRow(const PageContext& context, const InvitedUserModel& user, QWidget* parent)
        : QWidget(parent),
          code_(QString::fromStdString(user.inviteCode())),
          time_(InvitedUsersPage::formatInvitedAt(user.createdAt()))
    {
        setObjectName(QStringLiteral("invitedUserRow"));
        auto* card = new Card(context, this);
        auto* frame = new QVBoxLayout(this);
        frame->addWidget(card);
        auto* avatar = AvatarWidget::designSized(QString::fromStdString(user.avatar()), QString(), 48, card);
        avatar->setObjectName(QStringLiteral("invitedUserAvatar"));
        avatar->setFallback(AvatarWidget::Fallback::personIcon);
        auto* name = new PageLabel(context, nullptr, 15, 700, card);
        name->setObjectName(QStringLiteral("invitedUserName"));
        name->setPlainText(QString::fromStdString(user.nickname()));
        codeText_ = new PageLabel(context, nullptr, 12, 400, card);
        codeText_->setWordWrap(true);
        codeText_->setObjectName(QStringLiteral("invitedUserCode"));
        codeText_->setForegroundRole(QPalette::PlaceholderText);
        timeText_ = new PageLabel(context, nullptr, 12, 400, card);
        timeText_->setWordWrap(true);
        timeText_->setObjectName(QStringLiteral("invitedUserTime"));
        timeText_->setForegroundRole(QPalette::PlaceholderText);
        auto* texts = new QVBoxLayout;
        texts->addWidget(name);
        texts->addWidget(codeText_);
        texts->addWidget(timeText_);
        auto* row = new QHBoxLayout;
        row->addWidget(avatar, 0, Qt::AlignVCenter);
        row->addLayout(texts, 1);
        card->body()->addLayout(row);
        followScale(this, context, [frame, texts, row](const PageMetrics& metrics) {
            // Rows keep their size in tall windows: lengths scale as radii.
            const int gap = metrics.ri(kUserRowGap / 2);
            frame->setContentsMargins(metrics.ri(12), gap, metrics.ri(12), gap);
            texts->setSpacing(metrics.ri(2));
            row->setContentsMargins(metrics.ri(14), metrics.ri(10), metrics.ri(14), metrics.ri(10));
            row->setSpacing(metrics.ri(12));
        });
        retranslate();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            retranslate();
        }
        QWidget::changeEvent(event);
    }

private:
    void retranslate()
    {
        const S& s = S::current();
        codeText_->setPlainText(s.inviteCode() + QStringLiteral(": ") + code_);
        timeText_->setPlainText(s.invitedAt() + QStringLiteral(": ") + time_);
    }

    QString code_;
    QString time_;
    PageLabel* codeText_ = nullptr;
    PageLabel* timeText_ = nullptr;
};

} // namespace

InvitedUsersPage::InvitedUsersPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("invitedUsersPage"));
    auto* bar = new PageAppBar(context_, &S::inviteRecords, this, PageAppBar::account());
    bar->setBackVisible(true);

    list_ = new toolkit::RefreshableList(context_.clock(), this);
    list_->setObjectName(QStringLiteral("invitedUsersList"));
    prepareCardList(list_, context_, kUserRowHeight + kUserRowGap);
    auto* empty = new EmptyWidget(material_icons::group, &S::noInviteRecords);
    empty->setObjectName(QStringLiteral("invitedUsersEmpty"));
    // The first load shows a spinner, its failure the text with Retry; a
    // pull works on the empty and failed views too.
    state_ = new PageStateView(list_, empty, this);
    state_->showStatesInside(list_);
    state_->setLoading(true);
    connect(state_, &PageStateView::retryRequested, this, [this] { (void)load(true); });

    model_ = new toolkit::ListModelAdapter<InvitedUserModel>(
        context_.scope(), referralProvider, heldUsers,
        [](const InvitedUserModel& user, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(QString::fromStdString(user.nickname())) : QVariant();
        },
        this);
    model_->setSame([](const InvitedUserModel& a, const InvitedUserModel& b) { return a.id() == b.id(); });
    list_->setModel(model_);
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { addRowWidgets(first, last); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { addRowWidgets(0, model_->rowCount() - 1); });
    addRowWidgets(0, model_->rowCount() - 1);

    connect(list_, &toolkit::RefreshableList::refreshRequested, this, [this] { (void)load(true); });
    connect(list_, &toolkit::RefreshableList::nearEnd, this, [this] { (void)load(false); });

    stackUnderBar(this, bar, state_);

    // Page 1 once the page is on screen.
    startFirstLoad(this, [this] { (void)load(false); });
}

InvitedUsersPage::~InvitedUsersPage() = default;

QString InvitedUsersPage::formatInvitedAt(const DateTime& time)
{
    const DateTime::Fields f = time.toLocal().fields();
    return QString::asprintf("%d-%02d-%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
}

void InvitedUsersPage::addRowWidgets(int first, int last)
{
    QListView* view = list_->view();
    for (int row = first; row <= last && row < model_->rowCount(); ++row) {
        view->setIndexWidget(model_->index(row), new InvitedUserRow(context_, model_->at(row), view));
    }
}

QCoro::Task<void> InvitedUsersPage::load(bool refresh)
{
    if (refresh) {
        ++generation_;
        nextPage_ = 1;
        hasMore_ = true;
        list_->setHasMore(true);
    } else if (!hasMore_ || loading_) {
        list_->finishLoadMore();
        co_return;
    }
    loading_ = true;
    const std::uint64_t generation = generation_;
    const std::int64_t page = refresh ? 1 : nextPage_;
    if (page == 1) {
        state_->setLoading(true);
    }
    const QPointer<InvitedUsersPage> self(this);
    const PageContext* context = &context_;
    ReferralNotifier* notifier = context->scope().notifier(referralProvider);
    QCoro::Task<std::optional<PageModel<InvitedUserModel>>> request = notifier->getInvitedUsers(page);
    const auto onError = toastFailure(*context);
    const auto received = co_await toolkit::guarded(std::move(request), onError);
    if (!self || generation != generation_) {
        co_return;
    }
    loading_ = false;
    const bool ok = received.has_value() && received->has_value();
    const bool hasRows = model_->rowCount() > 0;
    std::optional<QString> failure;
    if (ok) {
        if (std::ssize((*received)->items()) >= kPageSize) {
            nextPage_ = page + 1;
        } else {
            hasMore_ = false;
        }
        list_->setHasMore(hasMore_);
    } else {
        // The notifier keeps the reason; the user sees it once.
        failure = received.has_value()
            ? context->scope().read(referralProvider).errorMessage.value_or(ReferralNotifier::loadFailedText())
            : S::current().unknownError();
        if (hasRows) {
            showToast(*context, *failure);
        }
    }
    if (page == 1 || !hasRows) {
        state_->finishLoad(failure, hasRows);
    }
    if (refresh) {
        list_->finishRefresh(ok);
    } else {
        list_->finishLoadMore(ok);
    }
}

} // namespace veldrun
