/*
 * Builds a sheet with a title above a scrolling list of trades, one row for each log in the order
 * given. tradeLogRow() turns a log into texts and a colour, and buildRow() puts these into labels.
 * The coloured side labels are also collected in coloured_, because their colours must be set
 * again after the sheet is shown; applyColors() does that from both the constructor and
 * showEvent().
 */
#include "veldrun_client/src/pages/history/trade_log_sheet.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/training/training_trade_log_model.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/src/widget/divider_line.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// Far wider than a window, so the limit to the window decides the real width of the sheet.
constexpr double kAnyWidth = 1e6;

// Adds the side label to `coloured` without colouring it; the caller has to apply the colours
// afterwards.
QWidget* buildRow(const PageContext& context, const TradeLogRow& row, QWidget* parent,
                  std::vector<std::pair<QPointer<PageLabel>, QColor>>& coloured)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tradeLogRow"));
    auto* side = new PageLabel(context, nullptr, 15, 700, box);
    side->setObjectName(QStringLiteral("tradeLogSide"));
    side->setPlainText(row.side);
    coloured.emplace_back(side, row.color);
    auto* title = new PageLabel(context, nullptr, 15, 500, box);
    title->setObjectName(QStringLiteral("tradeLogTitle"));
    title->setPlainText(row.title);
    auto* date = new PageLabel(context, nullptr, 12, 400, box);
    date->setObjectName(QStringLiteral("tradeLogDate"));
    date->setPlainText(row.date);
    setTextColor(date, &LKTheme::dimText);
    auto* value = new PageLabel(context, nullptr, 15, 600, box);
    value->setObjectName(QStringLiteral("tradeLogValue"));
    value->setPlainText(row.value);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(date);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(side);
    // The stretch gives the spare width to the title and date, which pushes the value to the right
    // edge.
    layout->addLayout(texts, 1);
    layout->addWidget(value);
    followScale(box, context, [layout, texts](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.margins(4, 10, 4, 10));
        layout->setSpacing(metrics.wi(16));
        texts->setSpacing(metrics.hi(2));
    });
    return box;
}

} // namespace

// Resolves the words in the language current at the call and returns finished texts.
TradeLogRow tradeLogRow(const TrainingTradeLogModel& log)
{
    const S& s = S::current();
    // The match is exact: a type other than "buy", an empty one included, is treated as a sale in
    // word and colour.
    const bool buy = log.tradeType() == "buy";
    TradeLogRow row;
    row.side = buy ? s.buy() : s.sell();
    row.color = buy ? QColor(0xFFF44336u) : QColor(0xFF4CAF50u);
    // A price of 12.5 and an amount of 300 give "12.50 / 300 " followed by the word for shares;
    // the value below is then formatted from 3750.
    row.title = QString::number(log.price(), 'f', 2) + QStringLiteral(" / ") + QString::number(log.amount()) +
                QLatin1Char(' ') + s.shares();
    row.date = QString::fromStdString(DateUtil::formatDateToYMD(log.tradeDate()));
    row.value = CommonUtil::formatPrice(log.price() * static_cast<double>(log.amount()));
    return row;
}

TradeLogSheet::TradeLogSheet(const PageContext& context, const std::vector<TrainingTradeLogModel>& logs,
                             QWidget* parent)
    // As wide as the window (any width, kept inside it), on the base colour.
    : DialogCard(context,
                 {.width = kAnyWidth,
                  .widthAxis = Axis::px,
                  .windowMargin = 0,
                  .windowMarginAxis = Axis::px,
                  .padding = {16, 16, 16, 8},
                  .paddingAxis = Axis::w,
                  .spacing = 8,
                  .spacingAxis = Axis::h},
                 parent)
{
    setObjectName(QStringLiteral("tradeLogSheet"));
    auto* title = new PageLabel(context, &S::tradeDetailsReview, 17, 700, this);
    title->setObjectName(QStringLiteral("tradeLogTitleBar"));
    title->setAlignment(Qt::AlignCenter);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("tradeLogList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (std::size_t i = 0; i < logs.size(); ++i) {
        // Lines go between rows and not around them: three logs get two lines, and one log or none
        // gets no line.
        if (i > 0) {
            rows->addWidget(new DividerLine(list));
        }
        rows->addWidget(buildRow(context, tradeLogRow(logs[i]), list, coloured_));
    }
    // Takes up the height left over, so a few rows stay at the top instead of spreading over the
    // sheet.
    rows->addStretch(1);
    // Has to follow the loop, which fills coloured_.
    applyColors();
    // The rows sit on the sheet's own colour.
    list->setBackgroundRole(QPalette::Base);
    auto* scroll = scrollColumn(
        list, {.ground = QPalette::Base, .fillViewport = true, .viewportRole = QPalette::Base}, this);

    body()->addWidget(title);
    body()->addWidget(new DividerLine(this));
    // The list gets the height that the title and the line leave, and scrolls within it.
    body()->addWidget(scroll, 1);
    // The height is fixed by the metrics and not by the content, so the sheet is equally tall for
    // one trade or for fifty.
    followScale(this, context, [this](const PageMetrics& metrics) { setFixedHeight(metrics.hi(kHeight)); });
}

// The logs are read while the sheet is built and their texts copied into labels, so the vector
// need not outlive the call.
void TradeLogSheet::open(const PageContext& context, const std::vector<TrainingTradeLogModel>& logs, QWidget* page)
{
    openSheet(context, new TradeLogSheet(context, logs), page, tag);
}

// Can be repeated at will, as it sets the same stored colours each time.
void TradeLogSheet::applyColors()
{
    for (const auto& [label, color] : coloured_) {
        // The pointer is null once its label has been destroyed; such an entry is skipped.
        if (label) {
            label->setColor(color);
        }
    }
}

void TradeLogSheet::showEvent(QShowEvent* event)
{
    DialogCard::showEvent(event);
    // The overlay hands the sheet the window's colours: the sides keep theirs.
    applyColors();
}

} // namespace veldrun
