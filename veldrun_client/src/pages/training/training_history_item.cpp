#include "veldrun_client/src/pages/training/training_history_item.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/chart/training_session_row.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/training/training_session_model.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The row's texts and figures, painted as the history list paints them;
// read again in the current language.
class SessionRowView : public QWidget {
public:
    explicit SessionRowView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("historyRow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        refitOnScale(this);
    }

    void setSession(const TrainingSessionModel* session)
    {
        session_ = session;
        update();
    }

    [[nodiscard]] QSize sizeHint() const override { return {0, trainingSessionRowHeight(font())}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        if (session_ == nullptr) {
            return;
        }
        toolkit::guard(
            [&] {
                QPainter painter(this);
                paintTrainingSessionRow(painter, rect(), historyRowFigures(*session_), palette(), font());
            },
            toolkit::Dropped{"painting a training session"});
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            update();
        } else if (event->type() == QEvent::FontChange) {
            updateGeometry();
        }
        QWidget::changeEvent(event);
    }

private:
    const TrainingSessionModel* session_ = nullptr;
};

} // namespace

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

    row_ = new SessionRowView(card_);
    auto* padded = new QVBoxLayout(card_);
    padded->addWidget(row_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(card_);
    // Design units: the margins 16 wide and 8 high, the padding 16 wide on
    // every side.
    followScale(this, context_, [outer, padded](const PageMetrics& metrics) {
        outer->setContentsMargins(metrics.margins(16, 8, 16, 8));
        const int padding = metrics.wi(16);
        padded->setContentsMargins(padding, padding, padding, padding);
    });
}

TrainingHistoryItem::~TrainingHistoryItem() = default;

void TrainingHistoryItem::setSession(const TrainingSessionModel& session)
{
    session_ = std::make_unique<TrainingSessionModel>(session);
    static_cast<SessionRowView*>(row_)->setSession(session_.get());
}

} // namespace veldrun
