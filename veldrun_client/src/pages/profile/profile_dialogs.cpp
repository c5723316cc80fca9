/*
 * Builds the contents of three dialog cards and turns their clicks into signals. None of the
 * button handlers stores data, opens a link or closes the overlay: the owner connects to the
 * signals and does that work. What the cards show is passed in at construction. The editor alone
 * has a later state, saving, which its owner switches with setSaving while a new name is under
 * way. The language boxes are buttons painted by hand, and which one is marked stays fixed for the
 * life of the dialog.
 */
#include "veldrun_client/src/pages/profile/profile_dialogs.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/button_row.h"
#include "veldrun_client/src/widget/card.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// Between the answers, the style's gap.
constexpr int kEditButtonGap = 6;

constexpr double kDialogWidth = 340;

// A language box: its label, a primary border, tint and tick when selected.
class LanguageOption : public QAbstractButton {
public:
    // The selection is fixed here and has no setter: a click emits the choice and does not move
    // the tick. The label is resolved to text once, in the language current at construction.
    LanguageOption(const PageContext& context, Message label, bool selected, QWidget* parent)
        : QAbstractButton(parent), context_(context), selected_(selected)
    {
        setText(messageText(label));
        // Tab can reach the box, but a mouse click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        followScale(this, context_, [this](const PageMetrics& metrics) {
            setFont(sizedFont(font(), metrics, 15, selected_ ? 600 : 400));
            setFixedHeight(metrics.hi(48));
        });
    }

    [[nodiscard]] bool selected() const { return selected_; }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Room for the label plus 64 design units: 16 of padding on both sides and 20 for the tick
        // make 52, which leaves 12 between label and tick.
        return {QFontMetrics(font()).horizontalAdvance(text()) + context_.metrics().ri(64), context_.metrics().hi(48)};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = palette().color(QPalette::Link);
        // Inset so that the border is not cut at the widget's edge: a pen of 1 reaches 0.5 outside
        // the box, within the 0.75 left free.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const double radius = metrics.r(10);
        QColor border = selected_ ? primary : palette().color(QPalette::Mid);
        if (!selected_) {
            border.setAlphaF(0.5f);
        }
        QColor fill = primary;
        // The tint is 10% when selected, 4% under the mouse and otherwise fully transparent, so an
        // idle box shows just its border.
        fill.setAlphaF(selected_ ? 0.10f : (underMouse() ? 0.04f : 0.0f));
        painter.setBrush(fill);
        // Keyboard focus takes over both the colour and the width of the border, also on the
        // selected box, which still shows its tint and tick.
        const bool marked = toolkit::showsFocusMark(this);
        painter.setPen(QPen(marked ? palette().color(QPalette::Highlight) : border, marked ? 2.0 : 1.0));
        painter.drawRoundedRect(box, radius, radius);
        const double pad = metrics.r(16);
        painter.setPen(selected_ ? primary : palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(QRectF(pad, 0, width() - 2 * pad, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (selected_) {
            // The tick ends where the right padding begins: with a width of 300, a pad of 16 and
            // an icon of 20 it spans 264 to 284.
            const double icon = metrics.r(20);
            MaterialIcons::paint(painter, material_icons::check,
                                 QRectF(width() - pad - icon, (height() - icon) / 2, icon, icon), qRound(icon), primary);
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter is tried first; keys that clickOnEnter does not take go to the base class, which
        // handles Space.
        if (!clickOnEnter(this, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }

private:
    const PageContext& context_;
    bool selected_;
};

// Appends to the card's body, so it has to run before the other widgets are added for the title to
// stand on top.
PageLabel* addDialogTitle(const PageContext& context, Message title, DialogCard* card)
{
    auto* text = new PageLabel(context, title, 18, 600, card);
    text->setWordWrap(true);
    card->body()->addWidget(text);
    return text;
}

} // namespace

// --- EditProfileDialog ---------------------------------------------------------

EditProfileDialog::EditProfileDialog(const PageContext& context, const QString& fullName, QWidget* parent)
    : DialogCard(context, kDialogWidth, parent)
{
    setObjectName(QStringLiteral("editProfileDialog"));
    addDialogTitle(context, &S::editProfile, this);
    auto* hint = new PageLabel(context, &S::pleaseEnterNickname, 14, 400, this);
    hint->setWordWrap(true);
    setTextColor(hint, &LKTheme::dimText);
    body()->addWidget(hint);

    field_ = new QLineEdit(fullName, this);
    field_->setObjectName(QStringLiteral("nicknameInput"));
    // The old name is also the placeholder, so it stays readable after the field has been cleared.
    field_->setPlaceholderText(fullName);
    limitTyping(field_, kMaxNicknameLength);
    auto* frame = new FieldFrame(field_, this);
    followScale(frame, context, [frame](const PageMetrics& metrics) { frame->setMinimumHeight(metrics.ri(44)); });
    body()->addWidget(frame);

    cancel_ = new AppButton(AppButton::Kind::text, &S::cancel, this, AppButton::formStyle());
    cancel_->setObjectName(QStringLiteral("editCancel"));
    confirm_ = new AppButton(AppButton::Kind::filled, &S::confirm, this, AppButton::formStyle());
    confirm_->setObjectName(QStringLiteral("editConfirm"));
    // The ring is a child of the Confirm button, centred by a layout of its own, so it can take
    // the label's place without changing the row of buttons.
    ring_ = LoadingWidget::designSized(22, confirm_);
    ring_->setObjectName(QStringLiteral("editSaving"));
    ring_->setColor(palette().color(QPalette::HighlightedText));
    ring_->hide();
    auto* ringLayout = new QHBoxLayout(confirm_);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    ringLayout->addWidget(ring_, 0, Qt::AlignCenter);

    // Stacked when the row would cut a label.
    auto* buttons = new ButtonRow(ButtonRow::Widths::natural);
    buttons->setSpacing(kEditButtonGap);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    confirm_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    body()->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (!saving_) {
            emit cancelled();
        }
    });
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (!saving_) {
            // The text goes out as typed. Trimming and the check for an empty name are left to the
            // receiver, which can then keep the dialog open.
            emit confirmed(field_->text());
        }
    });
    pressOnEnter(this, confirm_);
}

