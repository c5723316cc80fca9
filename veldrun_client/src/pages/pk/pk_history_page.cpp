#include "veldrun_client/src/pages/pk/pk_history_page.h"

#include "toolkit/src/list_model_adapter.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/card_list_delegate.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/list_loads.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/network_image_loader.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"
#include "veldrun_client/src/widget/row_pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace veldrun {

namespace {

// Design lengths of a card (scaled as radii).
constexpr double kHistoryCardHeight = 196; // the card and the gap under it
constexpr double kHistoryCardGap = 10;
constexpr double kHistorySidePadding = 12;
constexpr double kHistoryPadding = 14;
constexpr double kHistoryAvatar = 36;

std::vector<PKHistoryItemModel> heldHistory(const PKState& state)
{
    return state.history.value_or(std::vector<PKHistoryItemModel>{});
}

// A piece of a card as the layouts place a label or the avatar: a size it
// keeps, or grows from to its slot's full size; centred in its slot when it
// keeps its size or is aligned to the centre.
class CardPiece : public QLayoutItem {
public:
    CardPiece(QSize size, bool grows) : size_(size), grows_(grows) { }

    [[nodiscard]] QSize sizeHint() const override { return size_; }
    [[nodiscard]] QSize minimumSize() const override { return size_; }
    [[nodiscard]] QSize maximumSize() const override
    {
        if (alignment().testFlag(Qt::AlignHCenter) && alignment().testFlag(Qt::AlignVCenter)) {
            return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX};
        }
        return grows_ ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : size_;
    }
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
    [[nodiscard]] bool isEmpty() const override { return false; }
    [[nodiscard]] QRect geometry() const override { return rect_; }
    void setGeometry(const QRect& slot) override
    {
        QSize size = slot.size().boundedTo(maximumSize());
        if (alignment().testFlag(Qt::AlignHCenter)) {
            size.setWidth(std::min(size.width(), size_.width()));
        }
        if (alignment().testFlag(Qt::AlignVCenter)) {
            size.setHeight(std::min(size.height(), size_.height()));
        }
        rect_ = QRect(
            QPoint(slot.x() + (slot.width() - size.width()) / 2, slot.y() + (slot.height() - size.height()) / 2), size);
    }

private:
    QSize size_;
    bool grows_;
    QRect rect_;
};

// The badge's padding around its text, and its corners (design lengths,
// scaled as radii).
constexpr double kBadgePaddingX = 8;
constexpr double kBadgePaddingY = 2;
constexpr double kBadgeRadius = 4;

// The badge's rounded rect: the corners drawn as quarter arcs of `r` from
// the sides' ends.
QPainterPath badgeShape(const QRect& box, double r)
{
    const QRectF rect(box);
    const double right = rect.x() + rect.width();
    const double bottom = rect.y() + rect.height();
    QPainterPath path;
    path.moveTo(rect.x() + r, rect.y());
    path.lineTo(right - r, rect.y());
    path.arcTo(right - 2 * r, rect.y(), 2 * r, 2 * r, 90, -90);
    path.lineTo(right, bottom - r);
    path.arcTo(right - 2 * r, bottom - 2 * r, 2 * r, 2 * r, 0, -90);
    path.lineTo(rect.x() + r, bottom);
    path.arcTo(rect.x(), bottom - 2 * r, 2 * r, 2 * r, 270, -90);
    path.lineTo(rect.x(), rect.y() + r);
    path.arcTo(rect.x(), rect.y(), 2 * r, 2 * r, 180, -90);
    path.closeSubpath();
    return path;
}

