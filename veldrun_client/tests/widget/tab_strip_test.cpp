// The tab strip: which tab a click selects in each look, what it says, new
// labels, a packed row wider than the strip, counts and hidden tabs.
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/widget/tab_strip.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun {
namespace {

using Look = TabStrip::Look;

// The height comes from the strip's own size hint for its look, and the width from the caller, so
// a test can make the row fit or overflow. The function returns a value, which rules out the
// ASSERT macros, so a strip that is not shown is recorded as a failure and still returned.
std::unique_ptr<TabStrip> shownStrip(std::vector<TabLabel> labels, Look look, int width)
{
    auto strip = std::make_unique<TabStrip>(std::move(labels), nullptr, look);
    strip->resize(width, strip->sizeHint().height());
    strip->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    return strip;
}

// Sends a wheel event to the middle of the widget. Qt counts 120 for one notch, so -1 becomes an
// angle of -120, the turn towards the user that moves a row on to its later tabs. sendEvent
// delivers at once, so the new position can be read right after the call.
void wheel(QWidget* widget, int notches)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

TEST(TabStripTest, AClickSelectsItsTabAndAClickOnTheSelectedOneOnlySaysSo)
{
    for (const Look look : {Look::even, Look::packed}) {
        SCOPED_TRACE(look == Look::even ? "even" : "packed");
        // A label is either a member of S, looked up in the current language, or a plain text as
        // it stands.
        auto strip = shownStrip({&S::allTime, QStringLiteral("2025 Q1"), QStringLiteral("2025 Q2")}, look, 360);
        QSignalSpy clicked(strip.get(), &TabStrip::tabClicked);
        QSignalSpy changed(strip.get(), &TabStrip::currentChanged);

        QTest::mouseClick(strip.get(), Qt::LeftButton, {}, strip->tabRect(2).center());
        EXPECT_EQ(strip->currentIndex(), 2);
        QTest::mouseClick(strip.get(), Qt::LeftButton, {}, strip->tabRect(2).center());
        EXPECT_EQ(strip->currentIndex(), 2);

        ASSERT_EQ(clicked.count(), 2);
        // The first index picks the signal, the second its argument, here the tab that was
        // clicked.
        EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
        EXPECT_EQ(clicked.at(1).at(0).toInt(), 2);
        ASSERT_EQ(changed.count(), 1) << "the second click changes nothing";
        EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    }
}

TEST(TabStripTest, PackedTabsAreAsWideAsTheirLabelsFromTheStart)
{
    const QString longName = QStringLiteral("The season with a long name");
    auto strip = shownStrip({&S::allTime, QStringLiteral("Q1"), longName}, Look::packed, 600);
    EXPECT_EQ(strip->tabText(0), S::current().allTime());
    EXPECT_EQ(strip->tabText(2), longName);
    EXPECT_EQ(strip->tabRect(0).left(), 0);
    for (int i = 1; i < strip->count(); ++i) {
        // QRect::right() is the last pixel inside, left + width - 1. A tab from 0 that is 50 wide
        // has its right at 49, and the next one starts at 50 with no gap.
        EXPECT_EQ(strip->tabRect(i).left(), strip->tabRect(i - 1).right() + 1) << i;
    }
    EXPECT_LT(strip->tabRect(1).width(), strip->tabRect(2).width());
    EXPECT_GE(strip->tabRect(2).width(), strip->fontMetrics().horizontalAdvance(longName));
    // Makes sure the click below misses the tabs: the last tab ends before 600 - 20 = 580, and the
    // click goes to 590.
    ASSERT_LT(strip->tabRect(2).right(), strip->width() - 20);

    QSignalSpy clicked(strip.get(), &TabStrip::tabClicked);
    QTest::mouseClick(strip.get(), Qt::LeftButton, {}, QPoint(strip->width() - 10, strip->height() / 2));
    EXPECT_EQ(clicked.count(), 0) << "the room after the last tab is no tab";
    EXPECT_EQ(strip->currentIndex(), 0);
}

TEST(TabStripTest, NewLabelsKeepTheSelectionQuietly)
{
    auto strip = shownStrip({&S::allTime, QStringLiteral("A"), QStringLiteral("B")}, Look::packed, 400);
    strip->setCurrentIndex(2);
    // Set up after the selection was made, so it counts just what setLabels does.
    QSignalSpy changed(strip.get(), &TabStrip::currentChanged);

    strip->setLabels({&S::allTime, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(strip->count(), 4);
    EXPECT_EQ(strip->currentIndex(), 2);
    EXPECT_EQ(strip->tabText(3), QStringLiteral("C"));

    // Index 2 no longer exists with one label, so the selection drops to 0. Even this move sends
    // no currentChanged, and asking for the text of a tab past the end gives an empty string.
    strip->setLabels({&S::allTime});
    EXPECT_EQ(strip->currentIndex(), 0) << "the last tab there is";
    EXPECT_EQ(strip->tabText(1), QString());
    EXPECT_EQ(changed.count(), 0);
}

TEST(TabStripTest, APackedRowWiderThanTheStripScrollsToTheSelectedTabAndWithTheWheel)
{
    std::vector<TabLabel> labels;
    for (int i = 1; i <= 8; ++i) {
        labels.emplace_back(QStringLiteral("Season %1").arg(i));
    }
    auto strip = shownStrip(labels, Look::packed, 200);
    ASSERT_GT(strip->tabRect(7).right(), strip->width()) << "the row overflows";

    strip->setCurrentIndex(7);
    EXPECT_GE(strip->tabRect(7).left(), 0);
    // For a strip 200 wide this is 199, its last pixel: the row scrolls just far enough, with no
    // room left after the last tab.
    EXPECT_EQ(strip->tabRect(7).right(), strip->width() - 1) << "the selected tab in view, at the end";
    strip->setCurrentIndex(0);
    EXPECT_EQ(strip->tabRect(0).left(), 0);

    wheel(strip.get(), -1);
    // tabRect is in the strip's coordinates with the scroll taken in, so a row that has moved on
    // puts its first tab at a negative left.
    const int scrolled = strip->tabRect(0).left();
    EXPECT_LT(scrolled, 0) << "the wheel moves the row on";
    // 100 notches go far past either end of the row, so these two calls test that the scroll stops
    // at its limits.
    wheel(strip.get(), -100);
    EXPECT_EQ(strip->tabRect(7).right(), strip->width() - 1) << "no further than the last tab";
    wheel(strip.get(), 100);
    EXPECT_EQ(strip->tabRect(0).left(), 0);

    auto fitting = shownStrip({QStringLiteral("A"), QStringLiteral("B")}, Look::packed, 400);
    wheel(fitting.get(), -1);
    EXPECT_EQ(fitting->tabRect(0).left(), 0) << "a row that fits stays put";
}

TEST(TabStripTest, ACountedTabGrowsByItsPillAndTheTabsAfterItMoveOn)
{
    auto strip = shownStrip({&S::allTime, QStringLiteral("Q1"), QStringLiteral("Q2")}, Look::counted, 400);
    strip->setSpacing(4);
    const QRect plain = strip->tabRect(0);
    // The pixels strictly between the two tabs: with a right of 49 and a next left of 54 the gap
    // is 54 - 49 - 1 = 4.
    const int gap = strip->tabRect(1).left() - plain.right() - 1;
    EXPECT_GT(gap, 0) << "spaced";
    EXPECT_EQ(plain.left(), 0);

    strip->setTabCount(0, 12);
    EXPECT_EQ(strip->tabCount(0), 12);
    const QRect counted = strip->tabRect(0);
    EXPECT_GT(counted.width(), plain.width()) << "room for the pill";
    EXPECT_EQ(strip->tabRect(1).left(), counted.right() + 1 + gap);
    // The hint ends with the last tab; the spacing lies between tabs and is not added after the
    // last one.
    EXPECT_EQ(strip->sizeHint().width(), strip->tabRect(2).right() + 1);

    QSignalSpy clicked(strip.get(), &TabStrip::tabClicked);
    // Selects another tab first, so that the click on the pill has a selection to change back to
    // 0.
    QTest::mouseClick(strip.get(), Qt::LeftButton, {}, strip->tabRect(1).center());
    EXPECT_EQ(strip->currentIndex(), 1);
    // Where the pill is drawn, past the label.
    QTest::mouseClick(strip.get(), Qt::LeftButton, {}, QPoint(counted.right() - 4, counted.center().y()));
    EXPECT_EQ(strip->currentIndex(), 0);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 0);

    // A count of 0 takes the pill away again and the tab returns to its exact former place.
    strip->setTabCount(0, 0);
    EXPECT_EQ(strip->tabRect(0), plain) << "no count, no pill";
}

TEST(TabStripTest, AHiddenTabTakesNoRoomNoClicksAndNoArrowKey)
{
    for (const Look look : {Look::even, Look::packed, Look::counted}) {
        SCOPED_TRACE(static_cast<int>(look));
        auto strip = shownStrip({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}, look, 360);
        // Kept from before the tab is hidden, for the click at its old place and for the
        // comparison once it is shown again.
        const QRect second = strip->tabRect(1);
        strip->setTabHidden(1, true);
        EXPECT_TRUE(strip->isTabHidden(1));
        EXPECT_TRUE(strip->tabRect(1).isEmpty());
        EXPECT_EQ(strip->tabRect(2).left(), strip->tabRect(0).right() + 1) << "the third follows the first";
        if (look == Look::even) {
            // Two shown tabs in 360 pixels get 180 each.
            EXPECT_EQ(strip->tabRect(2).width(), strip->width() / 2) << "the shown tabs share the width";
        }

        QSignalSpy clicked(strip.get(), &TabStrip::tabClicked);
        QTest::mouseClick(strip.get(), Qt::LeftButton, {}, strip->tabRect(2).center());
        EXPECT_EQ(strip->currentIndex(), 2);
        // What lies here now differs by look, another tab or empty room, so the test rules out
        // index 1 and names no other.
        QTest::mouseClick(strip.get(), Qt::LeftButton, {}, second.center());
        EXPECT_NE(strip->currentIndex(), 1) << "where the hidden tab was";
        // Goes through the signals as well as the index, since a click reported for the hidden tab
        // could leave the selection alone.
        for (const QList<QVariant>& arguments : clicked) {
            EXPECT_NE(arguments.at(0).toInt(), 1);
        }

        // Starts from the first tab, so the next index would be the hidden 1 and the arrow has to
        // go on to 2.
        strip->setCurrentIndex(0);
        QTest::keyClick(strip.get(), Qt::Key_Right);
        EXPECT_EQ(strip->currentIndex(), 2) << "the arrow passes over the hidden tab";
        QTest::keyClick(strip.get(), Qt::Key_Left);
        EXPECT_EQ(strip->currentIndex(), 0);

        strip->setTabHidden(1, false);
        EXPECT_EQ(strip->tabRect(1), second);
    }
}

} // namespace
} // namespace veldrun
