// The chart column of a chart page, inside a page on the router against the
// double: its pieces, the indicator dialog behind the setting bar, how high
// the chart is in each mode, the rows under it, the language switch and the
// order the column and the page's chart may go in.
#include "veldrun_client/src/chart/chart_column.h"

#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "toolkit/src/locale.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/chart_fill_area.h"
#include "veldrun_client/src/chart/page_chart.h"
#include "veldrun_client/src/widget/divider_line.h"
#include "veldrun_client/src/widget/kline/indicator_select_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun {
namespace {

// A chart page reduced to its column: the chart a member, the column the
// page's body.
class ColumnPage : public QWidget {
public:
    ColumnPage(const PageContext& context, ChartColumn::Options options) : chart_(context, {})
    {
        setObjectName(QStringLiteral("columnPage"));
        column = new ChartColumn(context, chart_, std::move(options), this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(column);
    }

    ChartColumn* column = nullptr;

private:
    PageChart chart_;
};

class ChartColumnTest : public testing::PageFixture {
protected:
    static inline const QString kLocation = QStringLiteral("/chart-column");

    std::vector<toolkit::Router::Route> standInRoutes() const override
    {
        return {
            {kLocation, [this](const toolkit::RouteMatch&) -> QWidget* { return new ColumnPage(context(), options); }}};
    }
    void TearDown() override
    {
        S::load(toolkit::Locale("en"));
        PageFixture::TearDown();
    }

    // Opens the page with `pageOptions`; answers its column.
    ChartColumn* open(ChartColumn::Options pageOptions)
    {
        options = std::move(pageOptions);
        auto* page = dynamic_cast<ColumnPage*>(push(kLocation));
        return page != nullptr ? page->column : nullptr;
    }
    static ChartColumn::Options named(ChartColumn::Height height, bool scrolls)
    {
        return {.title = [] { return S::current().battle(); },
                .height = height,
                .minHeight = 380,
                .scrolls = scrolls,
                .scrollName = QStringLiteral("probeScroll"),
                .columnName = QStringLiteral("probeColumn"),
                .settingBarName = QStringLiteral("probeSettingBar"),
                .chartName = QStringLiteral("probeChart"),
                .chartBoxName = QStringLiteral("probeChartBox")};
    }

    ChartColumn::Options options;
};

TEST_F(ChartColumnTest, PiecesStackInOrderUnderTheirNamesAndTheIconOpensTheIndicatorDialog)
{
    ChartColumn::Options withDivider = named(ChartColumn::Height::own, true);
    withDivider.divider = true;
    ChartColumn* column = open(std::move(withDivider));
    ASSERT_NE(column, nullptr);

    EXPECT_EQ(find<LumoKlineSettingBar>(QStringLiteral("probeSettingBar")), column->settingBar());
    EXPECT_EQ(find<lumo_kline::LumoKlineWidget>(QStringLiteral("probeChart")), column->view());
    EXPECT_EQ(find<MarketTooltipCustomView>(QStringLiteral("quoteHeader")), column->quoteHeader());
    EXPECT_EQ(find<QWidget>(QStringLiteral("probeColumn")), column->quoteHeader()->parentWidget());
    EXPECT_EQ(column->settingBar()->title(), S::current().battle());
    auto* scroll = find<QScrollArea>(QStringLiteral("probeScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->focusPolicy(), Qt::NoFocus);

    // Top to bottom: quote header, setting bar, chart, divider.
    const auto top = [scroll](const QWidget* widget) { return widget->mapTo(scroll->widget(), QPoint()).y(); };
    const auto dividers = column->findChildren<DividerLine*>();
    ASSERT_EQ(dividers.size(), 1);
    EXPECT_LT(top(column->quoteHeader()), top(column->settingBar()));
    EXPECT_LT(top(column->settingBar()), top(column->view()));
    EXPECT_GE(top(dividers.front()), top(column->view()) + column->view()->height());

    ASSERT_TRUE(click(column->settingBar()->indicatorsButton()));
    EXPECT_NE(context().overlay().dialog(IndicatorSelectDialog::tag), nullptr);
}

TEST_F(ChartColumnTest, ChartHeightFollowsTheMode)
{
    // Own: as high as its canvas, at the top with the room left below it.
    {
        ChartColumn* column = open(named(ChartColumn::Height::own, true));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->view()->height(), column->view()->sizeHint().height());
        router().pop();
    }
    // Fill: the chart takes the height the header and bar leave.
    {
        ChartColumn* column = open(named(ChartColumn::Height::fill, false));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->findChild<QScrollArea*>(), nullptr);
        // The chart's box reaches the bottom; the box fits the chart to itself.
        auto* box = qobject_cast<ChartFillArea*>(column->view()->parentWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->mapTo(column, QPoint(0, box->height())).y(), column->height());
        EXPECT_GE(box->y(), column->settingBar()->geometry().bottom());
        router().pop();
    }
    // At least: the box keeps its least height even when the chart is lower.
    {
        ChartColumn* column = open(named(ChartColumn::Height::atLeast, true));
        ASSERT_NE(column, nullptr);
        auto* box = find(QStringLiteral("probeChartBox"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->height(), std::max(context().metrics().hi(380), column->view()->sizeHint().height()));
        EXPECT_EQ(column->view()->y(), 0);
    }
}

TEST_F(ChartColumnTest, RowsGoUnderTheChartAndAColumnTallerThanTheWindowScrolls)
{
    ChartColumn* column = open(named(ChartColumn::Height::atLeast, true));
    ASSERT_NE(column, nullptr);
    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    second->setFixedHeight(900);
    column->addBelow(first);
    column->addBelow(second);

    auto* scroll = find<QScrollArea>(QStringLiteral("probeScroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(waitUntil([scroll] { return scroll->verticalScrollBar()->maximum() > 0; }, 2000));
    const auto top = [scroll](const QWidget* widget) { return widget->mapTo(scroll->widget(), QPoint()).y(); };
    auto* box = find(QStringLiteral("probeChartBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_GE(top(first), top(box) + box->height());
    EXPECT_EQ(top(second), top(first) + first->height());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ChartColumnTest, SettingBarTitleFollowsTheLanguage)
{
    ChartColumn* column = open(named(ChartColumn::Height::fill, true));
    ASSERT_NE(column, nullptr);
    const QString english = column->settingBar()->title();

    S::load(toolkit::Locale("zh"));
    QEvent languageChange(QEvent::LanguageChange);
    QApplication::sendEvent(currentPage(), &languageChange);
    EXPECT_EQ(column->settingBar()->title(), S::current().battle());
    EXPECT_NE(column->settingBar()->title(), english);
}

// The page's chart and the column go in either order without touching what
// has gone (the sanitizer build checks it).
TEST_F(ChartColumnTest, ColumnAndPageChartGoInEitherOrder)
{
    for (const bool chartFirst : {true, false}) {
        auto chart = std::make_unique<PageChart>(context(), PageChart::Options{});
        auto host = std::make_unique<QWidget>();
        auto* column = new ChartColumn(context(), *chart, named(ChartColumn::Height::fill, true), host.get());
        host->resize(393, 600);
        host->show();
        QApplication::processEvents();
        EXPECT_EQ(chart->view(), column->view());
        if (chartFirst) {
            chart.reset();
            host.reset();
        } else {
            host.reset();
            chart.reset();
        }
        QApplication::processEvents();
    }
}

} // namespace
} // namespace veldrun
