/*
 * Checks how dialogs come in on the overlay: centred ones grow and fade in, those at an edge slide
 * in from beyond it, and popups are there at once. Animation time is moved by hand, so each test
 * shows a dialog, advances the driver and compares the reported entrance, and often a grabbed
 * pixel, with the value due at that moment. An entrance takes 200 ms, and the 100 ms stops are
 * compared with one shared eased value. The frame's laid-out geometry stays put meanwhile, so the
 * place where it is drawn is that geometry plus the entrance offset.
 */
#include "testing/test_main/manual_animation_driver.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/tests/support/shell_window.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

namespace overlay_entrance_test {

using toolkit::OverlayDialog;
using toolkit::OverlayService;

// Content is filled with this one colour, so a single pixel tells whether it is drawn there at
// full opacity.
const QColor kContent(200, 0, 0);

QWidget* redBox(int width, int height)
{
    auto* content = new QWidget;
    content->setFixedSize(width, height);
    // A plain child widget does not paint its palette's Window colour unless this is set.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, kContent);
    content->setPalette(palette);
    return content;
}

OverlayService::DialogOptions at(Qt::Alignment alignment, const QString& tag = {})
{
    OverlayService::DialogOptions options;
    options.alignment = alignment;
    options.tag = tag;
    return options;
}

class OverlayEntranceTest : public toolkit_test::ShellWindow {
protected:
    // Renders the whole window anew, so the pixel shows whatever lies on top at that point, mask
    // included.
    [[nodiscard]] QColor pixel(QPoint at) const { return window->grab().toImage().pixelColor(at); }

