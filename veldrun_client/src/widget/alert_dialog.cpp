/*
 * Builds a question card from a title, an optional text and a row of buttons, with the look chosen
 * by the style's family in the constructor, `makeText` and `addButton`. The constructor lays these
 * out from top to bottom; later calls find their place by the index of the title or of the button
 * row, so they can come in any order before the card is shown. The text label is made on first
 * need. `open` passes the card to `DialogCard::open` with the margin and palette choice kept from
 * the style.
 */
#include "veldrun_client/src/widget/alert_dialog.h"

#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/button_row.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace veldrun {

namespace {

using AlertFamily = AlertDialog::Style::Family;

// The plain family's texts end this far inside the padding: where the text
// buttons' labels end, inside their own padding.
constexpr int kTextInset = 12;

// The light family: the same card in either theme.
const QColor kLightGround(Qt::white);
const QColor kLightInk(0xFF333333u);
const QColor kLightMutedInk(0xFF666666u);
const QColor kLightQuietFill(0xFFF0F0F0u);

// The light family's filled button: `fill` (its palette's link colour) with
// `ink` text, as wide as its neighbour.
void paintLightButton(AppButton* button, const QColor& fill, const QColor& ink)
{
    // Only two roles change; the rest of the button's palette stays as it was.
    QPalette colours = button->palette();
    colours.setColor(QPalette::Link, fill);
    colours.setColor(QPalette::HighlightedText, ink);
    button->setPalette(colours);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace

AlertDialog::Style AlertDialog::plain()
{
    // The only style here that asks for the page's palette. It sets no margin, so `open` leaves
    // the default one in place.
    return {.family = AlertFamily::plain, .frame = alertFrame(), .pagePalette = true};
}

AlertDialog::Style AlertDialog::arena()
{
    // A copy of the shared arena frame, changed only in its spacing.
    Frame frame = arenaFrame();
    frame.spacing = 12;
    frame.spacingAxis = Axis::h;
    return {.family = AlertFamily::arena, .frame = std::move(frame)};
}

AlertDialog::Style AlertDialog::choice(Axis widthAxis)
{
    Frame frame = choiceFrame();
    frame.widthAxis = widthAxis;
    return {.family = AlertFamily::choice, .frame = std::move(frame)};
}

AlertDialog::Style AlertDialog::light()
{
    // The only style here with a margin of its own, which `open` passes on.
    return {.family = AlertFamily::light, .frame = removeFrame(), .margin = 24};
}

AlertDialog::AlertDialog(const PageContext& context, Message title, Message text, const Style& style, QWidget* parent)
    : DialogCard(context, style.frame, parent),
      pageContext_(context),
      family_(style.family),
      margin_(style.margin),
      pagePalette_(style.pagePalette)
{
    setObjectName(QStringLiteral("alertDialog"));
    if (family_ == AlertFamily::light) {
        // Set on the card itself, so its child widgets inherit these colours. The Link role is
        // left alone and later serves as the main button's default fill.
        QPalette colours = palette();
        for (const auto role : {QPalette::Window, QPalette::Base}) {
            colours.setColor(role, kLightGround);
        }
        colours.setColor(QPalette::WindowText, kLightInk);
        colours.setColor(QPalette::Text, kLightInk);
        setPalette(colours);
    }
    switch (family_) {
    case AlertFamily::plain:
        title_ = new PageLabel(context, title, 18, 600, this);
        break;
    case AlertFamily::arena:
        title_ = new PageLabel(context, title, 18, 700, this);
        break;
    case AlertFamily::choice:
        title_ = new PageLabel(context, title, 17, 700, this);
        title_->setAlignment(Qt::AlignCenter);
        break;
    case AlertFamily::light:
        title_ = new PageLabel(context, title, 18, 700, this);
        break;
    }
    title_->setObjectName(QStringLiteral("alertTitle"));
    // Titles of the other two families stay on one line.
    title_->setWordWrap(family_ == AlertFamily::plain || family_ == AlertFamily::arena);
    body()->addWidget(title_);
    // A null text makes no label and leaves no gap; `setText` can still add one later.
    if (text != nullptr) {
        makeText()->setMessage(text);
    }

    const bool equal = family_ == AlertFamily::choice || family_ == AlertFamily::light;
    buttons_ = new ButtonRow(equal ? ButtonRow::Widths::equal : ButtonRow::Widths::natural);
    buttons_->setObjectName(QStringLiteral("alertButtons"));
    switch (family_) {
    case AlertFamily::plain:
        // The texts end where the buttons' labels do, inside their own padding.
        title_->setContentsMargins(0, 0, kTextInset, 0);
        buttons_->setSpacing(8);
        break;
    case AlertFamily::arena:
        buttons_->setSpacing(8);
        // Added after the title and before the buttons, so the extra gap sits above the answers. A
        // text made later goes in right under the title and so stays above this gap.
        addScaledSpacing(body(), this, [](const PageMetrics& metrics) { return metrics.hi(8); });
        break;
    case AlertFamily::choice:
        followScale(this, context, [this](const PageMetrics& metrics) { buttons_->setSpacing(metrics.ri(12)); });
        break;
    case AlertFamily::light:
        followScale(this, context, [this](const PageMetrics& metrics) { buttons_->setSpacing(metrics.ri(12)); });
        addScaledSpacing(body(), this, [](const PageMetrics& metrics) { return metrics.ri(8); });
        break;
    }
    // The row goes in last, and `addContent` relies on its index to place things above it.
    body()->addLayout(buttons_);
}

// Answers the one text label, creating it on the first call, so the constructor, `setText` and
// `setTextColor` can share it.
PageLabel* AlertDialog::makeText()
{
    if (text_ != nullptr) {
        return text_;
    }
    const bool arena = family_ == AlertFamily::arena;
    text_ = new PageLabel(pageContext_, nullptr, arena ? 15 : 14, 400, this);
    text_->setObjectName(QStringLiteral("alertContent"));
    text_->setWordWrap(true);
    switch (family_) {
    case AlertFamily::plain:
        // The namespace must be spelled out: the member `setTextColor` hides the free function
        // inside this class.
        veldrun::setTextColor(text_, &LKTheme::dimText);
        text_->setContentsMargins(0, 0, kTextInset, 0);
        break;
    case AlertFamily::arena:
        break;
    case AlertFamily::choice:
        text_->setAlignment(Qt::AlignCenter);
        break;
    case AlertFamily::light:
        text_->setColor(kLightMutedInk);
        break;
    }
    // Under the title.
    const int title = titleLine_ != nullptr ? body()->indexOf(titleLine_) : body()->indexOf(title_);
    // Once the title has an icon, the body holds `titleLine_` and no longer the title itself,
    // whose index would be -1 and put the text on top. With the title line at 0 the text goes to
    // 1.
    body()->insertWidget(title + 1, text_);
    return text_;
}

void AlertDialog::setText(std::function<QString()> text)
{
    // Kept so that `changeEvent` can ask it again. An empty function gives an empty text, but the
    // label is still made.
    textSource_ = std::move(text);
    makeText()->setPlainText(textSource_ ? textSource_() : QString());
}

// The button belongs to the card, but no click is connected here; the caller does that on the
// returned pointer.
AppButton* AlertDialog::addButton(Message text, const QString& name, std::optional<QColor> color, Role role)
{
    AppButton* button = nullptr;
    switch (family_) {
    case AlertFamily::plain:
        button = new AppButton(AppButton::Kind::text, text, this);
        // Without a colour of its own the label follows the palette's link role.
        button->setColour(color.has_value() ? AppButton::fixed(*color) : AppButton::role(QPalette::Link));
        break;
    case AlertFamily::arena:
        if (role == Role::main) {
            button = new AppButton(AppButton::Kind::danger, text, this, AppButton::arenaStyle());
            // Keeps the danger button at its own size when the row has room to spare.
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        } else {
            button = new AppButton(AppButton::Kind::text, text, this, AppButton::arenaStyle());
        }
        if (color.has_value()) {
            button->setColour(AppButton::fixed(*color));
        }
        break;
    case AlertFamily::choice:
        button = new AppButton(role == Role::main ? AppButton::Kind::filled : AppButton::Kind::outlined, text, this,
                               AppButton::trainingStyle());
        if (color.has_value()) {
            button->setColour(AppButton::fixed(*color));
        }
        break;
    case AlertFamily::light:
        button = new AppButton(AppButton::Kind::filled, text, this, AppButton::barStyle());
        if (role == Role::main) {
            // The default fill is read from the card's palette at this moment and copied into the
            // button.
            paintLightButton(button, color.value_or(palette().color(QPalette::Link)), QColor(Qt::white));
        } else {
            paintLightButton(button, color.value_or(kLightQuietFill), kLightInk);
        }
        break;
    }
    buttons_->addWidget(button);
    button->setObjectName(name);
    return button;
}

void AlertDialog::setTitleIcon(QWidget* icon)
{
    // The first icon moves the title into a line of its own; later icons reuse that line.
    if (titleLine_ == nullptr) {
        titleLine_ = new QHBoxLayout;
        titleLine_->setContentsMargins(0, 0, 0, 0);
        followScale(this, pageContext_, [this](const PageMetrics& metrics) { titleLine_->setSpacing(metrics.ri(8)); });
        // Read before the title leaves the layout, so the new line takes exactly its place.
        // Removing it from the layout does not delete the label.
        const int at = body()->indexOf(title_);
        body()->removeWidget(title_);
        titleLine_->addWidget(title_, 1);
        body()->insertLayout(at, titleLine_);
    }
    icon->setParent(this);
    // The title is always last in the line, so icons go in before it in the order of the calls.
    // With the title alone the count is 1 and the icon lands at 0; a second one lands at 1.
    titleLine_->insertWidget(titleLine_->count() - 1, icon);
}

void AlertDialog::addContent(QLayout* content)
{
    // Several contents stack in the order they are added. In the families with an extra gap above
    // the answers, they land below that gap.
    body()->insertLayout(body()->indexOf(buttons_), content);
}

void AlertDialog::setTitleColor(const QColor& color)
{
    title_->setColor(color);
}

void AlertDialog::setTextColor(const QColor& color)
{
    // On a card without a text this creates an empty label under the title.
    makeText()->setColor(color);
}

void AlertDialog::changeEvent(QEvent* event)
{
    DialogCard::changeEvent(event);
    // Only a text given by `setText` is built again here.
    if (event->type() == QEvent::LanguageChange && textSource_ && text_ != nullptr) {
        text_->setPlainText(textSource_());
    }
}

QPointer<toolkit::OverlayDialog> AlertDialog::open(const PageContext& context, AlertDialog* dialog, QWidget* page,
                                                   const QString& tag)
{
    // `dialog` is read here and must not be null.
    Open how{.tag = tag, .pagePalette = dialog->pagePalette_};
    if (dialog->margin_.has_value()) {
        how.margin = *dialog->margin_;
    }
    return DialogCard::open(context, dialog, page, how);
}

} // namespace veldrun
