#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/loading_widget.h"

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
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
        }
    }
    return n;
}

// A themed page holding one widget, centred.
struct SmallWidgetHost {
    explicit SmallWidgetHost(const ThemeData& theme, QWidget* child)
    {
        page = std::make_unique<QWidget>();
        page->setPalette(theme.palette());
        page->setAutoFillBackground(true);
        page->resize(200, 200);
        auto* layout = new QVBoxLayout(page.get());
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
        EXPECT_FALSE(spinner->isSpinning());
        host.page->show();
        EXPECT_TRUE(spinner->isSpinning());
        EXPECT_EQ(spinner->color(), theme->primaryColor);
        EXPECT_GT(countPixelsOf(spinner->grab().toImage(), theme->primaryColor), 0);

        // The arc moves between frames.
        const QImage before = spinner->grab().toImage();
        QTest::qWait(120);
        EXPECT_NE(spinner->grab().toImage(), before);

        spinner->setColor(QColor(0xFFFF9800u));
        EXPECT_GT(countPixelsOf(spinner->grab().toImage(), QColor(0xFFFF9800u)), 0);
        EXPECT_EQ(countPixelsOf(spinner->grab().toImage(), theme->primaryColor), 0);

        host.page->hide();
        EXPECT_FALSE(spinner->isSpinning());
    }
}

} // namespace
} // namespace veldrun