    veldrun::testing::ManualAnimationDriver time;
    // Eased progress half-way through.
    const double half = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(0.5);
};

TEST_F(OverlayEntranceTest, CentreDialogScalesAndFadesIn)
{
    OverlayDialog* dialog = overlay->showDialog(redBox(120, 80), at(Qt::AlignCenter));
    const QRect frame = dialog->frame()->geometry();
    ASSERT_TRUE(dialog->isEntering());

    // The advances add up, so the checks fall at 0, 100 and 200 ms. The eased progress there is 0,
    // 1 - 0.5^3 = 0.875 and 1.
    const struct {
        qint64 advance;
        double progress;
    } steps[] = {{0, 0.0}, {100, half}, {100, 1.0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.progress);
        time.advanceBy(step.advance);
        const OverlayDialog::Entrance e = dialog->entrance();
        EXPECT_DOUBLE_EQ(e.scale, OverlayDialog::kEntranceScale + (1 - OverlayDialog::kEntranceScale) * step.progress);
        EXPECT_DOUBLE_EQ(e.opacity, step.progress);
        EXPECT_EQ(e.offset, QPointF());
        // The laid-out place never moves; only the drawing does.
        EXPECT_EQ(dialog->frame()->geometry(), frame);
    }
    EXPECT_FALSE(dialog->isEntering());
    // The finished frame carries no graphics effect, so the pixel below has to be the content's
    // own colour.
    EXPECT_EQ(dialog->frame()->graphicsEffect(), nullptr);
    EXPECT_EQ(pixel(frame.topLeft()), kContent);
}

TEST_F(OverlayEntranceTest, EdgeDialogSlidesInFromItsEdge)
{
    const struct {
        const char* name;
        Qt::Alignment alignment;
        QPoint direction; // from where it is laid out towards its edge
    } cases[] = {
        {"bottom", Qt::AlignBottom | Qt::AlignHCenter, {0, 1}},
        {"top", Qt::AlignTop | Qt::AlignHCenter, {0, -1}},
        {"left", Qt::AlignLeft | Qt::AlignVCenter, {-1, 0}},
        {"right", Qt::AlignRight | Qt::AlignVCenter, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayDialog* dialog = overlay->showDialog(redBox(120, 80), at(c.alignment));
        const QRect frame = dialog->frame()->geometry();
        const QRect window = dialog->rect();

        // At first it lies just past its edge, wholly outside the window.
        const QPointF away = dialog->entrance().offset;
        EXPECT_EQ(dialog->entrance().scale, 1);
        EXPECT_EQ(dialog->entrance().opacity, 1);
        // A positive product means the offset points towards the edge: for "top" the offset's y is
        // negative, and times -1 it comes out above zero.
        EXPECT_GT(QPointF::dotProduct(away, QPointF(c.direction)), 0);
        const QRect start = frame.translated(away.toPoint());
        EXPECT_FALSE(start.intersects(window));
        // Grown by one pixel on each side it does reach the window, so it starts no further out
        // than it has to.
        EXPECT_TRUE(start.adjusted(-1, -1, 1, 1).intersects(window));
        EXPECT_NE(pixel(frame.center()), kContent);

        time.advanceBy(100);
        const QPointF mid = dialog->entrance().offset;
        // At half time 1 - 0.875 of the way is left, so an offset of 80 would be down to 10.
        EXPECT_NEAR(mid.x(), away.x() * (1 - half), 1e-9);
        EXPECT_NEAR(mid.y(), away.y() * (1 - half), 1e-9);
        // Drawn where it is at that moment: its trailing part is on screen,
        // the part nearest the centre of the window still mask.
        const QPoint shift = mid.toPoint();
        const QRect drawn = frame.translated(shift);
        EXPECT_EQ(pixel(drawn.center()), kContent);
        // A point just inside the frame's side that faces the middle of the window. For the bottom
        // dialog it is 80 / 2 - 2 = 38 above the frame's centre, which the slide covers last.
        const QPoint lead = frame.center() - QPoint(c.direction.x() * (frame.width() / 2 - 2),
                                                    c.direction.y() * (frame.height() / 2 - 2));
        EXPECT_NE(pixel(lead), kContent);

        time.advanceBy(100);
        EXPECT_FALSE(dialog->isEntering());
        EXPECT_EQ(dialog->entrance().offset, QPointF());
        EXPECT_EQ(pixel(lead), kContent);
        dialog->close();
        // A closed dialog is deleted through the event queue; sending the deletion now keeps it
        // out of the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OverlayEntranceTest, ClosedWhileComingInItIsGoneAndTheNextOneComesInAfresh)
{
    const QPointer<OverlayDialog> first = overlay->showDialog(redBox(120, 80), at(Qt::AlignCenter, QStringLiteral("t")));
    time.advanceBy(60);
    // Shown again under its tag it keeps coming in, not starting over.
    overlay->showDialog(redBox(120, 80), at(Qt::AlignCenter, QStringLiteral("t")));
    // 60 + 40 = 100 ms after the first show, so the halfway value is due only if the second show
    // left the entrance running. After a restart it would be just 40 ms in.
    time.advanceBy(40);
    EXPECT_DOUBLE_EQ(first->entrance().opacity, half);

    const QRect frame = first->frame()->geometry();
    ASSERT_TRUE(overlay->dismissDialog(QStringLiteral("t")));
    // Dismissing has to stop the entrance on the spot: the dialog is hidden and its effect is gone
    // before the object is deleted.
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->isEntering());
    EXPECT_EQ(first->frame()->graphicsEffect(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Nothing of it is left on screen.
    EXPECT_NE(pixel(frame.center()), kContent);

    OverlayDialog* next = overlay->showDialog(redBox(120, 80), at(Qt::AlignCenter, QStringLiteral("t")));
    // The tag went with the closed dialog, so the same tag now gets a new dialog that starts from
    // zero.
    EXPECT_TRUE(next->isEntering());
    EXPECT_EQ(next->entrance().opacity, 0);
    time.advanceBy(100);
    EXPECT_DOUBLE_EQ(next->entrance().opacity, half);
    time.advanceBy(100);
    EXPECT_FALSE(next->isEntering());
    EXPECT_EQ(pixel(next->frame()->geometry().center()), kContent);
}

TEST_F(OverlayEntranceTest, PopupNextToItsAnchorAppearsAtOnce)
{
    OverlayDialog* popup = overlay->showPopup(redBox(80, 40), current());
    // No time is advanced first: the popup has to be at full size and opacity as soon as showPopup
    // returns.
    EXPECT_FALSE(popup->isEntering());
    EXPECT_EQ(popup->entrance().scale, 1);
    EXPECT_EQ(popup->entrance().opacity, 1);
}

} // namespace overlay_entrance_test
