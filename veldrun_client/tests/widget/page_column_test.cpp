// A page's bar over its body: the parts in their places, bodies shown one
// at a time, and the page's ground set without a palette change to a page
// still being built.
#include "veldrun_client/src/widget/page_column.h"

#include <QApplication>
#include <QEvent>
#include <QStackedLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun {
namespace {

// Pinning the height sets the minimum and maximum alike, so a layout can stretch the part only
// sideways. That lets the tests predict geometry exactly. The parent owns the part and deletes it.
QWidget* fixedPart(int height, QWidget* parent)
{
    auto* part = new QWidget(parent);
    part->setFixedHeight(height);
    return part;
}

// Counts the palette changes it is sent.
class CountingPage : public QWidget {
public:
    int paletteChanges = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange) {
            ++paletteChanges;
        }
        // The base handler still runs, so counting leaves QWidget's own reaction to the change in
        // place.
        QWidget::changeEvent(event);
    }
};

TEST(StackUnderBar, TheBodyTakesTheHeightLeftBetweenTheFixedParts)
{
    struct Case {
        const char* name;
        bool band;
        bool bottomBar;
        int bodyTop;
        int bodyHeight;
    };
    // The page is 600 high. The body starts at 40, or at 40 + 30 = 70 under a band, and gets what
    // the fixed parts leave: with both, 600 - 40 - 30 - 50 = 480.
    const Case cases[] = {
        {"bar and body", false, false, 40, 560},
        {"band", true, false, 70, 530},
        {"bottom bar", false, true, 40, 510},
        {"both", true, true, 70, 480},
    };
    for (const Case& c : cases) {
        QWidget page;
        auto* bar = fixedPart(40, &page);
        auto* body = new QWidget(&page);
        // A null pointer stands for a part the page does not have, and it is passed on as it is.
        QWidget* band = c.band ? fixedPart(30, &page) : nullptr;
        QWidget* bottomBar = c.bottomBar ? fixedPart(50, &page) : nullptr;
        stackUnderBar(&page, bar, body, {.band = band, .bottomBar = bottomBar});
        page.resize(400, 600);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page)) << c.name;
        EXPECT_EQ(bar->geometry(), QRect(0, 0, 400, 40)) << c.name;
        EXPECT_EQ(body->geometry(), QRect(0, c.bodyTop, 400, c.bodyHeight)) << c.name;
        if (band != nullptr) {
            EXPECT_EQ(band->geometry(), QRect(0, 40, 400, 30)) << c.name;
        }
        if (bottomBar != nullptr) {
            // Counted from the bottom edge, 600 - 50 = 550, so a band higher up makes no
            // difference here.
            EXPECT_EQ(bottomBar->geometry(), QRect(0, 550, 400, 50)) << c.name;
        }
    }
}

TEST(StackUnderBar, BodiesShowOneAtATimeTheFirstAtTheStart)
{
    QWidget page;
    auto* bar = fixedPart(40, &page);
    auto* loading = new QWidget(&page);
    auto* content = new QWidget(&page);
    // Given a list of bodies, the call returns the layout holding them, and that is the handle a
    // page uses to switch between them.
    QStackedLayout* bodies = stackUnderBar(&page, bar, {loading, content});
    page.resize(400, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_EQ(bodies->count(), 2);
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FALSE(content->isVisible());
    bodies->setCurrentWidget(content);
    EXPECT_FALSE(loading->isVisible());
    EXPECT_TRUE(content->isVisible());
    // The second body was hidden when the page was sized, yet it must fill the same room once it
    // is current: 600 - 40 = 560 high, below the bar.
    EXPECT_EQ(content->geometry(), QRect(0, 40, 400, 560));
}

TEST(StackUnderBar, SetsThePageGroundWithoutAPaletteChangeWhenItHasIt)
{
    // Pages answer palette changes from members set up after their layout.
    CountingPage page;
    stackUnderBar(&page, fixedPart(40, &page), new QWidget(&page));
    EXPECT_TRUE(page.autoFillBackground());
    // A parentless widget with no role set already reports Window, so this alone would pass
    // without any role being set. The second page below starts from Base, where only a real change
    // of role can give Window.
    EXPECT_EQ(page.backgroundRole(), QPalette::Window);
    EXPECT_EQ(page.paletteChanges, 0);

    CountingPage other;
    other.setBackgroundRole(QPalette::Base);
    other.paletteChanges = 0;
    stackUnderBar(&other, fixedPart(40, &other), new QWidget(&other));
    EXPECT_EQ(other.backgroundRole(), QPalette::Window);
}

} // namespace
} // namespace veldrun
