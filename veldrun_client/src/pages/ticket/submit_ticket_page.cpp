/*
 * Builds the form for a new ticket and files it through the ticket notifier. The constructor puts
 * the info card and the form into one column inside a scroll area, and applyWidth() sets the
 * column's width again when the page, the viewport or the scale changes. A press of the button
 * runs submit(), a coroutine that checks both texts, marks the form busy through setSubmitting()
 * and waits for the notifier. The page may be destroyed during that wait, so the code after it
 * works from a guarded pointer and the page context. The category is found by position, so the
 * drop-down must keep the order of kTicketTypes.
 */
#include "veldrun_client/src/pages/ticket/submit_ticket_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/ticket/ticket_labels.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <initializer_list>

namespace veldrun {

namespace {

constexpr int kTicketDescriptionLines = 6;

// The drop-down's entries in order; the first is the default.
constexpr std::array<TicketCategory, 4> kTicketTypes{TicketCategory::suggestion, TicketCategory::bug,
                                                     TicketCategory::payment, TicketCategory::other};

// A rounded card in `fill` (a palette role), optionally tinted.
class FormCard : public QWidget {
public:
    FormCard(const PageContext& context, QPalette::ColorRole fill, float alpha, QWidget* parent)
        : QWidget(parent),
          context_(context),
          fill_(fill),
          alpha_(alpha)
    {
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const double radius = context_.metrics().r(12);
        // The one-pixel edge is centred on the path, so the path runs half a pixel inside the
        // widget: a card 200 wide gets an outline from 0.5 to 199.5, whose stroke fills whole
        // pixels and is not cut off at the border.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        // The colour is looked up while painting, so a changed palette needs no more than a
        // repaint.
        QColor fill = palette().color(fill_);
        fill.setAlphaF(alpha_);
        painter.fillPath(shape, fill);
        if (alpha_ >= 1.0f) {
            QColor edge = palette().color(QPalette::Mid);
            edge.setAlphaF(0.35f);
            painter.setPen(QPen(edge, 1.0));
            painter.drawPath(shape);
        }
    }

private:
    const PageContext& context_;
    QPalette::ColorRole fill_;
    // Opacity of the fill, from 0 to 1. At 1 the card also gets a thin edge; below that the tint
    // stands alone.
    float alpha_;
};

} // namespace

SubmitTicketPage::SubmitTicketPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("submitTicketPage"));
    // Taken without a callback: the page does not follow the ticket state, it needs the watch for
    // the notifier that submit() calls.
    tickets_ = context_.scope().watch(ticketProvider);

    bar_ = new PageAppBar(context_, &S::submitTicket, this);
    bar_->setBackVisible(true);

    // Both build functions use content_ as the parent of their card, so it has to exist before
    // they run. It gets a parent of its own when the holder's layout takes it.
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    followScale(content_, context_, [column](const PageMetrics& metrics) {
        const int padding = metrics.ri(16);
        column->setContentsMargins(padding, padding, padding, padding);
        column->setSpacing(padding);
    });
    column->addWidget(buildInfoCard());
    column->addWidget(buildForm());
    column->addStretch(1);

    // The holder may be wider and taller than the form. The alignment keeps content_ at the width
    // applyWidth() gave it, centred and at the top, where a plain layout cell would leave the
    // placing to the size hints.
    auto* holder = new QWidget;
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(content_, 0, Qt::AlignHCenter | Qt::AlignTop);
    scroll_ = scrollColumn(holder,
                           {.name = QStringLiteral("submitTicketScroll"),
                            .ground = QPalette::Window,
                            .fillViewport = true,
                            .viewportRole = QPalette::Window},
                           this);
    // scroll_ must be set before the filter is installed, as eventFilter() reads it for the events
    // it receives.
    scroll_->viewport()->installEventFilter(this);

    stackUnderBar(this, bar_, scroll_);
    // Laid out again when the lengths scale; the wide content's cap stays in
    // logical pixels.
    followScale(this, context_, [this](const PageMetrics&) { applyWidth(); });
    // The first field has the keyboard when the page shows.
    setFocusProxy(title_);
}

SubmitTicketPage::~SubmitTicketPage() = default;

QWidget* SubmitTicketPage::buildInfoCard()
{
    auto* card = new FormCard(context_, QPalette::Link, 0.08f, content_);
    card->setObjectName(QStringLiteral("feedbackInfo"));
    auto* text = new PageLabel(context_, &S::feedbackImportant, 14, 400, card);
    text->setWordWrap(true);
    text->setForegroundRole(QPalette::Link);
    auto* row = new QHBoxLayout(card);
    followScale(card, context_, [row](const PageMetrics& metrics) {
        const int padding = metrics.ri(16);
        row->setContentsMargins(padding, padding, padding, padding);
        row->setSpacing(metrics.ri(12));
    });
    row->addWidget(new GlyphView(context_, material_icons::infoOutline, 22,
                                 [](const QPalette& palette) { return palette.color(QPalette::Link); }, card),
                   0, Qt::AlignTop);
    row->addWidget(text, 1);
    return card;
}

