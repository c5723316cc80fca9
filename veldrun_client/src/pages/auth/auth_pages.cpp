/*
 * Supplies the checks and widgets from which the sign-in pages are put together. A page fills an
 * AuthForm with labelled inputs and rows, then hands it to an AuthWrapper, which centres it on a
 * scrolling card and adds the close button and keyboard handling. VerificationCodeRow reads the
 * address from an AuthInput, requests a code and runs the countdown before another request.
 * Lengths are design values, turned into pixels in followScale callbacks, so a widget's size and
 * margins belong there rather than in its constructor.
 */
#include "veldrun_client/src/pages/auth/auth_pages.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "toolkit/src/screen_scale.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

namespace veldrun {

namespace {

// Design lengths shared by the pieces.
constexpr double kInputHeight = 50;
constexpr double kCornerRadius = 12;
constexpr double kInputPadding = 14;
constexpr double kIconSize = 20;
constexpr double kInputFontSize = 16;
constexpr double kLinkFontSize = 14;
constexpr double kCloseButtonSize = 40;
constexpr double kCodeButtonWidth = 104;

// The application's style with "•" as the password mask.
class PasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) {
            return 0x2022;
        }
        // Other hints go on to the base style, so password inputs differ from the rest in the mask
        // alone.
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* passwordStyle()
{
    // One style serves every password input. QWidget::setStyle takes no ownership, so the
    // application object is made the parent and deletes it; the QPointer then turns null, and a
    // later call would create a new style instead of returning a dangling one.
    static QPointer<PasswordStyle> style;
    if (style.isNull()) {
        style = new PasswordStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style.data();
}

} // namespace

bool isValidEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}")),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

bool isPasswordLengthValid(const QString& password)
{
    // Counts code points, not UTF-16 units. Nine emoji outside the basic plane count as 9 and
    // pass, where QString::size() would give 18 and refuse them.
    const auto length = password.toUcs4().size();
    return length >= 8 && length <= 16;
}

// The order of the list decides which message the user sees. All conditions have been evaluated by
// the time the list arrives, so a later one must be able to run even when an earlier one has
// failed.
std::optional<Message> firstFailure(std::initializer_list<FormCheck> checks)
{
    for (const FormCheck& check : checks) {
        if (check.failed) {
            return check.message;
        }
    }
    return std::nullopt;
}

PageLabel* buildTitle(const PageContext& context, Message message, QWidget* parent)
{
    auto* title = new PageLabel(context, message, 26, 700, parent);
    title->setWordWrap(true);
    title->setObjectName(QStringLiteral("authTitle"));
    return title;
}

PageLabel* buildLabel(const PageContext& context, Message message, QWidget* parent)
{
    auto* label = new PageLabel(context, message, 14, 500, parent);
    label->setWordWrap(true);
    return label;
}

// --- AuthForm ------------------------------------------------------------------

AuthForm::AuthForm(const PageContext& context, Message title, QWidget* parent) : QWidget(parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitle(context_, title, this));
    addGap(12);
}

// Leaves 16 above the label and 8 between it and its field, which keeps a label visibly closer to
// its own input than to the one before.
void AuthForm::addField(Message label, QWidget* field)
{
    addRow(buildLabel(context_, label, this), 16);
    addRow(field, 8);
}

void AuthForm::addRow(QWidget* row, double gap, Qt::Alignment alignment)
{
    addGap(gap);
    // QLayout::addWidget takes no stretch or alignment, hence the cast to the box layout made in
    // the constructor. Adding the row also makes it a child of this form, which then deletes it.
    static_cast<QVBoxLayout*>(layout())->addWidget(row, 0, alignment);
}

// Keeps a pointer to the spacer so that the gap can be resized when the scale changes. The layout
// owns the spacer, so it must stay in the layout for as long as the callback can run.
void AuthForm::addGap(double gap)
{
    auto* spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout()->addItem(spacer);
    followScale(this, context_, [this, spacer, gap](const PageMetrics& metrics) {
        spacer->changeSize(0, metrics.hi(gap), QSizePolicy::Minimum, QSizePolicy::Fixed);
        // A spacer changed after it was added has no effect until its layout is invalidated.
        layout()->invalidate();
    });
}

