/*
 * Drives the single-date and date-range pickers, either opened on the main window's overlay or
 * built alone to read their initial state. For an opened one, openDate() or openRange() starts a
 * coroutine, shown() fetches the live dialog, the test clicks in it, and waitUntil() waits for the
 * coroutine to store the answer. That answer is a nested optional: the outer one is empty until
 * the picker closes, the inner one is empty when nothing was chosen. Tests that open several
 * pickers in turn wait for the overlay to empty between them.
 */
#include "testing/test_main/wait_until.h"
#include "toolkit/src/locale.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/tests/support/main_window_fixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

class DatePickerTest : public testing::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The base SetUp has to run first, because the overlay is dereferenced here.
        context.attach(router, *overlay);
    }
    void TearDown() override
    {
        // The loaded language outlives a test, so English is put back here, where it also happens
        // after a failed assertion.
        S::load(toolkit::Locale("en"));
        MainWindowFixture::TearDown();
    }

    // Pickers opened over the window as their page.
    QCoro::Task<void> openDate(std::optional<std::optional<QDate>>& result, DatePickerOptions options)
    {
        // Assigned only once the picker is answered. The coroutine keeps a reference to the
        // caller's result, which must therefore outlive it; the options are taken by value and
        // live in the coroutine itself.
        result = co_await DatePickerDialog::pick(context, window.get(), std::move(options));
    }
    QCoro::Task<void> openRange(std::optional<std::optional<DateRange>>& result, DateRangePickerOptions options)
    {
        result = co_await DateRangePickerDialog::pick(context, window.get(), std::move(options));
    }
    template <typename T>
    T* shown(const QString& tag) const
    {
        // Goes from the overlay's dialog through its DialogWrapper to the picker inside. A missing
        // dialog or an unexpected type at any step gives null, so callers assert before using the
        // pointer.
        toolkit::OverlayDialog* dialog = overlay->dialog(tag);
        auto* wrapper = dialog != nullptr ? qobject_cast<DialogWrapper*>(dialog->content()) : nullptr;
        return wrapper != nullptr ? qobject_cast<T*>(wrapper->content()) : nullptr;
    }
    // Clicks a day of the calendar's current page.
    static void clickDay(QCalendarWidget* calendar, QDate date)
    {
        calendar->setCurrentPage(date.year(), date.month());
        calendar->setSelectedDate(date);
        // Selecting a date from code does not raise clicked, which Qt sends for mouse clicks, so
        // it is sent by hand to reach the picker.
        emit calendar->clicked(date);
    }

    // Declared before the context that is attached to it, and so destroyed after it.
    toolkit::Router router{{.initialLocation = QString()}};
    PageContext context{scope, toolkit::PageClock::system()};
};

TEST_F(DatePickerTest, ShowsTheGivenTextsAndAnswersTheConfirmedDate)
{
    std::optional<std::optional<QDate>> result;
    auto task = openDate(result, {.initialDate = QDate(2024, 3, 1),
                                  .firstDate = QDate(2010, 1, 1),
                                  .lastDate = QDate(2024, 6, 30),
                                  .helpText = QStringLiteral("Select training start date"),
                                  .cancelText = QStringLiteral("Cancel"),
                                  .confirmText = QStringLiteral("Start Training")});
    // Looked up without running the event loop: the coroutine runs up to its first wait inside
    // openDate(), and the dialog is on the overlay by then.
    auto* picker = shown<DatePickerDialog>(DatePickerDialog::tag);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->helpLabel()->text(), "Select training start date");
    EXPECT_EQ(picker->cancelButton()->text(), "Cancel");
    EXPECT_EQ(picker->confirmButton()->text(), "Start Training");
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2010, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2024, 6, 30));
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 3, 1));
    EXPECT_EQ(picker->headline()->text(), "2024-03-01");

    // The headline follows the click at once, while the answer is stored only after confirming.
    clickDay(picker->calendar(), QDate(2024, 3, 3));
    EXPECT_EQ(picker->headline()->text(), "2024-03-03");
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, QDate(2024, 3, 3));
    // The answer can arrive before the dialog has left the overlay, so its removal is awaited
    // separately.
    ASSERT_TRUE(testing::waitUntil([&] { return overlay->dialogCount() == 0; }, 5000))
        << "overlay->dialogCount() is not 0";
}

