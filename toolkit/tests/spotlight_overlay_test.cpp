// The guided tour: its order, the hole over each target, clicks in the hole
// and on the dark, targets not shown, Skip and Esc, and the hole following
// the host's layout.
#include "toolkit/src/spotlight_overlay.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace spotlight_overlay_test {

using toolkit::SpotlightOverlay;

// Three real buttons in a shown window serve as tour targets. They share one click counter, so a
// click that gets through the overlay shows up in it.
class SpotlightOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 600);
        auto* layout = new QVBoxLayout(window.get());
        // The stretch takes the spare height and pushes the buttons to the bottom. That leaves
        // room above them for the tour's text and keeps the point (5, 5) clear of any button.
        layout->addStretch(1);
        for (int i = 0; i < 3; ++i) {
            auto* button = new QPushButton(QStringLiteral("button %1").arg(i), window.get());
            QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
            layout->addWidget(button);
            buttons.push_back(button);
        }
        // The window must be on screen before a test clicks: clicks go to its windowHandle(),
        // which exists once the window has been shown.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A tour of the buttons in `order`, the first two with Skip at the top.
    SpotlightOverlay* startTour(const std::vector<int>& order)
    {
        std::vector<SpotlightOverlay::Target> targets;
        for (const int index : order) {
            // The number in the id is the button's index, not the step's position. targets.size()
            // is read before the new entry goes in, so it is 0 and 1 for the first two targets,
            // which get topRight, and 2 or more from the third on.
            targets.push_back({QStringLiteral("step%1").arg(index), buttons[static_cast<std::size_t>(index)],
                               [index] { return QStringLiteral("Title %1").arg(index); },
                               [] { return QStringLiteral("Message"); },
                               targets.size() < 2 ? SpotlightOverlay::SkipPlace::topRight
                                                  : SpotlightOverlay::SkipPlace::bottomRight});
        }
        auto* tour = new SpotlightOverlay(window.get(), std::move(targets), [] { return QStringLiteral("Skip"); });
        // New spies replace those of an earlier tour, so counts start from 0 with each startTour.
        // They are attached after the constructor returns and before events run, so a tour that
        // ends at once must signal from the event loop to be counted.
        finished = std::make_unique<QSignalSpy>(tour, &SpotlightOverlay::finished);
        skipped = std::make_unique<QSignalSpy>(tour, &SpotlightOverlay::skipped);
        QCoreApplication::processEvents();
        return tour;
    }

    // A click through the window, as the user makes it.
    void clickAt(QPoint pos) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pos); }
    // The widget's rectangle in window coordinates. It can be compared with holeRect() directly
    // because the overlay covers the window from its top left corner.
    QRect mapped(const QWidget* widget) const { return {widget->mapTo(window.get(), QPoint(0, 0)), widget->size()}; }

    std::unique_ptr<QWidget> window;
    std::vector<QPushButton*> buttons;
    int clicks = 0;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> skipped;
};

