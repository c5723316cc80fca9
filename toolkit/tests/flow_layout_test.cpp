/*
 * Checks where a flow layout puts boxes of fixed size and what height it reports for a width. Flow
 * builds the boxes with gaps of 10 across and 6 down; layOut() has to run before positions are
 * read, and again after the spacings change.
 */
#include "toolkit/src/flow_layout.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace toolkit {
namespace {

// Boxes of a fixed size in a flow of the given width.
struct Flow {
    explicit Flow(std::vector<QSize> sizes, QMargins margins = {})
    {
        layout = new FlowLayout(&host, 10, 6);
        layout->setContentsMargins(margins);
        for (const QSize size : sizes) {
            auto* box = new QWidget(&host);
            box->setFixedSize(size);
            layout->addWidget(box);
            boxes.push_back(box);
        }
    }
    void layOut(int width)
    {
        host.resize(width, layout->heightForWidth(width));
        layout->setGeometry(host.rect());
    }

    QWidget host;
    FlowLayout* layout = nullptr;
    std::vector<QWidget*> boxes;
};

TEST(FlowLayoutTest, ItemsWrapWhereTheNextNoLongerFits)
{
    Flow flow({{100, 20}, {100, 30}, {100, 20}, {50, 20}});
    // At 320 three boxes fit exactly: 100 + 10 + 100 + 10 + 100. The fourth goes to y 36, the
    // tallest box of the row (30) plus the gap of 6, and the height is 36 + 20 = 56.
    const struct {
        int width;
        std::vector<QPoint> positions;
        int height;
    } cases[] = {
        {500, {{0, 0}, {110, 0}, {220, 0}, {330, 0}}, 30},
        {320, {{0, 0}, {110, 0}, {220, 0}, {0, 36}}, 56},
        {210, {{0, 0}, {110, 0}, {0, 36}, {110, 36}}, 56},
        {150, {{0, 0}, {0, 26}, {0, 62}, {0, 88}}, 108},
    };
    for (const auto& c : cases) {
        flow.layOut(c.width);
        EXPECT_EQ(flow.layout->heightForWidth(c.width), c.height) << c.width;
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            EXPECT_EQ(flow.boxes[i]->pos(), c.positions[i]) << c.width << " item " << i;
        }
    }
}

TEST(FlowLayoutTest, MarginsHiddenItemsAndNarrowRows)
{
    Flow flow({{100, 20}, {100, 20}, {300, 20}}, QMargins(5, 4, 5, 3));
    // The hidden box takes neither a place nor a gap: the third lands at 4 + 20 + 6 = 30, though
    // its 300 exceeds the 110 left between the margins.
    flow.boxes[1]->hide();
    flow.layOut(120);
    EXPECT_EQ(flow.boxes[0]->pos(), QPoint(5, 4));
    EXPECT_EQ(flow.boxes[2]->pos(), QPoint(5, 30)) << "a wide item starts a row of its own";
    EXPECT_EQ(flow.layout->heightForWidth(120), 4 + 20 + 6 + 20 + 3);
    EXPECT_EQ(flow.layout->count(), 3);
    // takeAt() hands the item to the caller, who deletes it; the box itself remains a child of the
    // host.
    delete flow.layout->takeAt(0);
    EXPECT_EQ(flow.layout->count(), 2);
    EXPECT_EQ(flow.layout->takeAt(7), nullptr);
}

TEST(FlowLayoutTest, NewSpacingsPlaceTheItemsAgain)
{
    Flow flow({{100, 20}, {100, 30}, {100, 20}});
    flow.layOut(320);
    ASSERT_EQ(flow.boxes[2]->pos(), QPoint(220, 0));
    // Wider gaps, as in a larger window: the third item moves to a row of its own.
    flow.layout->setSpacings(20, 12);
    // The third box would now end at 100 + 20 + 100 + 20 + 100 = 340, past 320, so it wraps to y
    // 30 + 12 = 42.
    EXPECT_EQ(flow.layout->heightForWidth(320), 30 + 12 + 20);
    flow.layOut(320);
    EXPECT_EQ(flow.boxes[1]->pos(), QPoint(120, 0));
    EXPECT_EQ(flow.boxes[2]->pos(), QPoint(0, 42));
}

} // namespace
} // namespace toolkit
