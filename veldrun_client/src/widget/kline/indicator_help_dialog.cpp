/*
 * Shows a centred dialog explaining one chart indicator: a title, a divider, a scrolling text and
 * a confirm button. The static show hands a builder to the dialog manager, and the handle it gets
 * back ends up in the confirm button, whose click closes the dialog. The key stays as given, and
 * title and text are looked up from it again on each language change. The size follows the window:
 * nine tenths of its width, and a height fitted to the content between 30% and 70% of the
 * window's.
 */
#include "veldrun_client/src/widget/kline/indicator_help_dialog.h"

#include "toolkit/src/overlay_service.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/dialog_manager.h"
#include "veldrun_client/src/widget/kline/indicator_row_frame.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <map>

namespace veldrun {

namespace {

constexpr double kHelpPadding = 20;
constexpr double kHelpGap = 16;
constexpr double kHelpButtonGap = 20;

} // namespace

IndicatorHelpDialog::Entry IndicatorHelpDialog::entryOf(const QString& keyText)
{
    // Built once, on the first call. The entries name messages rather than hold their texts, so
    // the table stays right when the language changes. New keys must be lower case, as the lookup
    // lowers what it is given.
    static const std::map<QString, Entry> entries{
        {QStringLiteral("main"), {&S::indicatorTitleMain, &S::indicatorHelpMain}},
        {QStringLiteral("candle"), {&S::indicatorTitleCandle, &S::indicatorHelpCandle}},
        {QStringLiteral("ma"), {&S::indicatorTitleMa, &S::indicatorHelpMa}},
        {QStringLiteral("ema"), {&S::indicatorTitleEma, &S::indicatorHelpEma}},
        {QStringLiteral("boll"), {&S::indicatorTitleBoll, &S::indicatorHelpBoll}},
        {QStringLiteral("sar"), {&S::indicatorTitleSar, &S::indicatorHelpSar}},
        {QStringLiteral("volume"), {&S::indicatorTitleVolume, &S::indicatorHelpVolume}},
        {QStringLiteral("vol"), {&S::indicatorTitleVolume, &S::indicatorHelpVolume}},
        {QStringLiteral("time"), {&S::indicatorTitleTime, &S::indicatorHelpTime}},
        {QStringLiteral("volma"), {&S::indicatorTitleVolMa, &S::indicatorHelpVolMa}},
        {QStringLiteral("subvol"), {&S::indicatorTitleSubVol, &S::indicatorHelpSubVol}},
        {QStringLiteral("mavol"), {&S::indicatorTitleMaVol, &S::indicatorHelpMaVol}},
        {QStringLiteral("macd"), {&S::indicatorTitleMacd, &S::indicatorHelpMacd}},
        {QStringLiteral("kdj"), {&S::indicatorTitleKdj, &S::indicatorHelpKdj}},
        {QStringLiteral("subboll"), {&S::indicatorTitleSubBoll, &S::indicatorHelpSubBoll}},
        {QStringLiteral("subsar"), {&S::indicatorTitleSubSar, &S::indicatorHelpSubSar}},
        {QStringLiteral("rsi"), {&S::indicatorTitleRsi, &S::indicatorHelpRsi}},
        {QStringLiteral("stochrsi"), {&S::indicatorTitleStochRsi, &S::indicatorHelpStochRsi}},
        {QStringLiteral("avl"), {&S::indicatorTitleAVL, &S::indicatorHelpAVL}},
    };
    // "MACD" and "macd" find the same entry; an unknown key gives an empty one.
    const auto found = entries.find(keyText.toLower());
    return found != entries.end() ? found->second : Entry{};
}

QString IndicatorHelpDialog::titleOf(const QString& keyText)
{
    const Entry entry = entryOf(keyText);
    // A key without an entry is its own title: "abc" shows as "ABC".
    return entry.title != nullptr ? messageText(entry.title) : keyText.toUpper();
}

QString IndicatorHelpDialog::textOf(const QString& keyText)
{
    return messageText(entryOf(keyText).text);
}

IndicatorHelpDialog::IndicatorHelpDialog(const PageContext& context, QString keyText, DialogManager::Handle dialog,
                                         QWidget* parent)
    : QWidget(parent),
      context_(context),
      keyText_(std::move(keyText))
{
    setObjectName(QStringLiteral("indicatorHelpDialog"));
    // The theme's small headline, bold.
    title_ = new PageLabel(context_, nullptr, 24, 700, this);
    title_->setObjectName(QStringLiteral("indicatorHelpTitle"));
    title_->setWordWrap(true);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("indicatorHelpText"));
    text_->setTextFormat(Qt::RichText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignTop | Qt::AlignJustify);
    scroll_ = scrollColumn(text_, {.name = QStringLiteral("indicatorHelpScroll"), .clearContent = true}, this);

