/*
 * Builds two calendar dialogs on one base, for a single day and for a range, and returns the
 * choice from a coroutine. The base lays out the texts, calendar and buttons, holds dates within
 * the allowed span and colours Qt's calendar to match the dialog's ground; the subclasses seed the
 * selection and wire the confirm button. pick makes the dialog, showPicker puts it in an overlay
 * and waits, and finish closes that overlay with a QVariant which pick unpacks, an empty optional
 * standing for no choice. The picker must be told its overlay through setShownIn before finish can
 * close it.
 */
#include "veldrun_client/src/widget/date_picker_dialog.h"

#include "toolkit/src/dialog_result.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/button_row.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace veldrun {

namespace {

constexpr double kWidth = 330.0; // design units
// Pixel limits applied after scaling: a scaled width of 280 becomes 300, one of 500 becomes 420.
constexpr int kMinWidth = 300;
constexpr int kMaxWidth = 420;
const QString kPickerDateFormat = QStringLiteral("yyyy-MM-dd");

int scaledPixels(double length)
{
    // Never below 1, since QFont refuses a pixel size of 0 and a pixmap of 0 pixels is null.
    return std::max(1, static_cast<int>(std::lround(length)));
}

QIcon glyphIcon(char16_t glyph, const QColor& color, int pixels)
{
    QPixmap pixmap(pixels, pixels);
    // A new pixmap's content is undefined, so it is cleared before the glyph is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    MaterialIcons::paint(painter, glyph, QRectF(0, 0, pixels, pixels), pixels, color);
    return QIcon(pixmap);
}

std::optional<QColor> frameColor(bool alwaysLight)
{
    return alwaysLight ? std::optional<QColor>(AppTheme::lightTheme().surface) : std::nullopt;
}

// Shows `picker` (taken over) framed in the middle of the window over `page`,
// which owns it, and answers what it closes with.
QCoro::Task<QVariant> showPicker(const PageContext& context, QWidget* page, CalendarPickerBase* picker,
                                 const QString& tag, std::optional<QColor> frame)
{
    // Holds the picker until the wrapper gets it, so the early return below frees it.
    std::unique_ptr<CalendarPickerBase> made(picker);
    if (!context.attached() || page == nullptr) {
        co_return QVariant();
    }
    const int margin = qRound(toolkit::ScreenScale::instance().r(20));
    toolkit::OverlayService::DialogOptions options{Qt::AlignCenter, tag, QMargins(margin, margin, margin, margin)};
    options.owner = page;
    // Esc cancels, as Cancel does.
    options.backKeyCloses = true;
    // Guarded, because the picker may already be gone when showDialog returns.
    const QPointer<CalendarPickerBase> shown(made.get());
    // Ownership leaves this function here; afterwards the picker is reached only through the
    // guarded pointer.
    auto* wrapper = new DialogWrapper(made.release(), Qt::AlignCenter, std::move(frame));
    const QPointer<toolkit::OverlayDialog> dialog = context.overlay().showDialog(wrapper, options);
    if (shown) {
        shown->setShownIn(dialog);
    }
    // Suspends until the dialog closes. The context is held by reference and the page by plain
    // pointer, so neither may be used after this point.
    const QVariant result = co_await toolkit::dialogResult(dialog.data());
    co_return result;
}

} // namespace