TEST_F(SpotlightOverlayTest, HoleClicksWalkTheTargetsInOrderAndNeverReachThem)
{
    // Button 0 is a target twice, so step and button differ: at step 3 the index is 3 while the
    // title is "Title 0". A QPointer holds the tour because it deletes itself after its end.
    const QPointer<SpotlightOverlay> tour = startTour({1, 0, 2, 0});
    ASSERT_TRUE(tour);
    EXPECT_EQ(tour->geometry(), window->rect());
    // Dark but for the hole.
    const QImage shot = window->grab().toImage();
    const QRect hole = tour->holeRect();
    // qGray runs from 0 for black to 255 for white. One sample lies in the far corner, the other
    // just inside the top edge of the hole.
    EXPECT_LT(qGray(shot.pixel(5, 5)), 80);
    EXPECT_GT(qGray(shot.pixel(hole.center().x(), hole.top() + 2)), 150);
    const std::vector<int> expected{1, 0, 2, 0};
    for (std::size_t step = 0; step < expected.size(); ++step) {
        ASSERT_TRUE(tour) << step;
        const QWidget* target = buttons[static_cast<std::size_t>(expected[step])];
        EXPECT_EQ(tour->currentIndex(), static_cast<int>(step));
        EXPECT_EQ(tour->holeRect(), mapped(target)) << step;
        EXPECT_EQ(tour->titleLabel()->text(), QStringLiteral("Title %1").arg(expected[step]));
        // The text sits above the hole.
        EXPECT_LE(tour->titleLabel()->parentWidget()->geometry().bottom(), tour->holeRect().top());
        // A click on the dark does nothing.
        clickAt(QPoint(5, 5));
        EXPECT_EQ(tour->currentIndex(), static_cast<int>(step));
        clickAt(mapped(target).center());
    }
    // Four clicks in the hole moved the tour on four times, and none reached the button
    // underneath.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(skipped->count(), 0);
    // The finished tour waits for its deferred deletion; delivering that event here lets the test
    // see the pointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tour);
    // The controls work again.
    clickAt(mapped(buttons[0]).center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(SpotlightOverlayTest, TargetsNotShownArePassedOver)
{
    buttons[1]->hide();
    const QPointer<SpotlightOverlay> tour = startTour({1, 2, 1});
    ASSERT_TRUE(tour);
    // Button 1 is hidden, so the tour opens on the second entry. After one click the remaining
    // entry is hidden too, and the tour finishes.
    EXPECT_EQ(tour->currentId(), "step2");
    clickAt(tour->holeRect().center());
    EXPECT_EQ(finished->count(), 1);

    // With none shown the tour ends at once.
    for (QPushButton* button : buttons) {
        button->hide();
    }
    const QPointer<SpotlightOverlay> empty = startTour({0, 1});
    // Counted by the spy of this second tour, so the finish of the first one is not included.
    EXPECT_EQ(finished->count(), 1);
    // Deletion may still be pending at this point, so a tour that is hidden but not yet gone is
    // accepted as well.
    EXPECT_TRUE(empty == nullptr || !empty->isVisible());
}

TEST_F(SpotlightOverlayTest, SkipSitsTopRightForTheFirstTwoAndEndsTheTour)
{
    const QPointer<SpotlightOverlay> tour = startTour({0, 1, 2});
    ASSERT_TRUE(tour);
    // Reads the geometry afresh on each call, since the button moves between steps. The window is
    // 400 by 600, so the limits below are 150 and 450 for the top edge and 200 for the left edge.
    const auto skipRect = [&] { return tour->skipButton()->geometry(); };
    EXPECT_LT(skipRect().top(), window->height() / 4);
    EXPECT_GT(skipRect().left(), window->width() / 2);
    EXPECT_EQ(tour->skipButton()->text(), "Skip");
    clickAt(tour->holeRect().center());
    EXPECT_LT(skipRect().top(), window->height() / 4);
    clickAt(tour->holeRect().center());
    EXPECT_GT(skipRect().top(), window->height() * 3 / 4);
    EXPECT_GT(skipRect().left(), window->width() / 2);

    // The button's geometry is relative to the overlay, while clickAt wants window coordinates.
    clickAt(tour->mapTo(window.get(), skipRect().center()));
    EXPECT_EQ(skipped->count(), 1);
    EXPECT_EQ(finished->count(), 0);
    EXPECT_EQ(clicks, 0);

    // Esc skips too, and the host's shortcuts wait while the tour shows.
    int spaces = 0;
    // A shortcut's default context is its whole window, so without the tour a Space pressed there
    // would trigger it.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), window.get());
    QObject::connect(space, &QShortcut::activated, [&] { ++spaces; });
    const QPointer<SpotlightOverlay> again = startTour({0, 1});
    // Keyboard handling depends on the overlay having taken the focus by itself; the test does not
    // give it.
    ASSERT_TRUE(again && again->hasFocus());
    QTest::keyClick(again, Qt::Key_Space);
    EXPECT_EQ(spaces, 0);
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_EQ(skipped->count(), 1);
    EXPECT_EQ(finished->count(), 0);
}

TEST_F(SpotlightOverlayTest, TheHoleFollowsTheHostAndTheTarget)
{
    const QPointer<SpotlightOverlay> tour = startTour({2});
    ASSERT_TRUE(tour);
    window->resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(tour->geometry(), window->rect());
    EXPECT_EQ(tour->holeRect(), mapped(buttons[2]));
    // The window was 400 wide before, so a right edge beyond 450 proves that Skip was placed again
    // for the new width of 500.
    EXPECT_GT(tour->skipButton()->geometry().right(), 450);

    // Hiding a sibling changes the layout but not the window's size, so the hole must also agree
    // with the target when no resize of the host occurs.
    buttons[0]->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(tour->holeRect(), mapped(buttons[2]));
}

} // namespace spotlight_overlay_test
