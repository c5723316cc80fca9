/*
 * Builds the page from a bar, a code card, a row of share buttons and a row leading to the invited
 * users, then reads the invite code once and enables the buttons that depend on it. Two coroutines
 * do the work behind the clicks: one copies the bare code, the other copies an invitation link
 * and, for three of the four buttons, goes on to share a text with that link. Both stop at once
 * when code_ is empty. The card has to be built before the code is read, since the reading writes
 * into the card's label.
 */
#include "veldrun_client/src/pages/profile/share_referral_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/profile/profile_widgets.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/card.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// A round icon in a filled circle with its label below; the whole of it
// takes the click. A look of this page's own, not a push button.
class ShareButton : public QAbstractButton {
public:
    ShareButton(const PageContext& context, char16_t glyph, Message label, QWidget* parent)
        : QAbstractButton(parent), context_(context), glyph_(glyph), label_(label)
    {
        setText(messageText(label));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        // The font is set before the size, because sizeHint() measures the label with the button's
        // current font.
        followScale(this, context_, [this](const PageMetrics& metrics) {
            setFont(sizedFont(font(), metrics, 13, 500));
            setFixedSize(sizeHint());
        });
    }

    // The width is the label plus 8, but at least 72; the height adds circle, gap, text line and 4
    // spare. At scale 1 a 60 pixel label gives 72 and a 90 pixel one 98, and a 16 pixel line gives
    // 52 + 8 + 16 + 4 = 80.
    [[nodiscard]] QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        return {std::max(metrics.ri(72), QFontMetrics(font()).horizontalAdvance(text()) + metrics.ri(8)),
                metrics.ri(52) + metrics.ri(8) + QFontMetrics(font()).height() + metrics.ri(4)};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        const double circle = metrics.r(52);
        const QRectF disc((width() - circle) / 2, 0, circle, circle);
        QColor fill = palette().color(QPalette::Link);
        // The press is tested first, so a button held down under the pointer gets 0.24 and not the
        // 0.18 of hover or focus mark.
        fill.setAlphaF(isDown() ? 0.24f : (underMouse() || toolkit::showsFocusMark(this) ? 0.18f : 0.12f));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(disc);
        const double icon = metrics.r(26);
        MaterialIcons::paint(painter, glyph_, QRectF(disc.center().x() - icon / 2, disc.center().y() - icon / 2, icon, icon),
                             qRound(icon), palette().color(QPalette::Link));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        // At scale 1 the label starts at 52 + 8 = 60, which leaves 20 of an 80 high button for a
        // 16 pixel line. Change these numbers together with sizeHint(), or the text is cut.
        const double top = disc.bottom() + metrics.r(8);
        painter.drawText(QRectF(0, top, width(), height() - top), Qt::AlignHCenter | Qt::AlignTop, text());
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            // The text changes before the size, which is measured from it; a longer word in the
            // new language would otherwise be cut at the old width.
            setText(messageText(label_));
            setFixedSize(sizeHint());
        }
        QAbstractButton::changeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // What clickOnEnter does not take goes on to the base class, which handles Space.
        if (!clickOnEnter(this, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }

private:
    // Held by reference and asked for metrics on each paint, so the context must outlive the
    // button.
    const PageContext& context_;
    char16_t glyph_;
    // Kept so that a language change can look the text up again.
    Message label_;
};

} // namespace

ShareReferralPage::ShareReferralPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("shareReferralPage"));
    auto* bar = new PageAppBar(context_, &S::shareReferral, this, PageAppBar::account());
    bar->setBackVisible(true);
    auto* body = new PageColumn(context_, this);
    body->setMaxContentWidth(600); // logical pixels
    stackUnderBar(this, bar, body);

    // What needs the code stays off without one.
    std::vector<QWidget*> inert{buildCodeCard(*body)};
    for (QWidget* button : buildShareRow(*body)) {
        inert.push_back(button);
    }
    // Left out of the inert list: the way to the invited users works without a code.
    buildRecordsRow(*body);

    // The code is the signed-in user's, already read: nothing loads.
    readCode();
    // Decided once, after readCode() has set code_. Without a code the copy pill and the four
    // share buttons go off together.
    for (QWidget* widget : inert) {
        widget->setEnabled(code_.has_value());
    }
}

QWidget* ShareReferralPage::buildCodeCard(PageColumn& body)
{
    auto* codeCard = new Card(context_, body.widget());
    codeCard->setObjectName(QStringLiteral("inviteCodeCard"));
    auto* cardLayout = new QVBoxLayout;
    auto* label = new PageLabel(context_, &S::yourInviteCode, 14, 500, codeCard);
    label->setWordWrap(true);
    setTextColor(label, &LKTheme::dimText);
    label->setAlignment(Qt::AlignCenter);
    // Made without a message, because its text is data and not a translation; readCode() fills it
    // in.
    codeText_ = new PageLabel(context_, nullptr, 30, 700, codeCard);
    codeText_->setObjectName(QStringLiteral("inviteCodeText"));
    codeText_->setForegroundRole(QPalette::Link);
    auto* copy = new AppButton(AppButton::Kind::filled, &S::copy, codeCard, AppButton::pillStyle());
    copy->setObjectName(QStringLiteral("copyCodeButton"));
    connect(copy, &QPushButton::clicked, this, [this] { (void)copyCode(); });
    auto* codeRow = new QHBoxLayout;
    followScale(codeCard, context_, [this, cardLayout, codeRow](const PageMetrics& metrics) {
        cardLayout->setContentsMargins(uniformMargins(metrics, 20));
        cardLayout->setSpacing(metrics.hi(14));
        // Starts from the label's present font so that its size and weight survive. The letter
        // spacing is absolute, in pixels, so it has to be worked out again for the scale.
        QFont spaced = codeText_->font();
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, metrics.r(6));
        codeText_->setFont(spaced);
        codeRow->setSpacing(metrics.ri(16));
    });
    // The stretches at both ends keep code and pill centred as one group.
    codeRow->addStretch(1);
    codeRow->addWidget(codeText_);
    // Aligned on its own, so the pill keeps its height beside the taller code.
    codeRow->addWidget(copy, 0, Qt::AlignVCenter);
    codeRow->addStretch(1);
    cardLayout->addWidget(label);
    cardLayout->addLayout(codeRow);
    codeCard->body()->addLayout(cardLayout);
    body.column()->addWidget(codeCard);
    return copy;
}

