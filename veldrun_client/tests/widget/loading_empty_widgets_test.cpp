/*
 * Renders the loading spinner and the empty-state widget on small themed pages and judges them by
 * their grabbed pixels as well as their getters. Each test puts its widget into a SmallWidgetHost,
 * which supplies the palette and owns the widget from then on. The spinner tests compare
 * successive grabs to tell motion from standstill, so they depend on real time passing. The
 * spinner hold and the loaded language are shared by the whole process, and the tests that change
 * them set them back at the end.
 */
#include "testing/test_main/wait_past_qt_timers.h"
#include "testing/test_main/wait_until.h"
#include "toolkit/src/locale.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun {
namespace {

// Pixels of `image` that are exactly `color`.
int countPixelsOf(const QImage& image, const QColor& color)
{
    // QColor::rgb() reports full opacity whatever the alpha, so only the red, green and blue
    // channels decide a match.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
        }
    }
    return n;
}

// A spinner's frame, at most.
constexpr std::chrono::milliseconds kSpinnerFrame{16};

// A themed page holding one widget, centred.
struct SmallWidgetHost {
    // The page is left hidden so that a test can look at the widget before its first show. Adding
    // the child to the layout makes the page its parent, so a widget passed in with `new` must not
    // be deleted by the test.
    explicit SmallWidgetHost(const ThemeData& theme, QWidget* child)
    {
        page = std::make_unique<QWidget>();
        page->setPalette(theme.palette());
        page->setAutoFillBackground(true);
        page->resize(200, 200);
        auto* layout = new QVBoxLayout(page.get());
        layout->setSizeConstraint(QLayout::SetNoConstraint); // a top-level window keeps its size
        layout->addWidget(child, 0, Qt::AlignCenter);
    }
    std::unique_ptr<QWidget> page;
};

TEST(LoadingWidget, SpinsInThePrimaryColourOnlyWhileShown)
{
    for (const ThemeData* theme : {&AppTheme::lightTheme(), &AppTheme::darkTheme()}) {
        SCOPED_TRACE(theme->isDark() ? "dark" : "light");
        auto* spinner = new LoadingWidget(30);
        SmallWidgetHost host(*theme, spinner);
        EXPECT_EQ(spinner->sizeHint(), QSize(30, 30));
        // The spinner has no business running before it is shown. The check after show() comes
        // without a turn of the event loop, so showing has to start it directly.
        EXPECT_FALSE(spinner->isSpinning());
        host.page->show();
        EXPECT_TRUE(spinner->isSpinning());
        EXPECT_EQ(spinner->color(), theme->primaryColor);
        EXPECT_GT(countPixelsOf(spinner->grab().toImage(), theme->primaryColor), 0);

        // The arc moves between frames.
        const QImage before = spinner->grab().toImage();
        // Each try grabs a new frame, so the wait ends with the first one that differs from
        // `before`.
        EXPECT_TRUE(testing::waitUntil([&] { return spinner->grab().toImage() != before; }));

        spinner->setColor(QColor(0xFFFF9800u));
        EXPECT_GT(countPixelsOf(spinner->grab().toImage(), QColor(0xFFFF9800u)), 0);
        // The set colour has to replace the theme's completely; a single leftover pixel of the
        // primary colour fails.
        EXPECT_EQ(countPixelsOf(spinner->grab().toImage(), theme->primaryColor), 0);

        // Only the page is hidden, so the spinner has to stop when an ancestor disappears, too.
        host.page->hide();
        EXPECT_FALSE(spinner->isSpinning());
    }
}