// One battle on a plain card: the code and the date, the opponent with the
// result's badge, the three figures under their names, the duration.
class HistoryCardDelegate : public CardListDelegate {
public:
    HistoryCardDelegate(const PageContext& context, QObject* parent) : CardListDelegate(parent), context_(context)
    {
        setFrame({.sidePadding = kHistorySidePadding,
                  .endPadding = kHistoryCardGap / 2,
                  .cardGap = kHistoryCardGap,
                  .paddingX = kHistoryPadding,
                  .paddingY = kHistoryPadding,
                  .capWidth = false,
                  .interactive = false});
    }

protected:
    [[nodiscard]] int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The design's height, and the lines a long nickname wraps to.
        const Opponent opponent = opponentRow(option, index, cardContent(option.rect, index).width());
        return designPx(kHistoryCardHeight) - 2 * designPx(kHistoryPadding) - designPx(kHistoryCardGap) +
            std::max(0, opponent.nameHeight - opponent.oneLineHeight);
    }

    void paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const override
    {
        const PageMetrics metrics = context_.metrics();
        const S& s = S::current();
        struct Text {
            QString text;
            QFont font;
            QColor colour;
            CardPiece* piece = nullptr;
        };
        const QColor plain = option.palette.color(QPalette::WindowText);
        const QColor dim = lkThemeOf(option.palette).dimText();
        const auto text = [&](int role, double size, int weight, bool dimmed) {
            return Text{index.data(role).toString(), sizedFont(option.font, metrics, size, weight),
                        dimmed ? dim : plain};
        };
        // A line of text keeps its size and grows with its slot, as a label.
        const auto piece = [](Text& line) {
            const QRect box = QFontMetrics(line.font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, line.text);
            line.piece = new CardPiece(box.size(), true);
            return line.piece;
        };

        // Laid out as the card's rows of labels are.
        QVBoxLayout column;
        column.setContentsMargins(0, 0, 0, 0);
        column.setSpacing(metrics.ri(10));

        auto* top = new QHBoxLayout;
        column.addLayout(top);
        Text code = text(PKHistoryCodeRole, 15, 700, false);
        Text date = text(PKHistoryDateRole, 12, 400, true);
        top->addItem(piece(code));
        top->addStretch(1);
        top->addItem(piece(date));

        auto* opponent = new QHBoxLayout;
        column.addLayout(opponent);
        opponent->setSpacing(metrics.ri(10));
        const double diameter = metrics.r(kHistoryAvatar);
        const int avatarSide = static_cast<int>(std::ceil(diameter));
        auto* avatar = new CardPiece(QSize(avatarSide, avatarSide), false);
        opponent->addItem(avatar);
        // The nickname takes the width the badge leaves, wrapped whole.
        const Opponent row = opponentRow(option, index, content.width());
        Text name = text(PKHistoryOpponentRole, 14, 500, false);
        name.piece = new CardPiece(QSize(0, row.nameHeight), true);
        opponent->addItem(name.piece);
        opponent->setStretch(1, 1);
        // The badge: its text in the result's colour on a tint of it,
        // padded, the text indented by half an "x" as a framed label's.
        Text badge = text(PKHistoryBadgeRole, 12, 700, false);
        badge.colour = colourOrGrey(index.data(PKHistoryBadgeColorRole).value<QColor>(), option.palette);
        const int indent = QFontMetrics(badge.font).horizontalAdvance(QLatin1Char('x'));
        const int padX = metrics.ri(kBadgePaddingX);
        const int padY = metrics.ri(kBadgePaddingY);
        badge.piece = new CardPiece(row.badge, true);
        opponent->addItem(badge.piece);

        auto* figures = new QGridLayout;
        column.addLayout(figures);
        const QString names[] = {s.myScore(), s.opponentScore(), s.betAmount()};
        const int valueRoles[] = {PKHistoryMyScoreRole, PKHistoryOpponentScoreRole, PKHistoryBetRole};
        std::array<Text, 3> labels;
        std::array<Text, 3> values;
        for (int i = 0; i < 3; ++i) {
            labels[i] = Text{names[i], sizedFont(option.font, metrics, 12, 400), dim};
            figures->addItem(piece(labels[i]), 0, i, 1, 1, Qt::AlignCenter);
            values[i] = text(valueRoles[i], 14, 600, false);
            figures->addItem(piece(values[i]), 1, i, 1, 1, Qt::AlignCenter);
        }

        Text duration = text(PKHistoryDurationRole, 12, 400, true);
        column.addItem(piece(duration));
        column.setGeometry(content);

        const QRect circleBox = avatar->geometry();
        QRectF circle(0, 0, diameter, diameter);
        circle.moveCenter(QRectF(circleBox).center());
        const QString address = index.data(PKHistoryAvatarRole).toString();
        NetworkImageLoader& loader = NetworkImageLoader::instance();
        const QImage picture = address.isEmpty() ? QImage() : loader.cached(address).value_or(QImage());
        const bool settled = address.isEmpty() || loader.hasFailed(address);
        AvatarWidget::paint(painter, circle, picture, settled, PKHistoryPage::avatarLook(name.text), option.palette,
                            option.font);

        const QRect badgeBox = badge.piece->geometry();
        // 12 % of the colour, its alpha a whole step of 255 as a style
        // sheet's "#AARRGGBB".
        QColor tint = badge.colour;
        tint.setAlpha(qRound(0.12 * 255));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(badgeShape(badgeBox, metrics.r(kBadgeRadius)), tint);
        painter.restore();

        // A text stays inside its piece, as a label's does.
        const auto draw = [&painter](const Text& line, const QRect& box, const QRect& clip) {
            painter.save();
            painter.setClipRect(clip);
            painter.setFont(line.font);
            painter.setPen(line.colour);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight, line.text);
            painter.restore();
        };
        for (const Text* line : {&code, &date, &duration}) {
            draw(*line, line->piece->geometry(), line->piece->geometry());
        }
        const QRect nameSlot = name.piece->geometry();
        painter.save();
        painter.setPen(name.colour);
        PaintedLines::paint(painter,
                            QRect(nameSlot.left(), nameSlot.top() + (nameSlot.height() - row.nameHeight) / 2,
                                  nameSlot.width(), row.nameHeight),
                            name.font, Qt::AlignLeft, name.text);
        painter.restore();
        for (int i = 0; i < 3; ++i) {
            draw(labels[i], labels[i].piece->geometry(), labels[i].piece->geometry());
            draw(values[i], values[i].piece->geometry(), values[i].piece->geometry());
        }
        draw(badge, badgeBox.adjusted(padX + indent / 2, padY, -padX, -padY), badgeBox);
    }

