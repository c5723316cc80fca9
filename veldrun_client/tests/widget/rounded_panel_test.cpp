// A panel's padding reaches its layout in the panel's lengths and follows the
// window's scale while the panel lives; its shadow shows around its card, in
// room that reaches over what lies around it, and input in that room goes to
// what lies beneath.
#include "veldrun_client/src/widget/rounded_panel.h"

#include "toolkit/src/page_clock.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/tests/support/root_scope_fixture.h"
#include "veldrun_client/tests/support/shadow_room.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

class RoundedPanelTest : public testing::RootScopeFixture {
protected:
    void TearDown() override
    {
        toolkit::ScreenScale::instance().setWindowSize(
            {toolkit::ScreenScale::kDesignWidth, toolkit::ScreenScale::kDesignHeight});
        RootScopeFixture::TearDown();
    }
};

TEST_F(RoundedPanelTest, PaddingFollowsTheScaleInThePanelsLengths)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    toolkit::ScreenScale& scale = toolkit::ScreenScale::instance();
    scale.setWindowSize({toolkit::ScreenScale::kDesignWidth, toolkit::ScreenScale::kDesignHeight});
    const struct {
        Lengths lengths;
        QMargins atDesign;
        QMargins twiceAsLarge;
        QMargins widerOnly; // radii follow the smaller factor
    } cases[] = {
        {Lengths::design, {12, 10, 6, 3}, {24, 20, 12, 6}, {12, 10, 6, 3}},
        {Lengths::logical, {12, 10, 6, 3}, {12, 10, 6, 3}, {12, 10, 6, 3}},
    };
    for (const auto& c : cases) {
        scale.setWindowSize({toolkit::ScreenScale::kDesignWidth, toolkit::ScreenScale::kDesignHeight});
        RoundedPanel panel(context, 8, nullptr, c.lengths);
        auto* layout = new QVBoxLayout(&panel);
        panel.setPadding(12, 10, 6, 3);
        EXPECT_EQ(layout->contentsMargins(), c.atDesign);

        scale.setWindowSize({2 * toolkit::ScreenScale::kDesignWidth, 2 * toolkit::ScreenScale::kDesignHeight});
        EXPECT_EQ(layout->contentsMargins(), c.twiceAsLarge);

        scale.setWindowSize({2 * toolkit::ScreenScale::kDesignWidth, toolkit::ScreenScale::kDesignHeight});
        EXPECT_EQ(layout->contentsMargins(), c.widerOnly);

        // A new padding replaces the old one, on scale changes too.
        panel.setPadding(4, 4, 4, 4);
        scale.setWindowSize({2 * toolkit::ScreenScale::kDesignWidth, 2 * toolkit::ScreenScale::kDesignHeight});
        const int four = c.lengths == Lengths::design ? 8 : 4;
        EXPECT_EQ(layout->contentsMargins(), QMargins(four, four, four, four));
    }
}

// A white panel with a shadow on a white ground, laid out 30 inside its
// holder: the card sits where the layout puts it, the shadow shows around it.
TEST_F(RoundedPanelTest, TheShadowShowsAroundTheCardInRoomOverItsSurroundings)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    QWidget holder;
    holder.setAutoFillBackground(true);
    QPalette ground = holder.palette();
    ground.setColor(QPalette::Window, Qt::white);
    holder.setPalette(ground);
    auto* layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(30, 30, 30, 30);
    auto* panel = new RoundedPanel(context, 12, &holder, Lengths::logical);
    panel->setFill([](const QRectF&, const QPalette&) { return QBrush(Qt::white); });
    panel->setShadow(QColor(0, 0, 0, 40), 4, 10);
    panel->setClickable(true);
    panel->setFixedHeight(100 + panel->contentsMargins().top() + panel->contentsMargins().bottom());
    addPanel(layout, panel);
    holder.resize(300, 160);
    holder.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // The card where the layout places a piece; the room reaches past it.
    const QRect card(panel->mapTo(&holder, panel->cardRect().topLeft()), panel->cardRect().size());
    EXPECT_EQ(card, QRect(30, 30, 240, 100));
    const QMargins room = panel->shadow().reach();
    EXPECT_GT(room.bottom(), room.top()) << "4 down";
    EXPECT_EQ(panel->geometry(), card.marginsAdded(room));

    const QImage picture = holder.grab().toImage();
    const auto grey = [&](QPoint at) { return qGray(picture.pixel(at)); };
    const int middle = card.center().x();
    EXPECT_EQ(grey(card.center()), 255) << "the card's own fill";
    const struct {
        const char* where;
        QPoint at;
    } shaded[] = {
        {"under the card", {middle, card.bottom() + 3}},
        {"beside the card", {card.right() + 3, card.center().y()}},
        {"over the card", {middle, card.top() - 2}},
    };
    for (const auto& c : shaded) {
        SCOPED_TRACE(c.where);
        EXPECT_LT(grey(c.at), 255);
    }
    EXPECT_LT(grey({middle, card.bottom() + 3}), grey({middle, card.top() - 3})) << "darker below than above";
    EXPECT_EQ(grey({middle, 2}), 255) << "out of the shadow's reach";

    // A click in the room is not the card's.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    QSignalSpy clicked(panel, &RoundedPanel::clicked);
    QTest::mouseClick(holder.windowHandle(), Qt::LeftButton, {}, QPoint(middle, card.bottom() + 3));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(holder.windowHandle(), Qt::LeftButton, {}, card.center());
    EXPECT_EQ(clicked.count(), 1);
}