// Held, every spinner stands at the same place whenever it started.
TEST(LoadingWidget, HeldSpinnersLookTheSameWhateverTheirAge)
{
    auto* older = new LoadingWidget(30);
    SmallWidgetHost olderHost(AppTheme::lightTheme(), older);
    olderHost.page->show();
    // The newer one starts once the older has moved on.
    const QImage start = older->grab().toImage();
    // Without this head start both spinners could stand at the same angle, and the comparison
    // below would say nothing about age.
    ASSERT_TRUE(testing::waitUntil([&] { return older->grab().toImage() != start; }));
    auto* newer = new LoadingWidget(30);
    SmallWidgetHost newerHost(AppTheme::lightTheme(), newer);
    newerHost.page->show();
    EXPECT_NE(older->grab().toImage(), newer->grab().toImage());

    // The hold is static and reaches spinners that already exist. The grabs right after it must
    // show the held frame, with no wait for a timer.
    LoadingWidget::holdAt(350);
    const QImage held = older->grab().toImage();
    EXPECT_EQ(newer->grab().toImage(), held);
    // Its frame timer has run, the time with it.
    ASSERT_TRUE(testing::waitPastQtTimers(kSpinnerFrame));
    EXPECT_EQ(older->grab().toImage(), held);
    // Releasing the hold lets the two drift apart by age again, and keeps it from freezing
    // spinners in later tests.
    LoadingWidget::holdAt(std::nullopt);
    EXPECT_NE(older->grab().toImage(), newer->grab().toImage());
}

TEST(EmptyWidget, GreyHistoryIconOverNoHistoryDataInEitherLanguage)
{
    auto* empty = new EmptyWidget;
    SmallWidgetHost host(AppTheme::darkTheme(), empty);
    host.page->show();
    EXPECT_EQ(empty->glyph(), material_icons::history);
    EXPECT_EQ(empty->text(), "No history data");
    EXPECT_EQ(empty->color(), QColor(0xFF9E9E9Eu));
    // The hint has to leave room for at least the icon at the current screen scale.
    EXPECT_GE(empty->sizeHint().height(), qRound(toolkit::ScreenScale::instance().r(EmptyWidget::kIconSize)));

    // Loading a language does not reach the widget here; the event sent by hand is what makes it
    // read its text again.
    S::load(toolkit::Locale("zh"));
    QEvent languageChange(QEvent::LanguageChange);
    QApplication::sendEvent(empty, &languageChange);
    EXPECT_EQ(empty->text(), "暂无历史数据");
    // The loaded strings are global, and later tests expect English.
    S::load(toolkit::Locale("en"));

    // A given text stays as given.
    EmptyWidget custom(material_icons::group, QStringLiteral("No invite records"));
    EXPECT_EQ(custom.glyph(), material_icons::group);
    EXPECT_EQ(custom.text(), "No invite records");
}

// A message alone: a centred grey text, nothing painted above or below it.
TEST(EmptyWidget, AMessageAloneIsACentredGreyText)
{
    auto* empty = new EmptyWidget(&S::noTicketData);
    SmallWidgetHost host(AppTheme::lightTheme(), empty);
    host.page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.page.get()));
    // Glyph 0 stands for no icon, and the hint must then be smaller than an icon would need.
    EXPECT_EQ(empty->glyph(), 0);
    EXPECT_EQ(empty->text(), "No ticket data");
    EXPECT_LT(empty->sizeHint().height(), qRound(toolkit::ScreenScale::instance().r(EmptyWidget::kIconSize)));

    empty->resize(200, 120);
    const QImage image = empty->grab().toImage();
    // The corner is taken as background; any pixel that differs from it counts as ink and widens
    // the box around the text.
    const QColor background = image.pixelColor(0, 0);
    QRect inked;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) {
                inked |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(inked.isEmpty());
    // One line of text, in the middle both ways.
    EXPECT_LT(inked.height(), empty->sizeHint().height() + 1);
    // Three pixels of slack, because the ink of a line is seldom centred exactly in its line box.
    EXPECT_LE(std::abs(inked.center().y() - image.height() / 2), 3);
    EXPECT_LE(std::abs(inked.center().x() - image.width() / 2), 3);
}

} // namespace
} // namespace veldrun