CalendarPickerBase::CalendarPickerBase(QDate firstDate, QDate lastDate, const QString& helpText,
                                       const QString& cancelText, const QString& confirmText, bool alwaysLight,
                                       QWidget* parent)
    : QWidget(parent), first_(firstDate), last_(lastDate)
{
    // A reversed span shrinks to its first day: first the 10th and last the 3rd allow only the
    // 10th. Otherwise clamp would work with bounds that contradict each other.
    if (first_.isValid() && last_.isValid() && last_ < first_) {
        last_ = first_;
    }
    // This raises a palette change before the calendar exists, which is why changeEvent checks for
    // null.
    if (alwaysLight) {
        setPalette(AppTheme::lightTheme().palette());
    }
    const S& s = S::current();

    help_ = new QLabel(helpText.isEmpty() ? s.selectDate() : helpText, this);
    help_->setObjectName(QStringLiteral("datePickerHelp"));
    help_->setWordWrap(true);
    setTextColor(help_, &LKTheme::dimText);

    headline_ = new QLabel(this);
    headline_->setObjectName(QStringLiteral("datePickerHeadline"));

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    divider->setBackgroundRole(QPalette::Mid);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar_->setGridVisible(false);
    calendar_->setLocale(locale());
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    // An invalid bound leaves that side to the calendar's own default limit.
    if (first_.isValid()) {
        calendar_->setMinimumDate(first_);
    }
    if (last_.isValid()) {
        calendar_->setMaximumDate(last_);
    }
    // Marks are set only around the page shown, so each page turn needs its own.
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this] { markOutOfRange(); });
    cancel_ = new AppButton(AppButton::Kind::text, cancelText.isEmpty() ? &S::cancel : nullptr, this);
    cancel_->setObjectName(QStringLiteral("datePickerCancel"));
    confirm_ = new AppButton(AppButton::Kind::text, confirmText.isEmpty() ? &S::confirm : nullptr, this);
    confirm_->setObjectName(QStringLiteral("datePickerConfirm"));
    for (const auto& [button, text] : {std::pair{cancel_, cancelText}, std::pair{confirm_, confirmText}}) {
        button->setColour(AppButton::role(QPalette::Link));
        if (!text.isEmpty()) {
            button->setPlainText(text);
        }
    }
    // The signal goes out before the dialog is closed; the invalid QVariant is what pick reads as
    // no choice.
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        emit cancelled();
        finish(QVariant());
    });

    // Stacked when the row would cut a label.
    auto* buttons = new ButtonRow(ButtonRow::Widths::natural);
    buttons->setSpacing(8);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    // The height is captured by value because the returned function is kept and run after gap has
    // gone.
    const auto gap = [](double height) {
        return [height](const PageMetrics& metrics) { return scaledPixels(metrics.h(height)); };
    };
    column->addWidget(help_);
    addScaledSpacing(column, this, gap(8));
    column->addWidget(headline_);
    addScaledSpacing(column, this, gap(12));
    column->addWidget(divider);
    addScaledSpacing(column, this, gap(8));
    // The only stretch in the column, so spare height goes to the calendar.
    column->addWidget(calendar_, 1);
    addScaledSpacing(column, this, gap(8));
    column->addLayout(buttons);

    // Sizes are worked out from the metrics handed in, so anything that depends on scale belongs
    // in this function and not in the constructor's body.
    followScale(this, [this, column](const PageMetrics& metrics) {
        QFont helpFont = font();
        helpFont.setPixelSize(scaledPixels(metrics.sp(12)));
        helpFont.setWeight(QFont::Medium);
        help_->setFont(helpFont);
        QFont headlineFont = font();
        headlineFont.setPixelSize(scaledPixels(metrics.sp(24)));
        headlineFont.setWeight(QFont::DemiBold);
        headline_->setFont(headlineFont);
        const int pad = scaledPixels(metrics.r(20));
        column->setContentsMargins(pad, pad, pad, scaledPixels(metrics.r(12)));
        setFixedWidth(std::clamp(scaledPixels(metrics.w(kWidth)), kMinWidth, kMaxWidth));
        calendar_->setMinimumHeight(scaledPixels(metrics.h(260)));
        restyle(); // the month arrows
    });
}

QColor CalendarPickerBase::groundColor() const
{
    // The picker is built before its wrapper, so this answer can change between construction and
    // showing.
    if (auto* frame = qobject_cast<DialogWrapper*>(parentWidget())) {
        return frame->background();
    }
    return palette().color(QPalette::Window);
}

void CalendarPickerBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Colours chosen in the constructor came from the picker's own palette. Once it sits in a
    // frame with another background they are redone; an unchanged ground costs nothing.
    if (groundColor() != styledGround_) {
        restyle();
    }
}