std::vector<QWidget*> ShareReferralPage::buildShareRow(PageColumn& body)
{
    QVBoxLayout* column = body.column();
    auto* heading = new PageLabel(context_, &S::shareWithFriends, 16, 600, body.widget());
    heading->setWordWrap(true);
    addScaledSpacing(column, heading, [](const PageMetrics& metrics) { return metrics.hi(24); });
    column->addWidget(heading);
    addScaledSpacing(column, heading, [](const PageMetrics& metrics) { return metrics.hi(14); });
    auto* shareRow = new QHBoxLayout;
    // `platform` is the word handed to share(), while `name` serves just as the object name.
    const struct {
        const char* name;
        char16_t glyph;
        Message label;
        const char* platform;
    } buttons[] = {
        {"shareWhatsApp", material_icons::chatBubbleOutline, &S::whatsapp, "whatsapp"},
        {"shareReddit", material_icons::reddit, &S::reddit, "reddit"},
        {"shareLink", material_icons::link, &S::copy, "link"},
        {"shareMore", material_icons::moreHoriz, &S::more, "more"},
    };
    std::vector<QWidget*> made;
    // One stretch in front and one after each button make five equal gaps around the four buttons.
    shareRow->addStretch(1);
    for (const auto& entry : buttons) {
        auto* button = new ShareButton(context_, entry.glyph, entry.label, body.widget());
        button->setObjectName(QString::fromLatin1(entry.name));
        // Captured by value, since `entry` is gone by the time of a click.
        const QString platform = QString::fromLatin1(entry.platform);
        connect(button, &QAbstractButton::clicked, this, [this, platform] { (void)share(platform); });
        shareRow->addWidget(button);
        shareRow->addStretch(1);
        made.push_back(button);
    }
    column->addLayout(shareRow);
    return made;
}

// The way to the invited users.
void ShareReferralPage::buildRecordsRow(PageColumn& body)
{
    auto* records = new Card(context_, body.widget());
    addScaledSpacing(body.column(), records, [](const PageMetrics& metrics) { return metrics.hi(24); });
    auto* recordsRow = new MenuRow(context_, material_icons::people, &S::inviteRecords, records);
    recordsRow->setObjectName(QStringLiteral("inviteRecordsRow"));
    connect(recordsRow, &QAbstractButton::clicked, this,
            [this] { context_.router().push(AppLocations::invitedUsers); });
    records->addRow(recordsRow);
    body.column()->addWidget(records);
}

// Sets code_ and the label together. A missing user, a missing code and an empty code all count as
// no code: code_ stays empty while the label shows kNoCode, so the dashes can't be copied or
// shared as if they were a code. A stored "ab12cd" becomes "AB12CD" in both places.
void ShareReferralPage::readCode()
{
    const AuthState& auth = context_.scope().read(authProvider);
    code_.reset();
    if (auth.user.has_value() && auth.user->inviteCode().has_value() && !auth.user->inviteCode()->empty()) {
        code_ = QString::fromStdString(*auth.user->inviteCode()).toUpper();
    }
    codeText_->setPlainText(code_.value_or(kNoCode));
}

QCoro::Task<void> ShareReferralPage::copyCode()
{
    // code_ is dereferenced below, so an empty one has to stop here whatever state the button is
    // in.
    if (!code_.has_value()) {
        co_return;
    }
    const PageContext* context = &context_;
    QCoro::Task<void> copy = ShareUtil::copyClipboard(*code_);
    const auto onError = toastThrown(*context, "copying the code");
    (void)co_await toolkit::guarded(std::move(copy), onError);
}

// `platform` is taken by value because a coroutine keeps its own copy of such a parameter across a
// wait, where a reference could outlive its target.
QCoro::Task<void> ShareReferralPage::share(QString platform)
{
    if (!code_.has_value()) {
        co_return;
    }
    // Copied into the coroutine along with the context pointer. No line after the first co_await
    // reads a member, so the page may be closed while the link is on its way; keep it like that.
    const QString code = *code_;
    const PageContext* context = &context_;
    const auto onError = toastThrown(*context, "sharing the code");
    QCoro::Task<std::optional<QString>> copy = ShareUtil::copyInviteUrl(code);
    // The outer optional is what guarded() adds and is empty when the copying gave no result; the
    // inner one is the answer of copyInviteUrl(), which may hold no link.
    const std::optional<std::optional<QString>> link = co_await toolkit::guarded(std::move(copy), onError);
    // By now the link button has done its work. The other three take the same path from here, as
    // their platform word is not looked at again.
    if (!link.has_value() || !link->has_value() || platform == QLatin1String("link")) {
        co_return;
    }
    const QString text = S::current().shareText(code, **link);
    QCoro::Task<void> sheet = ShareUtil::shareText(text);
    (void)co_await toolkit::guarded(std::move(sheet), onError);
}

} // namespace veldrun
