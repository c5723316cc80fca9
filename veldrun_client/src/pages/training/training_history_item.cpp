#include "veldrun_client/src/pages/training/training_history_item.h"

#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/training/training_session_model.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veldrun {

TrainingHistoryItem::TrainingHistoryItem(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("trainingHistoryItem"));
    // As high as its lines: a short list leaves the room under its rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Corners of 12 and the shadow (4 down, blurred over 10) in logical pixels.
    card_ = new RoundedPanel(context_, 12, this, Lengths::logical);
    card_->setObjectName(QStringLiteral("historyItemCard"));
    card_->setClickable(true);
    card_->setFill([](const QRectF&, const QPalette& palette) {
        return QBrush(isDarkPalette(palette) ? QColor(0xFF212121u) : QColor(Qt::white));
    });
    card_->setShadow(QColor(0, 0, 0, 13), 4, 10);
    connect(card_, &RoundedPanel::clicked, this, [this] {
        if (session_) {
            context_.router().push(AppLocations::trainingReview(QString::fromStdString(session_->id())));
        }
    });

    title_ = new PageLabel(context_, nullptr, 16, 700, card_);
    title_->setObjectName(QStringLiteral("historyTitle"));
    time_ = new PageLabel(context_, nullptr, 12, 400, card_);
    time_->setObjectName(QStringLiteral("historyTime"));
    kind_ = new PageLabel(context_, nullptr, 12, 400, card_);
    kind_->setObjectName(QStringLiteral("historyKind"));
    for (PageLabel* grey : {time_, kind_}) {
        grey->setForegroundRole(QPalette::PlaceholderText);
    }
    rate_ = new PageLabel(context_, nullptr, 18, 700, card_);
    rate_->setObjectName(QStringLiteral("historyRate"));
    amount_ = new PageLabel(context_, nullptr, 14, 500, card_);
    amount_->setObjectName(QStringLiteral("historyAmount"));
    for (PageLabel* text : {title_, time_, kind_, rate_, amount_}) {
        text->setWordWrap(false);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    rate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(title_);
    addScaledSpacing(left, this, [](const PageMetrics& metrics) { return metrics.hi(4); });
    left->addWidget(time_);
    addScaledSpacing(left, this, [](const PageMetrics& metrics) { return metrics.hi(2); });
    left->addWidget(kind_);
    auto* right = new QVBoxLayout;
    right->addStretch(1);
    right->addWidget(rate_);
    right->addWidget(amount_);
    right->addStretch(1);
    auto* row = new QHBoxLayout(card_);
    row->addLayout(left, 1);
    row->addLayout(right);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(card_);
    // Design units: the margins 16 wide and 8 high, the padding 16 wide on
    // every side, the gaps between the lines by the height factor.
    followScale(this, context_, [outer, row, right](const PageMetrics& metrics) {
        outer->setContentsMargins(metrics.margins(16, 8, 16, 8));
        const int padding = metrics.wi(16);
        row->setContentsMargins(padding, padding, padding, padding);
        right->setSpacing(metrics.hi(2));
    });
}

TrainingHistoryItem::~TrainingHistoryItem() = default;

void TrainingHistoryItem::setSession(const TrainingSessionModel& session)
{
    session_ = std::make_unique<TrainingSessionModel>(session);
    refresh();
}

void TrainingHistoryItem::refresh()
{
    if (!session_) {
        return;
    }
    const HistoryRowFigures figures = historyRowFigures(*session_);
    title_->setPlainText(figures.title);
    time_->setPlainText(S::current().trainingTime() + QStringLiteral(": ") + figures.time);
    kind_->setPlainText(figures.kind);
    rate_->setPlainText(figures.rate);
    amount_->setPlainText(figures.amount);
    for (PageLabel* result : {rate_, amount_}) {
        if (figures.settled) {
            result->setForegroundRole(QPalette::WindowText);
            setTextColor(result, figures.up ? training_colors::gain : training_colors::loss);
        } else {
            result->setForegroundRole(QPalette::PlaceholderText);
        }
    }
}

void TrainingHistoryItem::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

} // namespace veldrun