void CalendarPickerBase::restyle()
{
    const QPalette& colors = palette();
    const QColor text = colors.color(QPalette::WindowText);
    // The calendar's cells and bars sit on the dialog's own ground; its
    // navigation bar fills with the highlight role, the cells select with it.
    const QColor ground = groundColor();
    // Remembered for the comparison in showEvent.
    styledGround_ = ground;
    QPalette bar = colors;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto role : {QPalette::Base, QPalette::AlternateBase, QPalette::Window, QPalette::Button,
                                QPalette::Highlight}) {
            bar.setColor(group, role, ground);
        }
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText}) {
            // Disabled text keeps the palette's own shade, while active and inactive share one
            // text colour.
            bar.setColor(group, role, group == QPalette::Disabled ? colors.color(QPalette::Disabled, role) : text);
        }
    }
    calendar_->setPalette(bar);
    // These are object names internal to Qt's calendar, so each lookup is checked and a missing
    // child just keeps its look. The cells need a palette of their own: in the bar's, highlight
    // equals the ground and a selected day would not show.
    if (auto* cells = calendar_->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"))) {
        QPalette selection = bar;
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            selection.setColor(group, QPalette::Highlight, colors.color(QPalette::Link));
            selection.setColor(group, QPalette::HighlightedText, Qt::white);
        }
        cells->setPalette(selection);
    }
    // Weekends like other days; day names in the secondary colour.
    QTextCharFormat day;
    // Without a format of their own, QCalendarWidget paints weekend days red.
    day.setForeground(text);
    calendar_->setWeekdayTextFormat(Qt::Saturday, day);
    calendar_->setWeekdayTextFormat(Qt::Sunday, day);
    QTextCharFormat header;
    header.setForeground(lkThemeOf(colors).dimText());
    header.setBackground(ground);
    calendar_->setHeaderTextFormat(header);
    const int arrow = scaledPixels(toolkit::ScreenScale::instance().r(22));
    for (const auto& [name, glyph] : {std::pair{QStringLiteral("qt_calendar_prevmonth"), material_icons::chevronLeft},
                                      std::pair{QStringLiteral("qt_calendar_nextmonth"), material_icons::chevronRight}}) {
        if (auto* button = calendar_->findChild<QToolButton*>(name)) {
            // The icon is a pixmap with its colour and size baked in, so it is drawn anew on each
            // restyle.
            button->setIcon(glyphIcon(glyph, text, arrow));
            button->setIconSize(QSize(arrow, arrow));
        }
    }
    for (const QString& name : {QStringLiteral("qt_calendar_monthbutton"), QStringLiteral("qt_calendar_yearbutton")}) {
        if (auto* button = calendar_->findChild<QToolButton*>(name)) {
            QFont bold = button->font();
            bold.setWeight(QFont::DemiBold);
            button->setFont(bold);
        }
    }
    // The marks carry the palette's disabled colour, so they are renewed with it.
    markOutOfRange();
}

void CalendarPickerBase::markOutOfRange()
{
    QTextCharFormat off;
    off.setForeground(palette().color(QPalette::Disabled, QPalette::WindowText));
    const QDate firstOfPage(calendar_->yearShown(), calendar_->monthShown(), 1);
    // Covers 52 days, from 7 before the first of the month to 44 after it. That is more than the
    // 42 cells of a six-week page, so the neighbouring months' days are included wherever the
    // month starts.
    for (QDate d = firstOfPage.addDays(-7); d < firstOfPage.addDays(45); d = d.addDays(1)) {
        // A date that clamp would move lies outside the span.
        if (clamp(d) != d) {
            calendar_->setDateTextFormat(d, off);
        }
    }
}

void CalendarPickerBase::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The flag stops a palette change raised during restyle from starting another one.
    if (event->type() == QEvent::PaletteChange && calendar_ != nullptr && !restyling_) {
        restyling_ = true;
        restyle();
        restyling_ = false;
    }
}

QDate CalendarPickerBase::clamp(QDate date) const
{
    // An invalid date becomes today and is then held to the span, so the result is a valid date.
    // With a span from the 10th to the 20th, the 5th gives the 10th and the 25th gives the 20th.
    // Callers also compare the result with the input to test for range.
    if (!date.isValid()) {
        date = QDate::currentDate();
    }
    if (first_.isValid() && date < first_) {
        date = first_;
    }
    if (last_.isValid() && date > last_) {
        date = last_;
    }
    return date;
}

