#include "veldrun_client/src/pages/history/trade_log_sheet.h"

#include "toolkit/src/overlay_service.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/stock/training_trade_log_model.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/src/widget/divider_line.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veldrun {

namespace {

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
    date->setForegroundRole(QPalette::PlaceholderText);
    auto* value = new PageLabel(context, nullptr, 15, 600, box);
    value->setObjectName(QStringLiteral("tradeLogValue"));
    value->setPlainText(row.value);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(date);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(side);
    layout->addLayout(texts, 1);
    layout->addWidget(value);
    followScale(box, context, [layout](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.margins(4, 10, 4, 10));
        layout->setSpacing(metrics.wi(16));
    });
    return box;
}

} // namespace

TradeLogRow tradeLogRow(const TrainingTradeLogModel& log)
{
    const S& s = S::current();
    const bool buy = log.tradeType() == "buy";
    TradeLogRow row;
    row.side = buy ? s.buy() : s.sell();
    row.color = buy ? QColor(0xFFF44336u) : QColor(0xFF4CAF50u);
    row.title = QString::number(log.price(), 'f', 2) + QStringLiteral(" / ") + QString::number(log.amount()) +
                QLatin1Char(' ') + s.shares();
    row.date = QString::fromStdString(DateUtil::formatDateToYMD(log.tradeDate()));
    row.value = CommonUtil::formatPrice(log.price() * static_cast<double>(log.amount()));
    return row;
}

TradeLogSheet::TradeLogSheet(const PageContext& context, const std::vector<TrainingTradeLogModel>& logs,
                             QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("tradeLogSheet"));
    auto* title = new PageLabel(context_, &S::tradeDetailsReview, 17, 700, this);
    title->setObjectName(QStringLiteral("tradeLogTitleBar"));
    title->setAlignment(Qt::AlignCenter);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("tradeLogList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (std::size_t i = 0; i < logs.size(); ++i) {
        if (i > 0) {
            rows->addWidget(new DividerLine(list));
        }
        rows->addWidget(buildRow(context_, tradeLogRow(logs[i]), list, coloured_));
    }
    rows->addStretch(1);
    applyColors();
    // The rows sit on the sheet's own colour.
    list->setBackgroundRole(QPalette::Base);
    auto* scroll = scrollColumn(
        list, {.ground = QPalette::Base, .fillViewport = true, .viewportRole = QPalette::Base}, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(new DividerLine(this));
    layout->addWidget(scroll, 1);
    followScale(this, context_, [this, layout](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.margins(16, 16, 16, 8));
        layout->setSpacing(metrics.hi(8));
        setFixedHeight(metrics.hi(kHeight));
    });
}

void TradeLogSheet::open(const PageContext& context, const std::vector<TrainingTradeLogModel>& logs, QWidget* page)
{
    auto* sheet = new TradeLogSheet(context, logs);
    toolkit::OverlayService& overlay = context.overlay();
    if (overlay.window() != nullptr) {
        sheet->setFixedWidth(overlay.window()->width());
    }
    toolkit::OverlayService::DialogOptions options;
    options.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    options.tag = tag;
    options.backKeyCloses = true;
    options.owner = page;
    overlay.showDialog(sheet, options);
}

void TradeLogSheet::applyColors()
{
    for (const auto& [label, color] : coloured_) {
        if (label) {
            label->setColor(color);
        }
    }
}

void TradeLogSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The overlay hands the sheet the window's colours: the sides keep theirs.
    applyColors();
}

void TradeLogSheet::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = context_.metrics().r(16);
    QPainterPath shape;
    // Only the top corners are round: the box reaches below the sheet.
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
    painter.fillPath(shape, palette().color(QPalette::Base));
}

} // namespace veldrun
