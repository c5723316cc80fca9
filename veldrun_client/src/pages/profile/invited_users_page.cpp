#include "veldrun_client/src/pages/profile/invited_users_page.h"

#include "toolkit/src/list_model_adapter.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/referral_notifier.h"
#include "veldrun_client/src/widget/avatar_widget.h"
#include "veldrun_client/src/widget/card_list_delegate.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/list_loads.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/network_image_loader.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"
#include "veldrun_client/src/widget/row_pictures.h"

#include <QListView>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace veldrun {

namespace {

// Design lengths of a card (scaled as radii).
constexpr double kUserRowHeight = 94; // the card and the gap under it
constexpr double kUserRowGap = 10;
constexpr double kUserSidePadding = 12;
constexpr double kUserPaddingX = 14;
constexpr double kUserPaddingY = 10;
constexpr double kUserAvatar = 48;
constexpr double kUserAvatarGap = 12;
constexpr double kUserTextGap = 2;
constexpr double kUserNameText = 15;
constexpr double kUserSmallText = 12;

std::vector<InvitedUserModel> heldUsers(const ReferralState& state)
{
    return state.invitedUsers.has_value() ? state.invitedUsers->items() : std::vector<InvitedUserModel>{};
}

// One invited user on a plain card: the picture or a person icon, and
// beside it the nickname, the code and the time, one under the other.
class InvitedUserDelegate : public CardListDelegate {
public:
    InvitedUserDelegate(const PageContext& context, QObject* parent) : CardListDelegate(parent), context_(context)
    {
        setFrame({.sidePadding = kUserSidePadding,
                  .endPadding = kUserRowGap / 2,
                  .cardGap = kUserRowGap,
                  .paddingX = kUserPaddingX,
                  .paddingY = kUserPaddingY,
                  .capWidth = false,
                  .interactive = false});
    }

protected:
    [[nodiscard]] int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // As high as the design's card, or as its wrapped lines need.
        const int least = designPx(kUserRowHeight) - 2 * designPx(kUserPaddingY) - designPx(kUserRowGap);
        const Lines lines = linesOf(option, index);
        const int width = textColumn(cardContent(option.rect, index)).width();
        int needed = 0;
        for (std::size_t i = 0; i < lines.texts.size(); ++i) {
            needed += (i > 0 ? designPx(kUserTextGap) : 0) + PaintedLines::height(lines.fonts[i], width, lines.texts[i]);
        }
        return std::max(least, needed);
    }

    void paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const override
    {
        const PageMetrics metrics = context_.metrics();
        const double side = metrics.r(kUserAvatar);
        const QRectF circle(content.left(), content.top() + (content.height() - metrics.ri(kUserAvatar)) / 2, side,
                            side);
        const QString address = index.data(InvitedUserAvatarRole).toString();
        NetworkImageLoader& loader = NetworkImageLoader::instance();
        const QImage picture = address.isEmpty() ? QImage() : loader.cached(address).value_or(QImage());
        const bool settled = address.isEmpty() || loader.hasFailed(address);
        AvatarWidget::paint(painter, circle, picture, settled, {.fallback = AvatarWidget::Fallback::personIcon},
                            option.palette, option.font);

        const Lines lines = linesOf(option, index);
        const QRect column = textColumn(content);
        // Each line wraps whole; as a column of labels, the room left is
        // shared out around them (the gaps are items, a box puts no spacing
        // next to a spacer).
        QVBoxLayout stack;
        stack.setContentsMargins(0, 0, 0, 0);
        stack.setSpacing(0);
        std::array<int, 3> heights{};
        for (std::size_t i = 0; i < lines.texts.size(); ++i) {
            if (i > 0) {
                stack.addSpacing(designPx(kUserTextGap));
            }
            heights[i] = PaintedLines::height(lines.fonts[i], column.width(), lines.texts[i]);
            stack.addItem(new QSpacerItem(column.width(), heights[i], QSizePolicy::Preferred, QSizePolicy::Preferred));
        }
        stack.setGeometry(column);
        const QColor muted = lkThemeOf(option.palette).dimText();
        const QColor colours[] = {option.palette.color(QPalette::WindowText), muted, muted};
        painter.save();
        for (std::size_t i = 0; i < lines.texts.size(); ++i) {
            const QRect slot = stack.itemAt(static_cast<int>(2 * i))->geometry();
            const QRect box(slot.left(), slot.top() + (slot.height() - heights[i]) / 2, column.width(), heights[i]);
            painter.setPen(colours[i]);
            PaintedLines::paint(painter, box, lines.fonts[i], Qt::AlignLeft, lines.texts[i]);
        }
        painter.restore();
    }

private:
    // The nickname, the code and the time, in their fonts.
    struct Lines {
        std::array<QString, 3> texts;
        std::array<QFont, 3> fonts;
    };
    static Lines linesOf(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        const S& s = S::current();
        return {{index.data(InvitedUserNameRole).toString(),
                 s.inviteCode() + QStringLiteral(": ") + index.data(InvitedUserCodeRole).toString(),
                 s.invitedAt() + QStringLiteral(": ") + index.data(InvitedUserTimeRole).toString()},
                {designFont(option.font, kUserNameText, 700), designFont(option.font, kUserSmallText, 400),
                 designFont(option.font, kUserSmallText, 400)}};
    }
    // The texts' column beside the avatar in `content`.
    [[nodiscard]] QRect textColumn(const QRect& content) const
    {
        const int left = content.left() + context_.metrics().ri(kUserAvatar) + designPx(kUserAvatarGap);
        return {left, content.top(), std::max(1, content.right() + 1 - left), content.height()};
    }

private:
    const PageContext& context_;
};

} // namespace