void CalendarPickerBase::finish(const QVariant& result)
{
    closeDialog(shownIn_, result);
}

DatePickerDialog::DatePickerDialog(DatePickerOptions options, QWidget* parent)
    : CalendarPickerBase(options.firstDate, options.lastDate, options.helpText, options.cancelText,
                         options.confirmText, options.alwaysLight, parent)
{
    setObjectName(QStringLiteral("datePickerDialog"));
    const QDate initial = clamp(options.initialDate);
    calendar()->setSelectedDate(initial);
    calendar()->setCurrentPage(initial.year(), initial.month());
    // Set by hand, because selectionChanged is connected only below.
    headline()->setText(initial.toString(kPickerDateFormat));
    connect(calendar(), &QCalendarWidget::selectionChanged, this,
            [this] { headline()->setText(selectedDate().toString(kPickerDateFormat)); });
    // Enter or a double click on a day goes through the confirm button, so there is a single path
    // that reports and closes.
    connect(calendar(), &QCalendarWidget::activated, confirmButton(), &QAbstractButton::click);
    connect(confirmButton(), &QAbstractButton::clicked, this, [this] {
        const QDate date = selectedDate();
        emit picked(date);
        finish(date);
    });
}

QDate DatePickerDialog::selectedDate() const
{
    return calendar()->selectedDate();
}

QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(const PageContext& context, QWidget* page,
                                                        DatePickerOptions options)
{
    // Read before the options are moved into the dialog.
    const std::optional<QColor> frame = frameColor(options.alwaysLight);
    auto* picker = new DatePickerDialog(std::move(options));
    const QVariant result = co_await showPicker(context, page, picker, tag, frame);
    // The type is checked first because toDate would also convert a string.
    if (result.typeId() != QMetaType::QDate || !result.toDate().isValid()) {
        co_return std::nullopt;
    }
    co_return result.toDate();
}

QCoro::Task<std::optional<QDate>> pickTrainingStartDate(const PageContext& context, QWidget* page,
                                                        TrainingStartPick pick)
{
    const S& s = S::current();
    // The last day is today by the page's clock in local time, so days still to come cannot be
    // picked.
    DatePickerOptions options{
        .initialDate = pick.initialDate,
        .firstDate = pick.firstDate,
        .lastDate = context.clock().now().toLocalTime().date(),
        .helpText = s.selectTrainingStartDate(),
    };
    // Only when the pick starts the training does it get its own confirm label and the light look;
    // otherwise the empty texts fall back to the defaults.
    if (pick.startsTraining) {
        options.cancelText = s.cancel();
        options.confirmText = s.startTraining();
        options.alwaysLight = true;
    }
    // Not a coroutine itself: it hands on pick's task, and the options travel by value.
    return DatePickerDialog::pick(context, page, std::move(options));
}

DateRangePickerDialog::DateRangePickerDialog(DateRangePickerOptions options, QWidget* parent)
    : CalendarPickerBase(options.firstDate, options.lastDate, options.helpText, options.cancelText,
                         options.confirmText, options.alwaysLight, parent)
{
    setObjectName(QStringLiteral("dateRangePickerDialog"));
    // The headline's "…" stands for the end still to pick: the kit's, no cut.
    PaintedLines::markCutByDesign(*headline());
    if (options.initialRange.has_value()) {
        const DateRange& r = *options.initialRange;
        // The given range is taken whole or not at all: a reversed one, or one with an end outside
        // the span, leaves both dates empty instead of being trimmed.
        if (r.start.isValid() && r.end.isValid() && r.start <= r.end && clamp(r.start) == r.start &&
            clamp(r.end) == r.end) {
            start_ = r.start;
            end_ = r.end;
        }
    }
    // Opens at the range's end; without a range the invalid date makes clamp answer today, held to
    // the span.
    const QDate shown = clamp(end_.isValid() ? end_ : QDate());
    calendar()->setSelectedDate(shown);
    calendar()->setCurrentPage(shown.year(), shown.month());
    // Listens to clicked, not selectionChanged, since a second click on the selected day must
    // count too: it makes a range of one day.
    connect(calendar(), &QCalendarWidget::clicked, this, &DateRangePickerDialog::choose);
    connect(confirmButton(), &QAbstractButton::clicked, this, [this] {
        const std::optional<DateRange> picked = range();
        // The button is disabled without a full range; this also keeps the dereference below
        // valid.
        if (!picked.has_value()) {
            return;
        }
        // The local variable hides the signal of the same name, hence this->.
        emit this->picked(*picked);
        // Start first, then end: pick reads them back by position.
        finish(QVariantList{picked->start, picked->end});
    });
    // A restyle run from the base constructor cannot reach this class, so the first marks,
    // headline and button state are set here.
    refresh();
}

