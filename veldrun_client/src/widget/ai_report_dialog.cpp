/*
 * Builds a card with a title row, a scrolling body and a done button, and fills the body from the
 * state of the AI text notifier. The first show queues `start`, which asks the notifier for the
 * report; state changes then reach `render`, which sets the loading box, the report text and the
 * error line. When the text's length changes, `scrollPending_` is raised and `glideToEnd` runs
 * from the event loop, again after later renders, until the view has laid out the newest text. The
 * report view keeps its full height through `fitReportHeight`, so `body_` does the scrolling. Both
 * buttons lead to `dismiss`, which closes the overlay that `open` stored in `shownIn_`.
 */
#include "veldrun_client/src/widget/ai_report_dialog.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/divider_line.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/markdown_report_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace veldrun {

namespace {

// QColor's constructor from a number drops the top byte, so this is opaque red 244, green 67, blue
// 54.
const QColor kErrorColor{0xFFF44336u};
constexpr double kPadding = 16.0;
constexpr double kTitleSize = 17.0;
constexpr double kReportIconSize = 22.0;
constexpr double kBodyTextSize = 14.0;
// Space between the dialog and the window's top and bottom edges.
constexpr double kVerticalInset = 24.0;

// A rounded box lightly tinted with the accent.
class TintedBox : public QWidget {
public:
    TintedBox(QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color)) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Asked again on each paint, so the corners follow the page scale without a callback.
        const double radius = PageMetrics().r(12);
        QPainterPath box;
        // A 1 px pen is centred on its path, so the half pixel inset keeps the whole stroke inside
        // the widget. In a box 100 px wide the path runs from 0.5 to 99.5 and the line covers 0 to
        // 100.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        QColor fill = color_;
        fill.setAlphaF(0.08f);
        QColor edge = color_;
        edge.setAlphaF(0.2f);
        painter.fillPath(box, fill);
        painter.setPen(QPen(edge, 1));
        painter.drawPath(box);
    }

private:
    QColor color_;
};

} // namespace