    confirm_ = new AppButton(AppButton::Kind::text, &S::confirm, this);
    confirm_->setObjectName(QStringLiteral("indicatorHelpConfirm"));
    confirm_->setColour(AppButton::role(QPalette::Link));
    // The click handler owns the handle, and with this widget as its receiver the connection ends
    // when the dialog is destroyed.
    connect(confirm_, &QAbstractButton::clicked, this, [dialog = std::move(dialog)] { dialog.close(); });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(confirm_);
    auto* column = new QVBoxLayout(this);
    followScale(this, context_, [this, column](const PageMetrics& metrics) {
        const int padding = metrics.ri(kHelpPadding);
        column->setContentsMargins(padding, padding, padding, metrics.ri(12));
        column->setSpacing(0);
        text_->setFont(sizedFont(font(), metrics, 14, 400));
        // Margins and font both enter sizeHint, so a new scale makes the old hint stale.
        updateGeometry();
    });
    // The gaps between the parts are design heights.
    const auto gap = [](double length) { return [length](const PageMetrics& metrics) { return metrics.hi(length); }; };
    column->addWidget(title_);
    addScaledSpacing(column, this, gap(kHelpGap));
    auto* divider = new IndicatorRowFrame(this);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    addScaledSpacing(column, this, gap(kHelpGap));
    // Only the scroll area stretches: when the height is capped, the text scrolls while the title
    // and the button stay in view.
    column->addWidget(scroll_, 1);
    addScaledSpacing(column, this, gap(kHelpButtonGap));
    column->addLayout(buttons);
    retranslate();
}

void IndicatorHelpDialog::show(const PageContext& context, const QString& keyText)
{
    // The overlay is needed below, so a detached page shows nothing.
    if (!context.attached()) {
        return;
    }
    // The builder keeps the context's address but its own copy of the key, so the context must
    // still live when the manager builds the dialog.
    const PageContext* shown = &context;
    DialogManager::Builder build = [shown, keyText](const DialogManager::Handle& dialog) {
        return new IndicatorHelpDialog(*shown, keyText, dialog);
    };
    // The dialog's result is ignored; the overlay is the receiver that limits how long the
    // callback may run.
    QCoro::connect(DialogManager::instance().showCenterDialog(std::move(build)), &context.overlay(),
                   [](const QVariant&) {});
}

QSize IndicatorHelpDialog::windowSize() const
{
    // Without an attached page or a window to measure, the screen scale's window size stands in.
    if (context_.attached() && context_.overlay().window() != nullptr) {
        return context_.overlay().window()->size();
    }
    return toolkit::ScreenScale::instance().windowSize().toSize();
}

QSize IndicatorHelpDialog::sizeHint() const
{
    const QSize window = windowSize();
    const int width = qRound(window.width() * 0.9);
    const QMargins margins = layout()->contentsMargins();
    // Margins wider than a tiny window would make this negative, so the labels are measured at one
    // pixel at least.
    const int inner = std::max(1, width - margins.left() - margins.right());
    const PageMetrics metrics;
    // Adds up the column from top to bottom, the lone 1 being the divider. The text label is
    // measured itself, not its scroll area, to get the full height it needs without scrolling.
    const int natural = margins.top() + title_->heightForWidth(inner) + 2 * metrics.hi(kHelpGap) + 1 +
        text_->heightForWidth(inner) + metrics.hi(kHelpButtonGap) + confirm_->sizeHint().height() + margins.bottom();
    const int lowest = qRound(window.height() * 0.3);
    // std::clamp needs its low bound not above the high one. A window 800 high gives 240 to 560,
    // so content of 700 gets 560 and scrolls; a height of -1, as in an unset QSize, would round to
    // 0 and -1 without the max.
    const int highest = std::max(lowest, qRound(window.height() * 0.7));
    return {width, std::clamp(natural, lowest, highest)};
}

void IndicatorHelpDialog::retranslate()
{
    title_->setPlainText(titleOf(keyText_));
    // The label reads rich text, so the message is escaped to show characters such as < and &
    // literally.
    text_->setText(QStringLiteral("<div align=\"justify\">%1</div>").arg(textOf(keyText_).toHtmlEscaped()));
    // Another language can wrap to a different number of lines, which changes the height sizeHint
    // works out.
    updateGeometry();
}

void IndicatorHelpDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

} // namespace veldrun