TEST_F(DatePickerTest, CancelAndTapOutsideAnswerNothing)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "tap outside");
        std::optional<std::optional<QDate>> result;
        auto task = openDate(result, {.initialDate = QDate(2024, 3, 1)});
        auto* picker = shown<DatePickerDialog>(DatePickerDialog::tag);
        ASSERT_NE(picker, nullptr);
        if (cancel) {
            QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
        } else {
            // A point near the window's top left corner, outside the dialog.
            clickAt(QPoint(3, 3));
        }
        ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }, 5000));
        // The outer optional is set, so the picker has answered; the empty inner one says that no
        // date was chosen.
        EXPECT_FALSE(result->has_value());
        ASSERT_TRUE(testing::waitUntil([&] { return overlay->dialogCount() == 0; }, 5000))
            << "overlay->dialogCount() is not 0";
    }
}

TEST_F(DatePickerTest, InitialDateIsKeptInsideTheRange)
{
    const QDate today = QDate::currentDate();
    // A date outside the range moves to the nearest limit, so 2000-01-01 becomes 2010-01-01. When
    // the last day precedes the first, the first wins: 2015-05-05 with limits 2020 and 2019 gives
    // 2020-01-01.
    const struct {
        const char* name;
        DatePickerOptions options;
        QDate expected;
    } cases[] = {
        {"before the first", {.initialDate = QDate(2000, 1, 1), .firstDate = QDate(2010, 1, 1)}, QDate(2010, 1, 1)},
        {"after the last", {.initialDate = QDate(2030, 1, 1), .lastDate = today}, today},
        {"none given", {.firstDate = QDate(2010, 1, 1), .lastDate = today}, today},
        {"last before first",
         {.initialDate = QDate(2015, 5, 5), .firstDate = QDate(2020, 1, 1), .lastDate = QDate(2019, 1, 1)},
         QDate(2020, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DatePickerDialog picker(c.options);
        EXPECT_EQ(picker.selectedDate(), c.expected);
    }
}

TEST_F(DatePickerTest, DefaultTextsFollowTheLanguage)
{
    // Loaded before the picker is built, with empty options, so that its texts come from the
    // Chinese defaults.
    S::load(toolkit::Locale("zh"));
    DatePickerDialog picker(DatePickerOptions{});
    EXPECT_EQ(picker.helpLabel()->text(), "选择日期");
    EXPECT_EQ(picker.cancelButton()->text(), "取消");
    EXPECT_EQ(picker.confirmButton()->text(), "确认");
}

TEST_F(DatePickerTest, AlwaysLightStaysLightInTheDarkTheme)
{
    // The picker is opened over this window, so without alwaysLight it is expected to take on the
    // dark palette.
    window->setPalette(AppTheme::darkTheme().palette());
    for (const bool alwaysLight : {true, false}) {
        SCOPED_TRACE(alwaysLight ? "always light" : "follows the theme");
        std::optional<std::optional<QDate>> result;
        auto task = openDate(result, {.initialDate = QDate(2024, 3, 1), .alwaysLight = alwaysLight});
        auto* picker = shown<DatePickerDialog>(DatePickerDialog::tag);
        ASSERT_NE(picker, nullptr);
        const ThemeData& expected = alwaysLight ? AppTheme::lightTheme() : AppTheme::darkTheme();
        EXPECT_EQ(picker->palette().color(QPalette::WindowText), expected.onSurface);
        if (alwaysLight) {
            // The wrapper paints the card behind the picker, so it has to be light too; otherwise
            // the light theme's text colour would sit on a dark surface.
            auto* wrapper = qobject_cast<DialogWrapper*>(picker->parentWidget());
            ASSERT_NE(wrapper, nullptr);
            EXPECT_EQ(wrapper->background(), AppTheme::lightTheme().surface);
        }
        // Closing the picker lets the coroutine finish while result is still in scope and leaves
        // the overlay empty for the next round.
        QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }, 5000));
        ASSERT_TRUE(testing::waitUntil([&] { return overlay->dialogCount() == 0; }, 5000))
            << "overlay->dialogCount() is not 0";
    }
}