private:
    // The opponent's row of a card `width` wide: the badge's size, and the
    // nickname's height wrapped to the width left and on one line.
    struct Opponent {
        QSize badge;
        int nameHeight = 0;
        int oneLineHeight = 0;
    };
    [[nodiscard]] Opponent opponentRow(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const
    {
        const PageMetrics metrics = context_.metrics();
        const QFont badgeFont = sizedFont(option.font, metrics, 12, 700);
        const QFont nameFont = sizedFont(option.font, metrics, 14, 500);
        const QFontMetrics badgeMetrics(badgeFont);
        const QRect badgeText = badgeMetrics.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft,
                                                          index.data(PKHistoryBadgeRole).toString());
        Opponent row;
        row.badge = badgeText.size() + QSize(2 * metrics.ri(kBadgePaddingX) + badgeMetrics.horizontalAdvance(QLatin1Char('x')),
                                             2 * metrics.ri(kBadgePaddingY));
        const int avatar = static_cast<int>(std::ceil(metrics.r(kHistoryAvatar)));
        const int nameWidth = std::max(1, width - avatar - row.badge.width() - 2 * metrics.ri(10));
        const QString name = index.data(PKHistoryOpponentRole).toString();
        row.nameHeight = PaintedLines::height(nameFont, nameWidth, name);
        row.oneLineHeight = std::max({avatar, row.badge.height(), QFontMetrics(nameFont).height()});
        return row;
    }

    const PageContext& context_;
};

} // namespace