QVariant invitedUserRowData(const InvitedUserModel& user, int role)
{
    switch (role) {
    case InvitedUserNameRole:
        return QString::fromStdString(user.nickname());
    case InvitedUserIdRole:
        return QString::fromStdString(user.id());
    case InvitedUserAvatarRole:
        return QString::fromStdString(user.avatar());
    case InvitedUserCodeRole:
        return QString::fromStdString(user.inviteCode());
    case InvitedUserTimeRole:
        return InvitedUsersPage::formatInvitedAt(user.createdAt());
    default:
        return {};
    }
}

InvitedUsersPage::InvitedUsersPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("invitedUsersPage"));
    auto* bar = new PageAppBar(context_, &S::inviteRecords, this, PageAppBar::account());
    bar->setBackVisible(true);

    auto* empty = new EmptyWidget(material_icons::group, &S::noInviteRecords);
    empty->setObjectName(QStringLiteral("invitedUsersEmpty"));
    // The empty view until the first load brings users, its failure the
    // text with Retry; only the users are pulled, not those views.
    body_ = new ListStateView(context_.clock(), empty, this);
    body_->setObjectName(QStringLiteral("invitedUsersBody"));
    body_->setSpinnerShown(false);
    body_->setEmptyViewsPulled(false);
    toolkit::RefreshableList* rows = list();
    rows->setObjectName(QStringLiteral("invitedUsersList"));
    // The next page once the list is scrolled to its very end (or while it
    // does not fill its view, so that earlier invitees stay in reach).
    rows->setNearEndDistance(0);
    // While a next page loads, the list's last row is its spinner.
    rows->setFooterInList(true);

    model_ = new toolkit::ListModelAdapter<InvitedUserModel>(context_.scope(), referralProvider, heldUsers,
                                                             &invitedUserRowData, this);
    model_->setSame([](const InvitedUserModel& a, const InvitedUserModel& b) { return a.id() == b.id(); });
    auto* cards = new InvitedUserDelegate(context_, this);
    cards->attach(rows->view());
    body_->setModel(model_);
    // The users' pictures; the cards' labels are the catalogue's.
    showRowPictures(rows->view(), model_, InvitedUserAvatarRole);

    stackUnderBar(this, bar, body_);

    loads_ = ListLoads::bind(body_, context_, referralProvider,
                             {.loading = [](const ReferralState& s) { return s.isLoading; },
                              .hasMore = [](const ReferralState& s) { return s.hasMore; },
                              .newest = [](const ReferralNotifier& n) { return n.newestLoad(); },
                              .load = [](ReferralNotifier& n, bool first) { return n.getInvitedUsers(first); }});

    // Page 1 once the page is on screen.
    startFirstLoad(this, [this] { loads_->refresh(); });
}

InvitedUsersPage::~InvitedUsersPage() = default;

toolkit::RefreshableList* InvitedUsersPage::list() const
{
    return body_->list();
}

QString InvitedUsersPage::formatInvitedAt(const DateTime& time)
{
    const DateTime::Fields f = time.toLocal().fields();
    return QString::asprintf("%d-%02d-%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
}

} // namespace veldrun
