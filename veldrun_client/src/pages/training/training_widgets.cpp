/*
 * Builds the app bar of the training pages and strips charts down to their plot. In the bar, a
 * layout holds the back arrow and the actions, while the title floats outside it and is placed by
 * hand, so that it can be centred on the whole bar. That placement is worked out again on a
 * resize, a scale change or a new plain title.
 */
#include "veldrun_client/src/pages/training/training_widgets.h"

#include "toolkit/src/router.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLegend>
#include <QPainter>

namespace veldrun {

namespace {

constexpr double kTrainingAppBarHeight = 56;

} // namespace

// --- TrainingAppBar -------------------------------------------------------------

TrainingAppBar::TrainingAppBar(const PageContext& context, Message title, bool back, bool centred, QWidget* parent)
    : QWidget(parent), centred_(centred)
{
    setObjectName(QStringLiteral("trainingAppBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    if (back) {
        auto* arrow = new AppButton(AppButton::Kind::icon, nullptr, this, AppButton::formStyle());
        arrow->setObjectName(QStringLiteral("appBarBack"));
        arrow->setGlyph(material_icons::arrowBack);
        // The context is captured by reference, so it has to outlive the bar.
        connect(arrow, &QPushButton::clicked, this, [&context] { context.router().maybePop(); });
        layout->addWidget(arrow);
    }
    layout->addStretch(1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(0);
    layout->addLayout(actions_);
    title_ = new PageLabel(context, title, 18, 700, this);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    title_->setWordWrap(false);
    // The title lies over the bar without a place in the layout; mouse events pass through it to
    // whatever is underneath.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Registered last, because the callback uses the layout and places the title, which must exist
    // by then.
    followScale(this, context, [this, layout, back](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.wi(back ? 4 : 16), 0, metrics.wi(8), 0);
        setFixedHeight(metrics.hi(kTrainingAppBarHeight));
        placeTitle();
    });
}

void TrainingAppBar::addAction(QWidget* action)
{
    actions_->addWidget(action);
}

void TrainingAppBar::setPlainTitle(const QString& title)
{
    title_->setPlainText(title);
    // The label may be cut to the room left in the bar, so the tooltip carries the whole name.
    title_->setToolTip(title);
    placeTitle();
}

void TrainingAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTitle();
}

// Finds the free span between arrow and actions, then centres the title on the bar if it fits
// there, else puts it at the start. In a bar 400 wide with a left margin of 16 and no actions the
// span is 16 to 384, and a title of 100 goes to 150. With actions from 240 the span ends at 232;
// the title would reach 250, so it moves to 16.
void TrainingAppBar::placeTitle()
{
    title_->adjustSize();
    const int y = (height() - title_->height()) / 2;
    int left = layout()->contentsMargins().left();
    // The arrow is found by the object name given in the constructor; the two names must stay the
    // same.
    if (auto* back = findChild<QWidget*>(QStringLiteral("appBarBack"))) {
        left = back->geometry().right() + 8;
    }
    const QRect actions = actions_->geometry();
    const int right = actions.isValid() && actions.width() > 0 ? actions.left() - 8 : width() - 16;
    const int room = std::max(0, right - left);
    // A title wider than the span is narrowed to it, down to 0 when nothing is left.
    const int w = std::min(title_->width(), room);
    title_->resize(w, title_->height());
    // Centred when it fits between the back arrow and the actions.
    const int centred = (width() - w) / 2;
    const int x = centred_ && centred >= left && centred + w <= right ? centred : left;
    title_->move(x, y);
}

void makePlain(QChart* chart)
{
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
}

// The frame, the scene background and the viewport's own fill each have to go before the page's
// ground shows through behind the chart.
void makePlain(QChartView* view)
{
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::NoBrush);
    view->viewport()->setAutoFillBackground(false);
}

} // namespace veldrun
