#include "veldrun_client/src/pages/training/training_widgets.h"

#include "toolkit/src/router.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/material_icons.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QLegend>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace veldrun {

namespace {

constexpr double kTrainingAppBarHeight = 56;

} // namespace

bool isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

void setTextColor(QWidget* text, const QColor& color)
{
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, color);
    text->setPalette(palette);
}

// --- RoundedPanel ---------------------------------------------------------------

RoundedPanel::RoundedPanel(const PageContext& context, double radius, QWidget* parent)
    : QWidget(parent), context_(context), radius_(radius)
{
    setFill([](const QRectF&, const QPalette& palette) { return QBrush(palette.color(QPalette::Base)); });
}

void RoundedPanel::setFill(Fill fill)
{
    fill_ = std::move(fill);
    update();
}

void RoundedPanel::setBorder(Border border)
{
    border_ = std::move(border);
    update();
}

void RoundedPanel::setShadow(QColor color, double offset, double blur)
{
    shadow_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = blur;
    update();
}

void RoundedPanel::setClickable(bool clickable)
{
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
}

void RoundedPanel::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = metrics.r(radius_);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (shadow_.isValid() && shadow_.alpha() > 0) {
        // A few widening rings below the panel stand in for a blurred shadow.
        const double offset = metrics.h(shadowOffset_);
        const int rings = 4;
        for (int i = rings; i >= 1; --i) {
            QColor ring = shadow_;
            ring.setAlphaF(shadow_.alphaF() / rings);
            const double spread = metrics.r(shadowBlur_) * i / (2.0 * rings);
            QPainterPath path;
            path.addRoundedRect(box.translated(0, offset).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2)
                                    .intersected(QRectF(rect())),
                                radius + spread / 2, radius + spread / 2);
            painter.fillPath(path, ring);
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, fill_(box, palette()));
    if (pressed_) {
        QColor press = palette().color(QPalette::WindowText);
        press.setAlphaF(0.06f);
        painter.fillPath(shape, press);
    }
    if (border_) {
        painter.setPen(QPen(border_(palette()), 1.0));
        painter.drawPath(shape);
    }
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 1.5));
        painter.drawPath(shape);
    }
}

void RoundedPanel::mousePressEvent(QMouseEvent* event)
{
    if (clickable_ && event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void RoundedPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (clickable_ && event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        update();
        event->accept();
        if (rect().contains(event->position().toPoint())) {
            emit clicked();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RoundedPanel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (clickable_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- TrainingAppBar -------------------------------------------------------------

TrainingAppBar::TrainingAppBar(const PageContext& context, Message title, bool back, bool centred, QWidget* parent)
    : QWidget(parent), centred_(centred)
{
    setObjectName(QStringLiteral("trainingAppBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    if (back) {
        auto* arrow = new AuthButton(context, AuthButton::Kind::icon, nullptr, this);
        arrow->setObjectName(QStringLiteral("appBarBack"));
        arrow->setGlyph(material_icons::arrowBack);
        connect(arrow, &QPushButton::clicked, this, [&context] { context.router().maybePop(); });
        layout->addWidget(arrow);
    }
    layout->addStretch(1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(0);
    layout->addLayout(actions_);
    title_ = new AuthText(context, title, 18, 700, this);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    title_->setWordWrap(false);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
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
    title_->setToolTip(title);
    placeTitle();
}

void TrainingAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTitle();
}

void TrainingAppBar::placeTitle()
{
    title_->adjustSize();
    const int y = (height() - title_->height()) / 2;
    int left = layout()->contentsMargins().left();
    if (auto* back = findChild<QWidget*>(QStringLiteral("appBarBack"))) {
        left = back->geometry().right() + 8;
    }
    const QRect actions = actions_->geometry();
    const int right = actions.isValid() && actions.width() > 0 ? actions.left() - 8 : width() - 16;
    const int room = std::max(0, right - left);
    const int w = std::min(title_->width(), room);
    title_->resize(w, title_->height());
    // Centred when it fits between the back arrow and the actions.
    const int centred = (width() - w) / 2;
    const int x = centred_ && centred >= left && centred + w <= right ? centred : left;
    title_->move(x, y);
}

// --- GlyphView ------------------------------------------------------------------

GlyphView::GlyphView(const PageContext& context, char16_t glyph, double size, Color color, QWidget* parent)
    : QWidget(parent), context_(context), glyph_(glyph), size_(size), color_(std::move(color))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    followScale(this, context_, [this](const PageMetrics& metrics) { setFixedSize(metrics.ri(size_), metrics.ri(size_)); });
}

void GlyphView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    MaterialIcons::paint(painter, glyph_, QRectF(rect()), context_.metrics().ri(size_), color_(palette()));
}

// --- Pieces ---------------------------------------------------------------------

QWidget* buildSectionTitle(const PageContext& context, Message title, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* bar = new RoundedPanel(context, 2, row);
    bar->setFill([](const QRectF&, const QPalette& palette) { return QBrush(palette.color(QPalette::Link)); });
    auto* text = new AuthText(context, title, 16, 700, row);
    text->setWordWrap(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar, 0, Qt::AlignVCenter);
    layout->addWidget(text, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    followScale(row, context, [bar, layout](const PageMetrics& metrics) {
        bar->setFixedSize(metrics.wi(4), metrics.hi(16));
        layout->setSpacing(metrics.wi(8));
    });
    return row;
}

void makePlain(QChart* chart)
{
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
}

void makePlain(QChartView* view)
{
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::NoBrush);
    view->viewport()->setAutoFillBackground(false);
}

QWidget* buildGap(const PageContext& context, double height, QWidget* parent)
{
    auto* gap = new QWidget(parent);
    followScale(gap, context, [gap, height](const PageMetrics& metrics) { gap->setFixedHeight(metrics.hi(height)); });
    return gap;
}

} // namespace veldrun
