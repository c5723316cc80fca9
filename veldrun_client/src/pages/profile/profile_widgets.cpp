/*
 * Builds the two pieces of the account pages out of ready-made widgets and hand-drawn rows. The
 * header is laid out once from a look and afterwards only refilled through showUser, so its sizes
 * and its content change separately. A menu row is a button that paints itself: titleSpan settles
 * where the title goes, and both the height calculation and the painting use it, so they must stay
 * in agreement. Both types register with followScale to apply design lengths through the page
 * metrics, and a row also reads its title again when the language changes.
 */
#include "veldrun_client/src/pages/profile/profile_widgets.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"

#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/avatar_widget.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

namespace veldrun {

namespace {

constexpr double kAppBarHeight = 56;
constexpr double kTitleFontSize = 18;
// The least height of a row: a wrapped title makes it taller.
constexpr double kRowHeight = 52;
constexpr double kRowIconSize = 22;
constexpr double kRowFontSize = 15;
constexpr double kOutlineRadius = 12;
constexpr double kSideMargin = 16;

} // namespace

// --- ProfileHeader -------------------------------------------------------------

ProfileHeader::Look ProfileHeader::narrow()
{
    // Fields not named here keep the defaults of Look, such as an avatar of 48 and a title of 17.
    return {.name = QStringLiteral("profileMobileHeader"), .titleName = QStringLiteral("profileName")};
}

ProfileHeader::Look ProfileHeader::wide()
{
    // Designated initializers have to follow the order in which Look declares its fields.
    return {.name = QStringLiteral("profilePcHeader"),
            .avatar = 90,
            .titleSize = 22,
            .titleWeight = 700,
            .titleName = QStringLiteral("profileWelcome"),
            .emailSize = 14,
            .busy = 24,
            .textSpacing = 6,
            .avatarGap = 24,
            .padding = 24,
            .textsCentred = true};
}

ProfileHeader::ProfileHeader(const PageContext& context, const Look& look, QWidget* parent) : Card(context, parent)
{
    setObjectName(look.name);
    row_ = new QHBoxLayout;
    // The labels, the avatar and the spinner start without content; showUser fills them.
    avatar_ = AvatarWidget::designSized(QString(), QString(), look.avatar, this);
    // The user's name and address may be one word wider than the card:
    // it breaks inside itself, other words wrap whole.
    title_ = new PageLabel(context, nullptr, look.titleSize, look.titleWeight, this);
    title_->setWordWrap(true);
    title_->setBreakLongWords(true);
    title_->setObjectName(look.titleName);
    email_ = new PageLabel(context, nullptr, look.emailSize, 400, this);
    email_->setWordWrap(true);
    email_->setBreakLongWords(true);
    email_->setObjectName(QStringLiteral("profileEmail"));
    setTextColor(email_, &LKTheme::dimText);
    busy_ = LoadingWidget::designSized(look.busy, this);
    busy_->setObjectName(QStringLiteral("profileBusy"));
    auto* texts = new QVBoxLayout;
    // Equal stretches above and below take up the spare height, so the title and e-mail stay
    // together instead of drifting apart beside the larger avatar.
    if (look.textsCentred) {
        texts->addStretch(1);
    }
    texts->addWidget(title_);
    texts->addWidget(email_);
    if (look.textsCentred) {
        texts->addStretch(1);
    }
    row_->addWidget(avatar_);
    // The lengths are copied into locals because the callbacks outlive the constructor, while
    // `look` may be a temporary.
    const double gap = look.avatarGap;
    addScaledSpacing(row_, this, [gap](const PageMetrics& metrics) { return metrics.ri(gap); });
    // The texts take the spare width, which pushes the spinner and whatever addTrailing appends to
    // the end of the row.
    row_->addLayout(texts, 1);
    row_->addWidget(busy_);
    const double spacing = look.textSpacing;
    const double padding = look.padding;
    followScale(this, context, [this, texts, spacing, padding](const PageMetrics& metrics) {
        texts->setSpacing(metrics.hi(spacing));
        row_->setContentsMargins(uniformMargins(metrics, padding));
    });
    body()->addLayout(row_);
}

void ProfileHeader::addTrailing(QWidget* widget)
{
    row_->addWidget(widget);
}

void ProfileHeader::showUser(const QString& title, const QString& email, const QString& avatarUrl, const QString& name,
                             bool busy)
{
    // Showing the same user again, for instance only to switch the spinner, leaves the picture
    // untouched.
    if (avatar_->imageUrl() != avatarUrl) {
        avatar_->setImageUrl(avatarUrl);
    }
    avatar_->setName(name);
    title_->setPlainText(title);
    email_->setPlainText(email);
    // A hidden spinner takes no room in the layout, so the texts widen when it goes.
    busy_->setVisible(busy);
}

// --- MenuRow -------------------------------------------------------------------

MenuRow::MenuRow(const PageContext& context, char16_t glyph, Message title, QWidget* parent)
    : QAbstractButton(parent), context_(context), glyph_(glyph)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The fixed vertical policy keeps the row at the height heightForWidth gives for its width, so
    // spare height in a column does not stretch it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Makes the row repaint when the pointer enters or leaves, which the hover tint in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setTitle(title);
    followScale(this, context_, [this](const PageMetrics& metrics) {
        // The font comes first, since the size hints and the title's wrapping are measured with
        // it.
        setFont(sizedFont(font(), metrics, kRowFontSize, 400));
        updateGeometry();
        update();
    });
}