TEST_F(DatePickerTest, RangeNeedsAStartAndAnEnd)
{
    std::optional<std::optional<DateRange>> result;
    auto task = openRange(result, {.firstDate = QDate(2020, 1, 1), .lastDate = QDate(2024, 12, 31)});
    auto* picker = shown<DateRangePickerDialog>(DateRangePickerDialog::tag);
    ASSERT_NE(picker, nullptr);
    // No initial range was given, so there is nothing to confirm yet.
    EXPECT_FALSE(picker->confirmButton()->isEnabled());

    // The first click sets only the start. Clicking the 10th, the 5th and then the 20th gives a
    // start of the 10th, a new start of the 5th, and finally the range from the 5th to the 20th.
    clickDay(picker->calendar(), QDate(2024, 3, 10));
    EXPECT_EQ(picker->start(), QDate(2024, 3, 10));
    EXPECT_FALSE(picker->confirmButton()->isEnabled());
    // A day before the start starts again there.
    clickDay(picker->calendar(), QDate(2024, 3, 5));
    EXPECT_EQ(picker->start(), QDate(2024, 3, 5));
    EXPECT_FALSE(picker->range().has_value());
    clickDay(picker->calendar(), QDate(2024, 3, 20));
    ASSERT_TRUE(picker->range().has_value());
    // The separator is an en dash between spaces, not a hyphen.
    EXPECT_EQ(picker->headline()->text(), "2024-03-05 – 2024-03-20");
    // Days between are marked, days outside are not.
    EXPECT_TRUE(picker->calendar()->dateTextFormat(QDate(2024, 3, 12)).hasProperty(QTextFormat::BackgroundBrush));
    // A day that was never marked has a format without a background, so the test looks for the
    // property and not for a certain colour.
    EXPECT_FALSE(picker->calendar()->dateTextFormat(QDate(2024, 3, 25)).hasProperty(QTextFormat::BackgroundBrush));

    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }, 5000));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(*result, (DateRange{QDate(2024, 3, 5), QDate(2024, 3, 20)}));
}

TEST_F(DatePickerTest, RangeStartsFromAnInitialRangeInsideTheLimits)
{
    // Unlike a single date, an unfit range is dropped whole and not moved to the limits: one
    // starting on 2019-01-01 is discarded although its end lies inside them. A reversed range is
    // not swapped either.
    const struct {
        const char* name;
        std::optional<DateRange> initial;
        std::optional<DateRange> kept;
    } cases[] = {
        {"inside", DateRange{QDate(2021, 1, 1), QDate(2021, 2, 1)}, DateRange{QDate(2021, 1, 1), QDate(2021, 2, 1)}},
        {"starts too early", DateRange{QDate(2019, 1, 1), QDate(2021, 2, 1)}, std::nullopt},
        {"reversed", DateRange{QDate(2021, 2, 1), QDate(2021, 1, 1)}, std::nullopt},
        {"none", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DateRangePickerDialog picker(
            {.initialRange = c.initial, .firstDate = QDate(2020, 1, 1), .lastDate = QDate(2024, 12, 31)});
        EXPECT_EQ(picker.range(), c.kept);
        // Confirm is enabled from the start only when an initial range was kept.
        EXPECT_EQ(picker.confirmButton()->isEnabled(), c.kept.has_value());
    }
    // Days outside the limits cannot be picked.
    DateRangePickerDialog picker({.firstDate = QDate(2020, 1, 1), .lastDate = QDate(2024, 12, 31)});
    // Sent directly, without clickDay(), so the calendar's own limits play no part and the picker
    // itself has to refuse the date.
    emit picker.calendar()->clicked(QDate(2019, 6, 1));
    // An invalid QDate stands for a start that has not been chosen.
    EXPECT_FALSE(picker.start().isValid());
}

} // namespace
} // namespace veldrun