PKHistoryPage::PKHistoryPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("pkHistoryPage"));
    auto* bar = new PageAppBar(context_, &S::pkHistory, this, PageAppBar::account());
    bar->setBackVisible(true);
    auto* empty = new EmptyWidget;
    empty->setObjectName(QStringLiteral("pkHistoryEmpty"));

    // A spinner until page 1 is in, its failure with Retry, a failure over
    // a list a toast; a pull works on the empty and failed views.
    body_ = new ListStateView(context_.clock(), empty, this);
    body_->setObjectName(QStringLiteral("pkHistoryBody"));
    LoadingWidget* spinner = body_->pane()->spinner();
    spinner->setObjectName(QStringLiteral("pkHistoryLoading"));
    // The history's own spinner size is in logical pixels at any scale.
    spinner->setSpinnerSize(30);
    toolkit::RefreshableList* rows = list();
    rows->setObjectName(QStringLiteral("pkHistoryList"));
    // The next page's spinner: 20 logical pixels.
    if (auto* more = qobject_cast<LoadingWidget*>(rows->footerSpinner())) {
        more->keepSize(20);
    }
    // The next page once the list is scrolled to its very end (or while it
    // does not fill its view, so that older battles stay in reach).
    rows->setNearEndDistance(0);
    model_ = new toolkit::ListModelAdapter<PKHistoryItemModel>(context_.scope(), pkProvider, heldHistory,
                                                               &pkHistoryRowData, this);
    model_->setSame([](const PKHistoryItemModel& a, const PKHistoryItemModel& b) { return a.roomId() == b.roomId(); });
    auto* cards = new HistoryCardDelegate(context_, this);
    cards->attach(rows->view());
    body_->setModel(model_);
    // The opponents' pictures; the cards' names and units are the catalogue's.
    showRowPictures(rows->view(), model_, PKHistoryAvatarRole);
    stackUnderBar(this, bar, body_);

    loads_ = ListLoads::bind(body_, context_, pkProvider,
                             {.loading = [](const PKState& s) { return s.isHistoryLoading; },
                              .hasMore = [](const PKState& s) { return s.hasMoreHistory; },
                              .newest = [](const PKNotifier& n) { return n.newestHistoryLoad(); },
                              .load = [](PKNotifier& n, bool first) { return n.getPkHistory(first); }});
    // Page 1 again once the page is on screen; an earlier list shows meanwhile.
    startFirstLoad(this, [this] { loads_->refresh(); });
}

PKHistoryPage::~PKHistoryPage() = default;

QVariant pkHistoryRowData(const PKHistoryItemModel& item, int role)
{
    const S& s = S::current();
    switch (role) {
    case PKHistoryIdRole:
        return QString::fromStdString(item.roomId());
    case PKHistoryCodeRole:
        return QString::fromStdString(item.tsCode());
    case PKHistoryDateRole:
        return QString::fromStdString(item.startDate());
    case PKHistoryOpponentRole:
        return QString::fromStdString(item.opponent().nickname());
    case PKHistoryAvatarRole:
        return QString::fromStdString(item.opponent().avatar());
    case PKHistoryBadgeRole:
        return PKHistoryPage::badgeFor(item.result()).first;
    case PKHistoryBadgeColorRole:
        return PKHistoryPage::badgeFor(item.result()).second;
    case PKHistoryMyScoreRole:
        return PKHistoryPage::scoreText(item.userScore());
    case PKHistoryOpponentScoreRole:
        return PKHistoryPage::scoreText(item.opponentScore());
    case PKHistoryBetRole:
        return QStringLiteral("%1 %2").arg(item.betAmount()).arg(s.diamonds());
    case PKHistoryDurationRole:
        return PKHistoryPage::durationText(item.duration());
    default:
        return {};
    }
}

AvatarWidget::Look PKHistoryPage::avatarLook(const QString& nickname)
{
    return {.fallback = AvatarWidget::Fallback::personIcon, .name = nickname};
}

std::pair<QString, QColor> PKHistoryPage::badgeFor(const std::string& result)
{
    const S& s = S::current();
    if (result == "win") {
        return {s.win(), QColor::fromRgba(0xFF4CAF50u)};
    }
    if (result == "loss") {
        return {s.loss(), QColor::fromRgba(0xFFF44336u)};
    }
    return {s.draw(), QColor()}; // grey, read where it is painted
}

QString PKHistoryPage::scoreText(double score)
{
    return CommonUtil::toFixed(score, 2).value_or(QStringLiteral("--")) + QStringLiteral("%");
}

QString PKHistoryPage::durationText(const std::optional<std::int64_t>& minutes)
{
    const S& s = S::current();
    return s.duration() + QStringLiteral(": ") +
        (minutes.has_value() ? QStringLiteral("%1 %2").arg(*minutes).arg(s.minutes()) : QStringLiteral("--"));
}

toolkit::RefreshableList* PKHistoryPage::list() const
{
    return body_->list();
}

bool PKHistoryPage::isLoadingMore() const
{
    return list()->isLoadingMore();
}

} // namespace veldrun