void MenuRow::setGlyph(char16_t glyph)
{
    glyph_ = glyph;
    update();
}

void MenuRow::setTitle(Message title)
{
    // The message is kept beside its text so that changeEvent can look the text up again in the
    // new language.
    title_ = title;
    setText(messageText(title));
    updateGeometry();
    update();
}

void MenuRow::setTrailing(QWidget* trailing)
{
    // `trailing` must not be null. The row becomes its parent and deletes it along with itself.
    trailing_ = trailing;
    trailing->setParent(this);
    // setParent hides a widget, so it has to be shown again.
    trailing->show();
    followScale(this, context_, [this](const PageMetrics&) { placeTrailing(); });
    placeTrailing();
}

void MenuRow::placeTrailing()
{
    // resizeEvent also comes here for rows that end in a chevron.
    if (trailing_ == nullptr) {
        return;
    }
    const QSize size = trailing_->sizeHint();
    // At scale 1, a 40 by 24 control in a row of 360 by 52 lands at x = 360 - 16 - 40 = 304 and y
    // = (52 - 24) / 2 = 14.
    trailing_->setGeometry(width() - context_.metrics().ri(kSideMargin) - size.width(), (height() - size.height()) / 2,
                           size.width(), size.height());
}

void MenuRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeTrailing();
}

QSize MenuRow::sizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    const QFontMetrics fm(font());
    // The width that holds the title on one line; a narrower row wraps it.
    return {metrics.ri(kSideMargin) * 2 + metrics.ri(kRowIconSize) * 2 + fm.horizontalAdvance(text()),
            metrics.hi(kRowHeight)};
}

QSize MenuRow::minimumSizeHint() const
{
    // Leaves the title out, so a long one cannot keep the page from narrowing.
    return {context_.metrics().ri(kRowIconSize) * 3, context_.metrics().hi(kRowHeight)};
}

std::pair<double, double> MenuRow::titleSpan(int width) const
{
    const PageMetrics metrics = context_.metrics();
    const double side = metrics.r(kSideMargin);
    double right = width - side;
    if (trailing_ == nullptr) {
        // The chevron's width; it must match the one in paintEvent or the title could run into it.
        right -= metrics.r(18);
    } else {
        right -= trailing_->sizeHint().width();
    }
    const double left = side + metrics.r(kRowIconSize) + metrics.r(14);
    // At scale 1, a row 360 wide with a chevron gives left = 16 + 22 + 14 = 52 and a span of 360 -
    // 16 - 18 - 52 - 8 = 266. The floor of 1 keeps the width positive when the row is too narrow
    // for any title.
    return {left, std::max(1.0, right - left - metrics.r(8))};
}

int MenuRow::heightForWidth(int width) const
{
    const PageMetrics metrics = context_.metrics();
    const int lines = PaintedLines::height(font(), static_cast<int>(titleSpan(width).second), text());
    // At scale 1, a title 20 high needs 20 + 24 = 44 and gets the minimum of 52, while one wrapped
    // to 40 gets 64.
    return std::max(metrics.hi(kRowHeight), lines + 2 * metrics.hi(12));
}

void MenuRow::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    // A row with a trailing control shows no hover tint, only the pressed one. The fill is painted
    // first so that the rest lies over it.
    if (isDown() || (underMouse() && trailing_ == nullptr)) {
        painter.fillRect(rect(), tinted(text, isDown() ? 0.10f : 0.04f));
    }
    if (toolkit::showsFocusMark(this)) {
        painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.6f), 1.5));
        // Inset by 1 so that the 1.5 wide pen, centred on the line, is not cut off at the edge.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const double side = metrics.r(kSideMargin);
    const double icon = metrics.r(kRowIconSize);
    MaterialIcons::paint(painter, glyph_, QRectF(side, (height() - icon) / 2, icon, icon), qRound(icon),
                         palette().color(QPalette::Link));
    if (trailing_ == nullptr) {
        const double chevron = metrics.r(18);
        MaterialIcons::paint(painter, material_icons::chevronRight,
                             QRectF(width() - side - chevron, (height() - chevron) / 2, chevron, chevron),
                             qRound(chevron), lkThemeOf(palette()).grey());
    }
    const auto [left, span] = titleSpan(width());
    painter.setPen(text);
    // Truncated just as in heightForWidth, so the title breaks into the same lines that the row's
    // height was measured for.
    const int textWidth = static_cast<int>(span);
    const int textHeight = PaintedLines::height(font(), textWidth, this->text());
    PaintedLines::paint(painter, QRect(qRound(left), (height() - textHeight) / 2, textWidth, textHeight), font(),
                        Qt::AlignLeft, this->text());
}

void MenuRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && title_ != nullptr) {
        setTitle(title_);
    }
    QAbstractButton::changeEvent(event);
}

void MenuRow::keyPressEvent(QKeyEvent* event)
{
    // Enter is tried first; other keys go on to the base class, which handles Space.
    if (!clickOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

} // namespace veldrun