QWidget* SubmitTicketPage::buildForm()
{
    auto* card = new FormCard(context_, QPalette::Base, 1.0f, content_);
    card->setObjectName(QStringLiteral("ticketForm"));

    type_ = new FieldComboBox;
    type_->setObjectName(QStringLiteral("ticketType"));
    // Entries go in by the order of kTicketTypes, since selectedCategory() and retranslate() both
    // address them by index. The name is passed with its length, so it need not end in a zero
    // byte.
    for (const TicketCategory category : kTicketTypes) {
        type_->addItem(categoryText(category),
                       QString::fromLatin1(category.name().data(), static_cast<qsizetype>(category.name().size())));
    }
    type_->setCurrentIndex(0);
    type_->setFocusPolicy(Qt::StrongFocus);
    type_->setCursor(Qt::PointingHandCursor);
    auto* typeField = new FormField(&S::feedbackType, type_, QStringLiteral("ticketType"), card);

    title_ = new QLineEdit;
    title_->setObjectName(QStringLiteral("ticketTitle"));
    title_->setPlaceholderText(S::current().enterTitle());
    titleField_ = new FormField(&S::title, title_, QStringLiteral("ticketTitle"), card);

    description_ = new QPlainTextEdit;
    description_->setObjectName(QStringLiteral("ticketDescription"));
    description_->setPlaceholderText(S::current().enterDescription());
    // Tab moves on to the submit button instead of putting a tab character into the text.
    description_->setTabChangesFocus(true);
    descriptionField_ = new FormField(&S::detailedDescription, description_, QStringLiteral("ticketDescription"), card);
    // Both fields show their hint in grey.
    for (QWidget* field : std::initializer_list<QWidget*>{title_, description_}) {
        QPalette colours = field->palette();
        colours.setColor(QPalette::PlaceholderText, lkThemeOf(colours).grey());
        field->setPalette(colours);
    }
    // After the fields' own fonts.
    followScale(card, context_, [this](const PageMetrics& metrics) {
        type_->setMinimumHeight(QFontMetrics(sizedFont(type_->font(), metrics, 15, 400)).height() + metrics.ri(12));
        // Height for the fixed number of lines plus the document's margin above and below: with a
        // line spacing of 18 and a margin of 4 that is 6 * 18 + 8 + 2 = 118 pixels. Longer texts
        // scroll inside the field.
        description_->setFixedHeight(QFontMetrics(description_->font()).lineSpacing() * kTicketDescriptionLines +
                                     static_cast<int>(2 * description_->document()->documentMargin()) + 2);
    });

    // An error stays until the next submit checks its field again; its
    // place is kept, so neither showing nor clearing it moves the button
    // under the pointer.
    titleField_->reserveErrorSpace(&S::enterTitle);
    descriptionField_->reserveErrorSpace(&S::enterDescription);

    submit_ = new AppButton(AppButton::Kind::filled, &S::submitFeedback, card, AppButton::formStyle());
    submit_->setObjectName(QStringLiteral("submitTicket"));
    spinner_ = LoadingWidget::designSized(22, submit_);
    spinner_->setColor(submit_->palette().color(QPalette::HighlightedText));
    spinner_->hide();
    // Dropping the task does not stop it: a QCoro task starts at once and runs on without its
    // handle. That is why submit() has to check for itself whether the page still exists.
    connect(submit_, &QPushButton::clicked, this, [this] { (void)submit(); });
    // Enter in the title submits; the description takes it for a new line.
    pressOnEnter(title_, submit_);

    auto* layout = new QVBoxLayout(card);
    followScale(card, context_, [layout](const PageMetrics& metrics) {
        const int padding = metrics.ri(20);
        layout->setContentsMargins(padding, padding, padding, padding);
        layout->setSpacing(metrics.ri(18));
    });
    layout->addWidget(typeField);
    layout->addWidget(titleField_);
    layout->addWidget(descriptionField_);
    layout->addWidget(submit_);
    setTabOrder(type_, title_);
    setTabOrder(title_, description_);
    setTabOrder(description_, submit_);
    return card;
}

// Index 2 gives payment. With nothing selected Qt reports -1, which is raised to 0 and gives the
// default, suggestion; an index past the end gives the default too.
TicketCategory SubmitTicketPage::selectedCategory() const
{
    const auto index = static_cast<std::size_t>(std::max(0, type_->currentIndex()));
    return index < kTicketTypes.size() ? kTicketTypes[index] : kTicketTypes.front();
}