// Switches the two buttons, the ring and the refusal to close together. A caller that sets it to
// true must set it back or close the dialog itself, as the user can do neither meanwhile.
void EditProfileDialog::setSaving(bool saving)
{
    saving_ = saving;
    // Esc and the back key close the dialog as Cancel does, not while saving.
    setRefusesClose(saving);
    cancel_->setEnabled(!saving);
    confirm_->setEnabled(!saving);
    // A null message takes the label away so that it does not show behind the ring; the same call
    // brings it back afterwards.
    confirm_->setMessage(saving ? nullptr : &S::confirm);
    ring_->setVisible(saving);
}

// --- LanguageDialog ------------------------------------------------------------

const std::vector<LanguageDialog::Option>& LanguageDialog::options()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is the order of the boxes.
    static const std::vector<Option> all{{QStringLiteral("zh"), &S::simplifiedChinese},
                                         {QStringLiteral("en"), &S::english}};
    return all;
}

LanguageDialog::LanguageDialog(const PageContext& context, const QString& current, QWidget* parent)
    : DialogCard(context, kDialogWidth, parent)
{
    setObjectName(QStringLiteral("languageDialog"));
    addDialogTitle(context, &S::settingLanguage, this);
    for (const Option& option : options()) {
        // The codes are compared exactly: "en" ticks the second box, while "" or a code not in the
        // list ticks none.
        auto* box = new LanguageOption(context, option.label, option.languageCode == current, this);
        box->setObjectName(QStringLiteral("languageOption_") + option.languageCode);
        connect(box, &QAbstractButton::clicked, this,
                [this, option] { emit chosen(option.languageCode, option.label); });
        body()->addWidget(box);
    }
    auto* cancel = new AppButton(AppButton::Kind::text, &S::cancel, this, AppButton::formStyle());
    cancel->setObjectName(QStringLiteral("languageCancel"));
    connect(cancel, &QPushButton::clicked, this, &LanguageDialog::cancelled);
    body()->addWidget(cancel, 0, Qt::AlignRight);
}

// --- ContactSheet --------------------------------------------------------------

ContactSheet::ContactSheet(const PageContext& context, const std::vector<Address>& addresses, QWidget* parent)
    : DialogCard(context, 393, parent)
{
    setObjectName(QStringLiteral("contactSheet"));
    setBottomSheet(true);
    // The rows alone, with no heading: the addresses, then the ticket row.
    auto* card = new Card(context, this);
    // With no addresses the loop adds nothing, and the sheet consists of the ticket row alone.
    for (const Address& address : addresses) {
        auto* row = new MenuRow(context, address.glyph, address.label, card);
        row->setObjectName(address.name);
        // The address is copied into the handler because the vector belongs to the caller and need
        // not exist any more when the row is clicked.
        connect(row, &QAbstractButton::clicked, this, [this, url = address.url] { emit addressChosen(url); });
        card->addRow(row);
    }
    auto* ticket = new MenuRow(context, material_icons::assignment, &S::submitTicket, card);
    ticket->setObjectName(QStringLiteral("contactTicketRow"));
    connect(ticket, &QAbstractButton::clicked, this, &ContactSheet::ticketChosen);
    card->addRow(ticket);
    body()->addWidget(card);
}

} // namespace veldrun