// `context` is kept by reference and must outlive the dialog. The title and colour are stored
// before the body runs, because the build methods read them from the members.
AIReportDialog::AIReportDialog(const PageContext& context, QString title, LLMTaskType taskType, QString tsCode,
                               QColor color, QWidget* parent)
    // As large as the overlay lets it be, on the chart theme's card colour.
    : DialogCard(context,
                 {.spacing = 0,
                  .ground = Ground::wrapper,
                  .fill = [](const QWidget&) { return currentLKTheme().themeData().cardColor; }},
                 parent),
      context_(context),
      title_(std::move(title)),
      taskType_(taskType),
      tsCode_(std::move(tsCode)),
      color_(std::move(color))
{
    setObjectName(QStringLiteral("aiReportDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* header = buildHeader(this);

    // Has no parent at first; `body_->setWidget` takes it over further down.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("aiReportColumn"));
    column->setAutoFillBackground(false);
    loading_ = buildLoadingSection(column);
    report_ = new MarkdownReportView(context_.clock(), column);
    report_->setObjectName(QStringLiteral("aiReportText"));
    // Holds even when the application's own direction is right to left.
    report_->setLayoutDirection(Qt::LeftToRight);
    // The view shows no bars because it is made as tall as its text; the surrounding scroll area
    // moves it.
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    report_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // On the dialog's card: no ground of its own.
    report_->viewport()->setAutoFillBackground(false);
    report_->setAutoFillBackground(false);
    error_ = new QLabel(column);
    error_->setObjectName(QStringLiteral("aiReportError"));
    // A message from the service may hold characters that look like markup; they are shown as they
    // are.
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A click selects, but leaves the keyboard where it is.
    error_->setFocusPolicy(Qt::NoFocus);
    QPalette errorPalette = error_->palette();
    errorPalette.setColor(QPalette::WindowText, kErrorColor);
    error_->setPalette(errorPalette);
    error_->hide();
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(loading_);
    columnLayout->addWidget(report_);
    columnLayout->addWidget(error_);
    // Takes the height left over, so a short report stays at the top.
    columnLayout->addStretch(1);

    body_ = new QScrollArea(this);
    body_->setObjectName(QStringLiteral("aiReportBody"));
    body_->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width, so text wraps to it and needs no horizontal bar.
    body_->setWidgetResizable(true);
    body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_->setBackgroundRole(QPalette::Base);
    body_->viewport()->setAutoFillBackground(false);
    // QScrollArea wants the widget's layout in place before this call, so it comes after the
    // column is filled.
    body_->setWidget(column);

    done_ = buildFooter(this);

    // The card's own layout, not to be confused with the member `body_`, which is the scroll area.
    QVBoxLayout* layout = DialogCard::body();
    layout->addWidget(header);
    layout->addWidget(new DividerLine(this));
    // The only row with a stretch: it takes the spare height, while the header and footer keep
    // theirs.
    layout->addWidget(body_, 1);
    auto* footer = new QHBoxLayout;
    footer->addWidget(done_);
    layout->addLayout(footer);

    followScale(this, context_, [this, columnLayout, footer](const PageMetrics& metrics) {
        const int padding = metrics.ri(kPadding);
        columnLayout->setContentsMargins(padding, padding, padding, padding);
        columnLayout->setSpacing(metrics.ri(12));
        footer->setContentsMargins(padding, metrics.ri(10), padding, padding);
        QFont font = sizedFont(report_->font(), metrics, kBodyTextSize, QFont::Normal);
        report_->setFont(font);
        // The document lays its text out with its own default font, so it is given the same one as
        // the view.
        report_->document()->setDefaultFont(font);
        error_->setFont(font);
    });

    glide_ = new QVariantAnimation(this);
    glide_->setDuration(kScrollDurationMs);
    glide_->setEasingCurve(QEasingCurve::OutCubic);
    // The animation runs over a fraction, not over pixels, so each step can aim at the end of the
    // body as it is then.
    glide_->setStartValue(0.0);
    glide_->setEndValue(1.0);

    // Also catches text that wraps anew after a change of width. The connection belongs to the
    // layout object the document has now; giving the view another document would need a new one.
    connect(report_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &AIReportDialog::fitReportHeight);
    connect(report_, &MarkdownReportView::rendered, this, [this] {
        fitReportHeight();
        if (scrollPending_) {
            // Queued, so the glide starts after the view has finished sending its signal.
            QMetaObject::invokeMethod(this, &AIReportDialog::glideToEnd, Qt::QueuedConnection);
        }
    });

    // A report left from a dialog that is still going away starts over.
    toolkit::Scope& scope = context_.scope();
    if (scope.contains(llmProvider)) {
        scope.reset(llmProvider);
    }
    // Comes after the reset, so the dialog does not start from the old report.
    llm_ = scope.watch(llmProvider, this, [this](const LLMState& state) { render(state); });
    render(llm_.state());
}

AIReportDialog::~AIReportDialog() = default;

QWidget* AIReportDialog::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("aiReportHeader"));
    // The accent is copied into the lambda and the palette is ignored, so a palette change leaves
    // the icon's colour alone.
    auto* icon = new GlyphView(context_, material_icons::autoAwesome, kReportIconSize,
                               [color = color_](const QPalette&) { return color; }, header);
    icon->setObjectName(QStringLiteral("aiReportIcon"));
    auto* title = new PageLabel(context_, nullptr, kTitleSize, QFont::Bold, header);
    title->setObjectName(QStringLiteral("aiReportTitle"));
    // The title is a finished string, so the label is built without a message and gets the text
    // here.
    title->setPlainText(title_);
    title->setShrinkToFit(true);
    close_ = new AppButton(AppButton::Kind::icon, nullptr, header);
    close_->setGlyph(material_icons::close);
    close_->setObjectName(QStringLiteral("aiReportClose"));
    close_->setColour(AppButton::named(&LKTheme::grey));
    connect(close_, &QAbstractButton::clicked, this, &AIReportDialog::dismiss);

    auto* row = new QHBoxLayout(header);
    row->addWidget(icon);
    row->addWidget(title, 1);
    row->addWidget(close_);
    followScale(header, context_, [row](const PageMetrics& metrics) {
        row->setContentsMargins(metrics.ri(kPadding), metrics.ri(10), metrics.ri(8), metrics.ri(10));
        row->setSpacing(metrics.ri(8));
    });
    return header;
}

QWidget* AIReportDialog::buildLoadingSection(QWidget* parent)
{
    auto* box = new TintedBox(color_, parent);
    box->setObjectName(QStringLiteral("aiReportLoading"));
    auto* spinner = LoadingWidget::designSized(18, box);
    spinner->setColor(color_);
    auto* text = new PageLabel(context_, &S::aiAnalyzingMarket, kBodyTextSize, QFont::Medium, box);
    text->setObjectName(QStringLiteral("aiReportLoadingText"));
    text->setColor(color_);
    text->setWordWrap(true);
    auto* row = new QHBoxLayout(box);
    row->addWidget(spinner, 0, Qt::AlignVCenter);
    row->addWidget(text, 1, Qt::AlignVCenter);
    followScale(box, context_, [row](const PageMetrics& metrics) {
        row->setContentsMargins(metrics.ri(14), metrics.ri(14), metrics.ri(14), metrics.ri(14));
        row->setSpacing(metrics.ri(10));
    });
    // Stays hidden until `render` finds a report that is loading and still empty.
    box->hide();
    return box;
}

AppButton* AIReportDialog::buildFooter(QWidget* parent)
{
    auto* done = new AppButton(AppButton::Kind::filled, &S::readingCompleted, parent);
    done->setObjectName(QStringLiteral("aiReportDone"));
    done->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(done, &QAbstractButton::clicked, this, &AIReportDialog::dismiss);
    return done;
}

void AIReportDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A dialog hidden and shown again must not ask for a second report.
    if (!started_) {
        started_ = true;
        // Queued, so the show event is done before the request starts. Qt drops the call if the
        // dialog is destroyed first.
        QMetaObject::invokeMethod(this, &AIReportDialog::start, Qt::QueuedConnection);
    }
}

void AIReportDialog::start()
{
    // Without a notifier nothing is asked.
    if (LLMNotifier* notifier = llm_.notifier()) {
        notifier->chatAI(llmTaskTypeValue(taskType_), tsCode_);
    }
}

void AIReportDialog::render(const LLMState& state)
{
    // The box gives way to the text with the first piece that arrives.
    loading_->setVisible(state.isLoading && state.content.isEmpty());
    report_->setReport(state.isLoading ? state.content + kCursorMark : state.content);
    const bool failed = !state.errorMessage.isEmpty();
    // Text that arrived before the failure stays in the report; the error only adds its line
    // below.
    error_->setVisible(failed);
    error_->setText(failed ? S::current().analysisException() + QLatin1Char(' ') + state.errorMessage : QString());
    // Only the length of the service's text counts, without the cursor mark. Growing from 120 to
    // 150 characters starts a glide; the end of loading at 150 does not, so it leaves the reader's
    // position alone.
    if (state.content.size() != shownLength_) {
        shownLength_ = state.content.size();
        scrollToBottom();
    }
}

void AIReportDialog::scrollToBottom()
{
    // Set before queuing. Several calls may be waiting at once; after one clears the flag, the
    // rest return at once.
    scrollPending_ = true;
    QMetaObject::invokeMethod(this, &AIReportDialog::glideToEnd, Qt::QueuedConnection);
}

void AIReportDialog::glideToEnd()
{
    if (!scrollPending_) {
        return;
    }
    // The text waits for its next render: the glide follows that one.
    if (report_->renderedReport() == report_->report()) {
        // Cleared only when the view has rendered the latest text. Until then the flag stays up,
        // and the next `rendered` signal queues another glide.
        scrollPending_ = false;
    }
    // A new fixed height reaches the scroll range through a posted layout request, which is
    // delivered right below. Without it `maximum()` could still describe the shorter text.
    fitReportHeight();
    // The body's range as the new height gives it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = body_->verticalScrollBar();
    glide_->stop();
    // Drops the previous glide's handler, which holds an older `from`. Otherwise handlers would
    // pile up and each would move the bar on every step.
    glide_->disconnect(this);
    const int from = bar->value();
    connect(glide_, &QVariantAnimation::valueChanged, this, [this, from](const QVariant& value) {
        QScrollBar* scroll = body_->verticalScrollBar();
        const double t = value.toDouble();
        // The maximum is read at each step, so text that grows during the glide is still reached.
        // From 200 with a maximum of 500, half way gives 200 + 300 * 0.5 = 350; if the maximum
        // becomes 700, the glide ends at 700.
        scroll->setValue(from + static_cast<int>(std::lround((scroll->maximum() - from) * t)));
    });
    glide_->start();
}

void AIReportDialog::fitReportHeight()
{
    const QMargins margins = report_->contentsMargins();
    // Rounded up so the last line is not cut: a document 340.2 high with margins of 2 above and
    // below and no frame gives 341 + 4 = 345.
    const int height = static_cast<int>(std::ceil(report_->document()->size().height())) + margins.top() +
        margins.bottom() + 2 * report_->frameWidth();
    // Setting the height can lay the text out again and lead back here, so an unchanged height
    // must do nothing. The minimum is compared too, because the height may match before it has
    // been fixed.
    if (report_->height() != height || report_->minimumHeight() != height) {
        report_->setFixedHeight(height);
    }
}

void AIReportDialog::dismiss()
{
    // `shownIn_` is filled by `open` after the overlay has answered, and turns null by itself once
    // the overlay is destroyed.
    closeDialog(shownIn_);
}

QPointer<toolkit::OverlayDialog> AIReportDialog::open(const PageContext& context, const QString& title,
                                                      LLMTaskType taskType, const QString& tsCode, const QColor& color,
                                                      QWidget* page)
{
    AIReportDialog* dialog = nullptr;
    toolkit::guard([&] { dialog = new AIReportDialog(context, title, taskType, tsCode, color); },
                   toolkit::Dropped{"building the AI report"});
    // When the constructor did not finish, the caller gets a null pointer and nothing is shown.
    if (dialog == nullptr) {
        return {};
    }
    // Guards the write below: if the card is gone by the time the overlay call returns, `shownIn_`
    // is left alone.
    const QPointer<AIReportDialog> card(dialog);
    QPointer<toolkit::OverlayDialog> shown =
        DialogCard::open(context, dialog, page, {.tag = tag, .margin = Margin(0, kVerticalInset)});
    if (card) {
        card->shownIn_ = shown;
    }
    return shown;
}

} // namespace veldrun