// Runs straight through up to the co_await, so the checks, the messages and the busy look are in
// place before control returns to the event loop.
QCoro::Task<> SubmitTicketPage::submit()
{
    // The flag stays set through the pause after a success as well, so the same form cannot file a
    // second ticket before it closes.
    if (submitting_) {
        co_return;
    }
    const QString title = title_->text();
    const QString description = description_->toPlainText();
    // Both fields are checked before returning, so two empty fields show two messages at once, and
    // a field filled in since the last try loses its old one. A title of blanks passes, as nothing
    // is trimmed.
    titleField_->setError(title.isEmpty() ? &S::enterTitle : nullptr);
    descriptionField_->setError(description.isEmpty() ? &S::enterDescription : nullptr);
    if (title.isEmpty() || description.isEmpty()) {
        co_return;
    }
    setSubmitting(true);
    const QPointer<SubmitTicketPage> self(this);
    // Reading context_ goes through this, which may be gone after the wait, so its address is kept
    // in the coroutine's own frame.
    const PageContext* context = &context_;
    TicketNotifier* notifier = tickets_.notifier();
    // The description comes before the title here. Both are QString, so swapping them would still
    // compile.
    auto create = notifier->createTicket(selectedCategory(), description, title);
    const std::optional<LoadOutcome> created =
        co_await toolkit::guarded(std::move(create), toastThrown(*context, "filing the ticket"));
    if (created && created->succeeded() && context->attached()) {
        // The list below has reloaded. After a second "success" is said even
        // if the form has gone meanwhile, so the pause is the router's to
        // keep; a form still there is ready again, and closes if on top.
        const QPointer<SubmitTicketPage> form = self;
        toolkit::Router& router = context->router();
        // The callback captures the context, the guarded form and the router, but not this,
        // because it may run after the page is destroyed. The form is made ready before the router
        // is asked to pop it. The check of the current page matters: if another page has been
        // opened on top meanwhile, pop() would close that one instead.
        toolkit::startHeldBy(router, context->clock(), kSuccessPause, [context, form, &router] {
            if (form) {
                form->setSubmitting(false);
            }
            showToast(*context, S::current().success());
            if (form && router.currentPage() == form) {
                router.pop();
            }
        });
        co_return;
    }
    if (!self) {
        co_return;
    }
    // An empty result or an outdated outcome gets no toast from here; the form just becomes ready
    // again with its texts kept.
    if (created && !created->outdated) {
        showToast(context_, loadFailure(created).value_or(S::current().unknownError()));
    }
    setSubmitting(false);
}

// Switches flag, button and spinner together, so that they cannot disagree. The caption is removed
// while busy to make room for the spinner.
void SubmitTicketPage::setSubmitting(bool submitting)
{
    submitting_ = submitting;
    submit_->setEnabled(!submitting);
    submit_->setMessage(submitting ? nullptr : &S::submitFeedback);
    // The spinner is in no layout. It is stretched over the button at each switch, since the
    // button's size may have changed since the last one.
    spinner_->setGeometry(QRect(QPoint(), submit_->size()));
    spinner_->setVisible(submitting);
}

bool SubmitTicketPage::eventFilter(QObject* watched, QEvent* event)
{
    // A scroll bar that appears can narrow the viewport while the page keeps its size and gets no
    // resizeEvent(); the content would then be wider than its room. The event is passed on, not
    // consumed.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        applyWidth();
    }
    return QWidget::eventFilter(watched, event);
}

void SubmitTicketPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

// Redoes the texts stored as plain strings. Entries are renamed in place, because clearing and
// refilling the list would lose the user's choice.
void SubmitTicketPage::retranslate()
{
    for (std::size_t i = 0; i < kTicketTypes.size(); ++i) {
        type_->setItemText(static_cast<int>(i), categoryText(kTicketTypes[i]));
    }
    title_->setPlaceholderText(S::current().enterTitle());
    description_->setPlaceholderText(S::current().enterDescription());
}

void SubmitTicketPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

// The look depends on the page's width, the content on the viewport's, which a scroll bar may make
// smaller. A page 1000 wide gives content of 700; one 710 wide with a viewport of 695 gives 695;
// at exactly 700 the narrow look still applies and the content fills the viewport. The lower bound
// of 1 keeps the width positive while the viewport has none yet.
void SubmitTicketPage::applyWidth()
{
    const bool wide = width() > kWideFrom;
    bar_->setLook(wide ? PageAppBar::Look::transparent : PageAppBar::Look::primary);
    const int room = scroll_->viewport()->width();
    content_->setFixedWidth(wide ? std::min(kMaxContentWidth, room) : std::max(1, room));
}

} // namespace veldrun