// A card raised over its neighbour above, whose shadow's room reaches over
// that neighbour: the shadow shows over it, and the pointer, a click and the
// wheel in the room are the neighbour's; a click on the card is the card's.
TEST_F(RoundedPanelTest, InputInTheShadowsRoomReachesWhatLiesBeneath)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->setSpacing(0);
    auto* above = new QWidget(&holder);
    above->setObjectName(QStringLiteral("above"));
    above->setAutoFillBackground(true);
    QPalette ground = above->palette();
    ground.setColor(QPalette::Window, Qt::white);
    above->setPalette(ground);
    above->setMouseTracking(true);
    layout->addWidget(above, 1);
    auto* panel = new RoundedPanel(context, 12, &holder, Lengths::logical);
    panel->setObjectName(QStringLiteral("card"));
    panel->setFill([](const QRectF&, const QPalette&) { return QBrush(Qt::white); });
    panel->setShadow(QColor(0, 0, 0, 60), -1, 10);
    panel->setClickable(true);
    panel->setFixedHeight(80 + panel->contentsMargins().top() + panel->contentsMargins().bottom());
    addPanel(layout, panel);
    panel->raise();
    holder.resize(300, 240);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const std::optional<QPoint> strip = testing::roomOver(*panel, *above);
    ASSERT_TRUE(strip.has_value()) << "the room reaches over the neighbour";
    const QImage picture = holder.grab().toImage();
    EXPECT_LT(qGray(picture.pixel(*strip)), 255) << "the shadow over the neighbour";

    const auto name = [](const QWidget* widget) {
        return widget != nullptr ? widget->objectName().toStdString() : std::string("nothing");
    };
    const testing::Reached inRoom = testing::inputAt(holder, *strip);
    EXPECT_EQ(name(inRoom.hover), "above");
    EXPECT_EQ(name(inRoom.press), "above");
    EXPECT_EQ(name(inRoom.wheel), "above");
    QSignalSpy clicked(panel, &RoundedPanel::clicked);
    const QRect card(panel->mapTo(&holder, panel->cardRect().topLeft()), panel->cardRect().size());
    const testing::Reached onCard = testing::inputAt(holder, card.center());
    EXPECT_EQ(name(onCard.press), "card");
    EXPECT_EQ(clicked.count(), 1);
}

// A panel one pixel thin is a line: it shows its fill.
TEST_F(RoundedPanelTest, AOnePixelPanelIsALine)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    for (const QSize size : {QSize(40, 1), QSize(1, 24)}) {
        SCOPED_TRACE(size.width());
        RoundedPanel line(context, 0, nullptr);
        line.setFill([](const QRectF&, const QPalette&) { return QBrush(Qt::black); });
        line.setFixedSize(size);
        const QImage picture = line.grab().toImage();
        EXPECT_EQ(qAlpha(picture.pixel(size.width() / 2, size.height() / 2)), 255);
        EXPECT_EQ(qGray(picture.pixel(size.width() / 2, size.height() / 2)), 0);
    }
}

} // namespace
} // namespace veldrun