// --- AuthInput -----------------------------------------------------------------

AuthInput::AuthInput(const PageContext& context, const QString& name, Message hint, char16_t icon, Kind kind,
                     QWidget* parent)
    : FieldFrame(Look{.radius = kCornerRadius}, parent), context_(context), hint_(hint), icon_(icon)
{
    // The frame and the line edit need separate names: "codeInput" names the edit,
    // "codeInputField" the frame around it.
    setObjectName(name + QStringLiteral("Field"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(name);
    edit_->setPlaceholderText(messageText(hint_));
    // The field paints the fill; the line edit only its text.
    setInput(edit_);
    if (kind == Kind::password) {
        edit_->setEchoMode(QLineEdit::Password);
        edit_->setStyle(passwordStyle());
        // Tells input methods not to show, store or predict the text, and not to capitalise its
        // first letter, which would silently alter a password.
        edit_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                   Qt::ImhNoAutoUppercase);
    }
    // Focus given to the frame lands in the line edit, so callers can treat the whole field as the
    // input.
    setFocusProxy(edit_);
    setCursor(Qt::IBeamCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    followScale(this, context_, [this, layout](const PageMetrics& metrics) {
        const int padding = metrics.ri(kInputPadding);
        // Reserves the left side for the icon that paintOver draws: padding 14, icon 20 and a gap
        // of 10 start the text at 44 design units.
        layout->setContentsMargins(padding + metrics.ri(kIconSize) + metrics.ri(10), 0, padding, 0);
        edit_->setFont(sizedFont(edit_->font(), metrics, kInputFontSize, 400));
        setFixedHeight(metrics.hi(kInputHeight));
    });
}

// The icon is painted, not a child widget, so clicks on it reach the frame. Its position comes
// from the same padding and size constants as the layout's left margin, and the two must change
// together. In a field 50 high, an icon of 20 starts at (50 - 20) / 2 = 15.
void AuthInput::paintOver(QPainter& painter, bool focused)
{
    const PageMetrics metrics = context_.metrics();
    const double iconSize = metrics.r(kIconSize);
    const QRectF iconBox(metrics.r(kInputPadding), (height() - iconSize) / 2, iconSize, iconSize);
    MaterialIcons::paint(painter, icon_, iconBox, qRound(iconSize),
                         focused ? palette().color(QPalette::Link) : lkThemeOf(palette()).dimText());
}

void AuthInput::changeEvent(QEvent* event)
{
    // The line edit holds a finished string, not the message, so it has to be looked up again in
    // the new language.
    if (event->type() == QEvent::LanguageChange) {
        edit_->setPlaceholderText(messageText(hint_));
    }
    QWidget::changeEvent(event);
}

QWidget* buildBottomEntry(const PageContext& context, Message plain, Message link, const QString& linkName,
                          std::function<void()> action, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* text = new PageLabel(context, plain, kLinkFontSize, 400, row);
    setTextColor(text, &LKTheme::dimText);
    auto* button = new AppButton(AppButton::Kind::text, link, row, AppButton::formStyle());
    button->setObjectName(linkName);
    button->setBold(true);
    // The row is the context object, so the connection ends with it; whatever the action captures
    // must live at least that long.
    QObject::connect(button, &QPushButton::clicked, row, std::move(action));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Equal stretches on both sides keep the text and link centred as a pair.
    layout->addStretch(1);
    layout->addWidget(text);
    layout->addWidget(button);
    layout->addStretch(1);
    return row;
}

AppButton* buildBackButton(const PageContext& context, QWidget* parent)
{
    auto* back = new AppButton(AppButton::Kind::text, &S::back, parent, AppButton::formStyle());
    back->setObjectName(QStringLiteral("authBack"));
    back->setGlyph(material_icons::arrowBack);
    // The context is captured by reference and must outlive the button. A page that was opened
    // directly has nothing to pop, so the button leads to the login page instead.
    QObject::connect(back, &QPushButton::clicked, back, [&context] {
        toolkit::Router& router = context.router();
        if (router.canPop()) {
            router.pop();
        } else {
            router.go(AppLocations::login);
        }
    });
    return back;
}

// --- VerificationCodeRow -------------------------------------------------------

VerificationCodeRow::VerificationCodeRow(const PageContext& context, const AuthInput& email, QString type,
                                         QWidget* parent)
    : QWidget(parent), context_(context), email_(email), type_(std::move(type))
{
    code_ = new AuthInput(context_, QStringLiteral("codeInput"), &S::verificationCode, material_icons::shield,
                          AuthInput::Kind::text, this);
    getCode_ = new AppButton(AppButton::Kind::outlined, &S::getVerificationCode, this, AppButton::formStyle());
    getCode_->setObjectName(QStringLiteral("getCodeButton"));
    countdown_ = new PageLabel(context_, nullptr, kLinkFontSize, 500, this);
    countdown_->setWordWrap(true);
    countdown_->setObjectName(QStringLiteral("codeCountdown"));
    countdown_->setForegroundRole(QPalette::Link);
    countdown_->setAlignment(Qt::AlignCenter);
    // The task is dropped, but its coroutine runs on. Nobody awaits it, which is why requestCode
    // itself has to cope with the row being destroyed meanwhile.
    connect(getCode_, &QPushButton::clicked, this, [this] { (void)requestCode(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(code_, 1);
    layout->addWidget(getCode_);
    layout->addWidget(countdown_);
    followScale(this, context_, [this, layout](const PageMetrics& metrics) {
        layout->setSpacing(metrics.ri(12));
        // A fixed size keeps the code input from shifting when the text shrinks, as from "10s" to
        // "9s".
        countdown_->setFixedSize(metrics.ri(kCodeButtonWidth), metrics.hi(kInputHeight));
    });
    // Comes last because it shows the button and hides the label, so both must exist.
    setSecondsLeft(0);
}

VerificationCodeRow::~VerificationCodeRow() = default;

// Validates the address, sends the request and starts the countdown only on success. Everything
// after the await must assume that the row may be gone.
QCoro::Task<void> VerificationCodeRow::requestCode()
{
    const QString email = email_.text().trimmed();
    // An empty address fails both checks; listing emptiness first gives the message that asks for
    // input instead of the one about the format.
    if (const auto failure =
            firstFailure({{email.isEmpty(), &S::enterPhoneOrEmail}, {!isValidEmail(email), &S::invalidEmailFormat}})) {
        showToast(context_, messageText(*failure));
        co_return;
    }
    // The button stays visible while a request is under way, so this flag is what stops a second
    // click from sending another code.
    if (requesting_) {
        co_return;
    }
    requesting_ = true;
    const QPointer<VerificationCodeRow> self(this);
    const PageContext* context = &context_;
    const std::optional<bool> sent =
        co_await toolkit::guarded(context->scope().notifier(authProvider)->sendVerificationCode(email, type_),
                                  toastThrown(*context, "sending the code"));
    // The page may have been closed during the request; no member may be touched before this test.
    if (!self) {
        co_return;
    }
    requesting_ = false;
    // Both an empty optional and false fail this comparison. The button then stays up, and the
    // flag cleared above lets the user try again at once.
    if (sent == true) {
        startCountdown();
    }
}

void VerificationCodeRow::startCountdown()
{
    // Drops any earlier ticker first, since two of them would both count down the same field. The
    // full number is shown right away and the first tick comes a second later: from 3 the ticks
    // show 2 and 1, then 0 hides the label and stops.
    ticker_.reset();
    setSecondsLeft(kCountdownSeconds);
    ticker_ = context_.clock().startPeriodic(std::chrono::seconds(1), [this] {
        setSecondsLeft(secondsLeft_ - 1);
        if (secondsLeft_ <= 0) {
            // Stops the ticker but keeps it, because a reset here would release it while its own
            // callback is running.
            ticker_->stop();
        }
    });
}

// The one place that switches between button and label, so exactly one of them is set visible.
// Negative values count as 0.
void VerificationCodeRow::setSecondsLeft(int seconds)
{
    secondsLeft_ = std::max(0, seconds);
    const bool counting = secondsLeft_ > 0;
    countdown_->setPlainText(counting ? QStringLiteral("%1s").arg(secondsLeft_) : QString());
    countdown_->setVisible(counting);
    getCode_->setVisible(!counting);
}

// --- AuthWrapper ---------------------------------------------------------------

AuthWrapper::AuthWrapper(const PageContext& context, QWidget* form, AppButton* back, QWidget* parent)
    : QWidget(parent), context_(context), form_(form), back_(back)
{
    // The palette's Window role is the scaffold background, LKTheme::pageBg2.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    card_ = new QWidget;
    card_->setObjectName(QStringLiteral("authCard"));
    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setSpacing(0);
    // The back button is optional; without one the Escape key falls to the close button.
    if (back_ != nullptr) {
        cardLayout->addWidget(back_, 0, Qt::AlignLeft);
    }
    cardLayout->addWidget(form_);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    // The stretches above and below share the spare height, which centres the card vertically.
    contentLayout->addStretch(1);
    contentLayout->addWidget(card_, 0, Qt::AlignHCenter);
    contentLayout->addStretch(1);

    scroll_ = new QScrollArea(this);
    // The viewport is watched rather than this widget because a scroll bar that appears or goes
    // changes the viewport's width without resizing the page. card_ already exists here, as
    // fitCard needs it.
    scroll_->viewport()->installEventFilter(this);
    setUpScrollColumn(*scroll_, content,
                      {.name = QStringLiteral("authScroll"), .ground = QPalette::Window, .takesFocus = false});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);

    // Belongs to no layout: it floats over the scroll area, and placeCloseButton positions it by
    // hand.
    close_ = new AppButton(AppButton::Kind::icon, nullptr, this, AppButton::formStyle());
    close_->setObjectName(QStringLiteral("authClose"));
    close_->setGlyph(material_icons::close);
    connect(close_, &QPushButton::clicked, this, [this] { context_.router().go(AppLocations::home); });

    // Goes through click(), so the key does exactly what the button shown does.
    addPageKey(this, QKeySequence(Qt::Key_Escape), [this] { (back_ != nullptr ? back_ : close_)->click(); });
    // The first input has the keyboard when the page shows.
    if (auto* first = form_->findChild<QLineEdit*>()) {
        // The form must have its inputs before it is passed in, as one added later is not found
        // here.
        setFocusProxy(first);
    }

    followScale(this, context_, [this, cardLayout, contentLayout](const PageMetrics& metrics) {
        const int side = metrics.ri(24);
        cardLayout->setContentsMargins(side, metrics.hi(16), side, metrics.hi(24));
        cardLayout->setSpacing(metrics.hi(12));
        // Room for the close button above the card when the page scrolls.
        contentLayout->setContentsMargins(0, metrics.hi(8) + metrics.ri(kCloseButtonSize), 0, 0);
        placeCloseButton();
        fitCard();
    });
}

void AuthWrapper::setSubmitButton(AppButton* button)
{
    pressOnEnter(this, button);
}

bool AuthWrapper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        fitCard();
    }
    // The event is only observed; returning the base result lets the viewport handle its resize as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void AuthWrapper::fitCard()
{
    // A viewport narrower than the limit gets a card of its full width, a wider one a card of
    // kMaxCardWidth. The width is fixed, so this must run again after each viewport resize.
    card_->setFixedWidth(std::min(kMaxCardWidth, scroll_->viewport()->width()));
}

void AuthWrapper::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCloseButton();
}

void AuthWrapper::placeCloseButton()
{
    const PageMetrics metrics = context_.metrics();
    // The offset of 8 and the button's size of 40 add up to the top margin of 48 reserved above
    // the card, so these values must change together.
    close_->move(metrics.ri(12), metrics.hi(8));
    // Keeps the button above its sibling, the scroll area, which covers the whole page and would
    // otherwise be able to hide it.
    close_->raise();
}

} // namespace veldrun
