// An app bar whose page names no colour of its own is painted in the theme's
// app bar colour (white in the light theme, 0xFF0F1011 in the dark one), in
// every family of bars; the statistics and all-signals pages' tab bands go
// with their bars, no line between the title and the tabs.

#include "testing/test_main/manual_animation_driver.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

class AppBarsTest : public testing::PageFixture {
protected:
    void TearDown() override
    {
        root_->notifier(themeModeProvider)->set(ThemeMode::light);
        PageFixture::TearDown();
    }

    // The colour painted along the top of `piece`, in its middle.
    QRgb groundOf(const QWidget* piece) const
    {
        QCoreApplication::processEvents();
        const QImage window = app->grab().toImage();
        return window.pixel(piece->mapTo(app.get(), QPoint(piece->width() / 2, 1))) | 0xFF000000u;
    }

    // The colours painted across the window from `piece`'s top, `rows` rows
    // up, that differ from `ground`; none along a seamless join.
    QStringList seamAbove(const QWidget* piece, int rows, QRgb ground) const
    {
        QCoreApplication::processEvents();
        const QImage window = app->grab().toImage();
        const QPoint top = piece->mapTo(app.get(), QPoint(0, 0));
        QStringList seam;
        for (int y = top.y() - rows; y <= top.y(); ++y) {
            for (int x = top.x(); x < top.x() + piece->width(); ++x) {
                const QRgb colour = window.pixel(x, y) | 0xFF000000u;
                if (colour != ground) {
                    seam << QStringLiteral("%1 at (%2, %3)").arg(QColor(colour).name()).arg(x).arg(y);
                    break;
                }
            }
        }
        return seam;
    }
};

TEST_F(AppBarsTest, BarsTakeTheThemesAppBarColour)
{
    const struct {
        const char* location;
        bool branch; // opened with go, else pushed
        const char* piece; // the piece painted; empty: the page's app bar
        bool band = false; // a band of the bar's: no line between them
    } cases[] = {
        {"/training-history", false, ""}, // the standard bar
        {"/about", false, ""}, // the account pages' bar
        {"/profile", true, ""},
        {"/watchlist", true, ""}, // the sections' bar
        {"/pk", true, ""}, // the arena's bar
        {"/training-statistics", false, ""},
        {"/training-statistics", false, "seasonTabBand", true},
        {"/all-signals", false, "signalTabBand", true},
        {"/target-train-config/custom", false, "targetConfigBar"},
    };
    const struct {
        ThemeMode mode;
        QRgb colour;
    } themes[] = {{ThemeMode::light, 0xFFFFFFFFu}, {ThemeMode::dark, 0xFF0F1011u}};
    for (const auto& theme : themes) {
        {
            // The old colours' fade over the window runs to its end.
            testing::ManualAnimationDriver time;
            root_->notifier(themeModeProvider)->set(theme.mode);
            time.advanceBy(MyApp::kThemeAnimation.count());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.location << " " << c.piece << (theme.mode == ThemeMode::dark ? " dark" : " light"));
            const QString location = QString::fromLatin1(c.location);
            QWidget* page = c.branch ? go(location) : push(location);
            ASSERT_NE(page, nullptr);
            const QWidget* piece = *c.piece == '\0' ? page->findChild<PageAppBar*>()
                                                    : page->findChild<QWidget*>(QString::fromLatin1(c.piece));
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(QColor(groundOf(piece)).name(QColor::HexArgb).toStdString(),
                      QColor(theme.colour).name(QColor::HexArgb).toStdString());
            if (c.band) {
                // The bar's last rows and the band's first are all ground.
                EXPECT_EQ(seamAbove(piece, 2, theme.colour).join(QStringLiteral(", ")).toStdString(), "")
                    << "a line between the bar and its band";
            }
            if (!c.branch) {
                router().pop();
            }
        }
    }
}

} // namespace
} // namespace veldrun