std::optional<DateRange> DateRangePickerDialog::range() const
{
    // A range with only its start chosen counts as none.
    if (!start_.isValid() || !end_.isValid()) {
        return std::nullopt;
    }
    return DateRange{start_, end_};
}

void DateRangePickerDialog::choose(QDate date)
{
    if (!date.isValid() || clamp(date) != date) {
        return;
    }
    // A click begins a new range when none is open or when it falls before the start. Clicks on 5
    // and 9 give 5 to 9; then 7 starts over, 3 moves the start back to 3, and 3 again closes a
    // range of one day.
    if (!start_.isValid() || end_.isValid() || date < start_) {
        start_ = date;
        end_ = QDate();
    } else {
        end_ = date;
    }
    refresh();
}

void DateRangePickerDialog::restyle()
{
    CalendarPickerBase::restyle();
    // Comes after the base, since the range's tints follow the palette too and are laid over the
    // base's marks.
    refresh();
}

void DateRangePickerDialog::refresh()
{
    calendar()->setDateTextFormat(QDate(), QTextCharFormat()); // clears every date's format
    // Clearing took the out-of-range marks as well, so they go back first and the range is painted
    // on top.
    markOutOfRange();
    const QColor primary = palette().color(QPalette::Link);
    QColor tint = primary;
    // 40 of 255, about 16 percent, so the days between show paler than the two ends.
    tint.setAlpha(40);
    QTextCharFormat inside;
    inside.setBackground(tint);
    QTextCharFormat ends;
    ends.setBackground(primary);
    ends.setForeground(QColor(Qt::white));
    ends.setFontWeight(QFont::DemiBold);
    if (start_.isValid() && end_.isValid()) {
        // Only the days strictly between: 5 to 9 tints 6, 7 and 8, and a one-day range tints
        // nothing.
        for (QDate d = start_.addDays(1); d < end_; d = d.addDays(1)) {
            calendar()->setDateTextFormat(d, inside);
        }
    }
    if (start_.isValid()) {
        calendar()->setDateTextFormat(start_, ends);
    }
    if (end_.isValid()) {
        calendar()->setDateTextFormat(end_, ends);
    }
    const QString dash = QStringLiteral(" – ");
    const QString startText = start_.isValid() ? start_.toString(kPickerDateFormat) : S::current().startDate();
    const QString endText = end_.isValid() ? end_.toString(kPickerDateFormat) : QStringLiteral("…");
    headline()->setText(startText + dash + endText);
    // Confirm opens only once both ends are chosen, and closes again when a click starts a new
    // range.
    confirmButton()->setEnabled(range().has_value());
}

QCoro::Task<std::optional<DateRange>> DateRangePickerDialog::pick(const PageContext& context, QWidget* page,
                                                                  DateRangePickerOptions options)
{
    const std::optional<QColor> frame = frameColor(options.alwaysLight);
    auto* picker = new DateRangePickerDialog(std::move(options));
    const QVariant result = co_await showPicker(context, page, picker, tag, frame);
    // An invalid result turns into an empty list, so the size check below also covers a cancelled
    // dialog.
    const QVariantList dates = result.toList();
    if (dates.size() != 2 || !dates[0].toDate().isValid() || !dates[1].toDate().isValid()) {
        co_return std::nullopt;
    }
    co_return DateRange{dates[0].toDate(), dates[1].toDate()};
}

} // namespace veldrun
