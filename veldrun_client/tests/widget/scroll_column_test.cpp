// The one scroll set-up of the pages: which way it scrolls, the capped and
// centred content, the grounds and the keyboard.
#include "veldrun_client/src/widget/scroll_column.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun {
namespace {

// A shown window holding one area over `content` (`size` high and wide at least).
struct Shown {
    // The line edits are created before and after the area, which puts the area between them in
    // the Tab order; the focus test depends on that. The stretch of 1 gives the area the height
    // the two edits leave.
    Shown(const ScrollOptions& options, QSize contentSize, QSize windowSize)
    {
        window->resize(windowSize);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        first = new QLineEdit(window.get());
        layout->addWidget(first);
        // Made without a parent: scrollColumn puts it under the area, and from there it is deleted
        // with the window.
        content = new QWidget;
        content->setMinimumSize(contentSize);
        area = scrollColumn(content, options, window.get());
        layout->addWidget(area, 1);
        last = new QLineEdit(window.get());
        layout->addWidget(last);
        window->show();
        // A constructor cannot use the ASSERT macros, since they return from the function, so a
        // window that does not show is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
    }

    // Owns the whole tree. The plain pointers below are children of it and hold as long as this
    // struct lives.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* first = nullptr;
    QLineEdit* last = nullptr;
    QWidget* content = nullptr;
    QScrollArea* area = nullptr;
};

TEST(ScrollColumn, ScrollsOnlyTheWayItIsMeantTo)
{
    // Content larger than the window both ways.
    const QSize big(900, 1500);
    const QSize windowSize(393, 600);
    {
        const Shown vertical({.name = QStringLiteral("column")}, big, windowSize);
        EXPECT_EQ(vertical.area->objectName(), "column");
        EXPECT_GT(vertical.area->verticalScrollBar()->maximum(), 0);
        // The content is 900 wide in a window of 393, so the bar is absent because of the
        // direction chosen and not because the content fits.
        EXPECT_FALSE(vertical.area->horizontalScrollBar()->isVisible());
        EXPECT_EQ(vertical.area->frameShape(), QFrame::NoFrame);
    }
    {
        const Shown horizontal({.scrolls = Qt::Horizontal}, big, windowSize);
        EXPECT_GT(horizontal.area->horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(horizontal.area->verticalScrollBar()->isVisible());
    }
}

TEST(ScrollColumn, CappedContentSitsInTheMiddleOrTakesTheWholeWidth)
{
    struct Case {
        int windowWidth;
        int maxWidth;
        int contentWidth;
        int left;
    };
    // In the first case the cap leaves 1200 - 800 = 400 pixels, half of them on the left. In the
    // second the window is narrower than the cap, so the cap has no effect. A cap of 0 means no
    // cap.
    const Case cases[] = {
        {1200, 800, 800, 200},
        {600, 800, 600, 0},
        {1200, 0, 1200, 0},
    };
    for (const Case& c : cases) {
        // The content asks for just 10 by 100, so its width comes from the column, and it is low
        // enough that no vertical bar takes width from the viewport.
        const Shown shown({.maxWidth = c.maxWidth}, QSize(10, 100), QSize(c.windowWidth, 600));
        const int width = shown.area->viewport()->width();
        ASSERT_EQ(width, c.windowWidth);
        EXPECT_EQ(shown.content->width(), c.contentWidth) << c.windowWidth << " / " << c.maxWidth;
        EXPECT_EQ(shown.content->mapTo(shown.area->viewport(), QPoint()).x(), c.left);
    }
}

TEST(ScrollColumn, GroundsAndFocusAsAsked)
{
    {
        const Shown plain({.ground = QPalette::Window}, QSize(10, 100), QSize(393, 600));
        EXPECT_EQ(plain.area->backgroundRole(), QPalette::Window);
        EXPECT_FALSE(plain.area->viewport()->autoFillBackground());
    }
    {
        const Shown filled({.fillViewport = true, .viewportRole = QPalette::Window, .clearContent = true},
                           QSize(10, 100), QSize(393, 600));
        EXPECT_TRUE(filled.area->viewport()->autoFillBackground());
        EXPECT_EQ(filled.area->viewport()->backgroundRole(), QPalette::Window);
        // QScrollArea turns this property on for the widget it is given, so clearContent has to
        // turn it off after the content is handed over, or the content would cover the viewport's
        // ground.
        EXPECT_FALSE(filled.content->autoFillBackground());
    }
    // An area that takes no focus is passed by on Tab.
    for (const bool takesFocus : {true, false}) {
        const Shown shown({.takesFocus = takesFocus}, QSize(10, 100), QSize(393, 600));
        shown.first->setFocus();
        QTest::keyClick(shown.first, Qt::Key_Tab);
        // Asked of the window and not of the application, because the window remembers its focus
        // widget even while it is not the active one.
        EXPECT_EQ(shown.window->focusWidget() == shown.area, takesFocus);
        EXPECT_EQ(shown.window->focusWidget() == shown.last, !takesFocus);
    }
}

// Built before its window shows, the area takes the content as it first
// shows: until then the content is only its hidden child.
TEST(ScrollColumn, TakesTheContentWhenFirstPolished)
{
    QWidget window;
    window.resize(393, 600);
    auto* layout = new QVBoxLayout(&window);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->setMinimumSize(10, 1500);
    auto* area = scrollColumn(content, {.clearContent = true, .maxWidth = 300, .takeWhenPolished = true}, &window);
    layout->addWidget(area);
    EXPECT_EQ(area->widget(), nullptr);
    EXPECT_EQ(area->findChild<QWidget*>(QStringLiteral("content")), content);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    ASSERT_NE(area->widget(), nullptr);
    // The area's widget need not be the content itself, since the capped width may call for a
    // holder around it; the test asks just that the content is inside.
    EXPECT_TRUE(area->widget()->isAncestorOf(content));
    EXPECT_TRUE(content->isVisible());
    EXPECT_FALSE(content->autoFillBackground());
    // The cap holds on this path too: 300 of the window's 393.
    EXPECT_EQ(content->width(), 300);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace veldrun
