#pragma once
// Calendar pickers shown as centred dialogs: one date, or a range of dates.
// Dates outside [firstDate, lastDate] cannot be picked.

#include "veldrun_client/src/widget/app_button.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QCalendarWidget;
class QLabel;

namespace toolkit {
class OverlayDialog;
}

namespace veldrun {

class PageContext;

struct DatePickerOptions {
    QDate initialDate; // clamped into the range; today when invalid
    QDate firstDate;   // open when invalid
    QDate lastDate;    // open when invalid; a last before the first is the first
    QString helpText;    // empty: "Select Date"
    QString cancelText;  // empty: "Cancel"
    QString confirmText; // empty: "Confirm"
    // Light colours in either theme.
    bool alwaysLight = false;
};

struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange&) const = default;
};

struct DateRangePickerOptions {
    std::optional<DateRange> initialRange; // dropped when not inside the range
    QDate firstDate;
    QDate lastDate;
    QString helpText;
    QString cancelText;
    QString confirmText;
    bool alwaysLight = false;
};

// The common frame: help text, headline, calendar, cancel and confirm.
class CalendarPickerBase : public QWidget {
    Q_OBJECT
public:
    [[nodiscard]] QCalendarWidget* calendar() const { return calendar_; }
    [[nodiscard]] QLabel* helpLabel() const { return help_; }
    [[nodiscard]] QLabel* headline() const { return headline_; }
    [[nodiscard]] AppButton* cancelButton() const { return cancel_; }
    [[nodiscard]] AppButton* confirmButton() const { return confirm_; }
    // The dialog the picker shows in, as its opener answered; `finish`
    // closes it.
    void setShownIn(QPointer<toolkit::OverlayDialog> dialog) { shownIn_ = std::move(dialog); }

signals:
    void cancelled();

protected:
    CalendarPickerBase(QDate firstDate, QDate lastDate, const QString& helpText, const QString& cancelText,
                       const QString& confirmText, bool alwaysLight, QWidget* parent);
    // Closes the picker's dialog with `result` (none: cancelled).
    void finish(const QVariant& result);
    [[nodiscard]] QDate firstDate() const { return first_; }
    [[nodiscard]] QDate lastDate() const { return last_; }
    [[nodiscard]] QDate clamp(QDate date) const;
    // Greys the days of the shown page that cannot be picked.
    void markOutOfRange();
    // Colours that are not palette roles, read again when the palette changes.
    virtual void restyle();
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The dialog frame's colour when framed, else the window colour.
    [[nodiscard]] QColor groundColor() const;

    // The dialog the picker shows in, as its opener answered.
    QPointer<toolkit::OverlayDialog> shownIn_;

    bool restyling_ = false;
    QColor styledGround_;
    QDate first_;
    QDate last_;
    QCalendarWidget* calendar_ = nullptr;
    QLabel* help_ = nullptr;
    QLabel* headline_ = nullptr;
    AppButton* cancel_ = nullptr;
    AppButton* confirm_ = nullptr;
};

class DatePickerDialog : public CalendarPickerBase {
    Q_OBJECT
public:
    static inline const QString tag = QStringLiteral("datePickerDialog");

    explicit DatePickerDialog(DatePickerOptions options, QWidget* parent = nullptr);

    [[nodiscard]] QDate selectedDate() const;

    // Shows a picker centred over `page`, which owns it (hidden while the
    // page is covered, closed when it goes); the confirmed date, or nothing
    // when cancelled, dismissed, closed with the page or when nothing could
    // be shown.
    static QCoro::Task<std::optional<QDate>> pick(const PageContext& context, QWidget* page,
                                                  DatePickerOptions options);

signals:
    void picked(QDate date);
};

// The day a training session starts on, asked over `page` as DatePickerDialog::pick
// asks: "Select training start date", any day from `firstDate` to today on
// the context's clock, opening on `initialDate`. With `startsTraining` its
// buttons read "Cancel" and "Start Training" and it stays light in either
// theme (the pages that start the session on the pick).
struct TrainingStartPick {
    QDate firstDate;
    QDate initialDate;
    bool startsTraining = false;
};
[[nodiscard]] QCoro::Task<std::optional<QDate>> pickTrainingStartDate(const PageContext& context, QWidget* page,
                                                                      TrainingStartPick pick);

class DateRangePickerDialog : public CalendarPickerBase {
    Q_OBJECT
public:
    static inline const QString tag = QStringLiteral("dateRangePickerDialog");

    explicit DateRangePickerDialog(DateRangePickerOptions options, QWidget* parent = nullptr);

    // The first click picks the start, the second the end (a day before the
    // start starts again there); confirm needs both.
    [[nodiscard]] std::optional<DateRange> range() const;
    [[nodiscard]] QDate start() const { return start_; }

    // As DatePickerDialog::pick.
    static QCoro::Task<std::optional<DateRange>> pick(const PageContext& context, QWidget* page,
                                                      DateRangePickerOptions options);

signals:
    void picked(DateRange range);

protected:
    void restyle() override;

private:
    void choose(QDate date);
    void refresh();

    QDate start_;
    QDate end_;
};

} // namespace veldrun
