/*
 * Builds the body of a chart page in one pass and keeps it for the page's life. The constructor
 * stacks header, setting bar, chart view and optional divider in an inner column, which is either
 * a separate widget put into a scroll area or the ChartColumn itself. The height option decides
 * how the view is wrapped and whether a closing stretch ends the column, and addBelow depends on
 * that choice to place later rows.
 */
#include "veldrun_client/src/chart/chart_column.h"

#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "veldrun_client/src/chart/chart_fill_area.h"
#include "veldrun_client/src/chart/page_chart.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/divider_line.h"
#include "veldrun_client/src/widget/kline/indicator_select_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_draw_toolbar.h"
#include "veldrun_client/src/widget/kline/lumo_kline_mark_view.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

ChartColumn::ChartColumn(const PageContext& context, PageChart& chart, Options options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options))
{
    // Without a scroll the pieces sit in the column itself.
    column_ = options_.scrolls ? new QWidget : this;
    if (!options_.columnName.isEmpty()) {
        column_->setObjectName(options_.columnName);
    }
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(0);

    // Made in this order: the tab order and the stacking follow it.
    quoteHeader_ = new MarketTooltipCustomView(options_.precision, nullptr, options_.minute, column_);
    quoteHeader_->setObjectName(QStringLiteral("quoteHeader"));
    // An empty std::function throws when called, so a column without a title function gets an
    // empty title.
    const QString title = options_.title ? options_.title() : QString();
    settingBar_ = new LumoKlineSettingBar(chart.chart(), options_.training, title, 0, context.clock(), column_);
    settingBar_->setObjectName(options_.settingBarName);
    useIndicatorSelectDialog(*settingBar_, context);
    auto* markView = new LumoKlineMarkView;
    followScale(markView, context, [markView](const PageMetrics& metrics) {
        markView->layout()->setContentsMargins(metrics.wi(10), 0, 0, metrics.hi(10));
    });
    view_ = chart.createView(new LumoKlineDrawToolbar(chart.chart()), markView, column_);
    view_->setObjectName(options_.chartName);

    columnLayout_->addWidget(quoteHeader_);
    columnLayout_->addWidget(settingBar_);
    // Only the fill case gives its widget a stretch factor; the other two leave spare height to
    // the closing stretch added further down.
    switch (options_.height) {
    case Height::own:
        columnLayout_->addWidget(view_);
        break;
    case Height::fill:
        columnLayout_->addWidget(new ChartFillArea(chart.chart(), view_, column_), 1);
        break;
    case Height::atLeast: {
        auto* box = new QWidget(column_);
        box->setObjectName(options_.chartBoxName);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        // Aligned to the top, the view keeps its own height in a taller box: a view of 300 in a
        // box of 400 leaves 100 free under it.
        boxLayout->addWidget(view_, 0, Qt::AlignTop);
        columnLayout_->addWidget(box);
        followScale(box, context,
                    [box, least = options_.minHeight](const PageMetrics& m) { box->setMinimumHeight(m.hi(least)); });
        break;
    }
    }
    if (options_.divider) {
        // A line 1 design unit high.
        auto* divider = new DividerLine(column_);
        // At least one pixel, since a small scale could round the height to 0 and the line would
        // vanish.
        followScale(divider, context,
                    [divider](const PageMetrics& metrics) { divider->setFixedHeight(std::max(1, metrics.hi(1))); });
        columnLayout_->addWidget(divider);
    }
    // A chart of its own height sits at the top, the rest of the room below.
    stretched_ = options_.height != Height::fill;
    // Remembered for addBelow, which must know whether the last layout item is this stretch.
    if (stretched_) {
        columnLayout_->addStretch(1);
    }

    if (options_.scrolls) {
        // The column was made without a parent and is handed over here, once its pieces are in
        // place. With scrolling off, column_ is this widget and already has its layout, so no
        // second one may be set.
        auto* scroll =
            scrollColumn(column_, {.name = options_.scrollName, .ground = QPalette::Window, .takesFocus = false}, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(scroll);
    }
}

// Rows appear in the order of the calls. With a closing stretch the row goes in just before it: of
// 4 items the stretch has index 3, so the row takes 3 and the stretch moves to 4. Without one, the
// row is appended under the filling chart.
void ChartColumn::addBelow(QWidget* row)
{
    if (stretched_) {
        columnLayout_->insertWidget(columnLayout_->count() - 1, row);
    } else {
        columnLayout_->addWidget(row);
    }
}

void ChartColumn::changeEvent(QEvent* event)
{
    // The bar holds a finished string, so the title function is asked again for the new language;
    // a column without one keeps its empty title.
    if (event->type() == QEvent::LanguageChange && options_.title) {
        settingBar_->setTitle(options_.title());
    }
    QWidget::changeEvent(event);
}

} // namespace veldrun
