/*
 * Builds a mouse-transparent watermark row in the bottom-start corner. The constructor does all
 * the work, and later only the page scale changes the row's lengths.
 */
#include "veldrun_client/src/widget/kline/lumo_kline_mark_view.h"

#include "veldrun_client/src/widget/page_scale.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veldrun {

LumoKlineMarkView::LumoKlineMarkView(QMargins margin, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lumoKlineMarkView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    row_ = new QWidget(this);
    row_->setObjectName(QStringLiteral("markRow"));
    auto* opacity = new QGraphicsOpacityEffect(row_);
    opacity->setOpacity(kOpacity);
    row_->setGraphicsEffect(opacity);
    auto* line = new QHBoxLayout(row_);
    auto* logo = new QLabel(row_);
    logo->setObjectName(QStringLiteral("markLogo"));
    // Design units: 6 inside at either end and after the 24 by 24 logo.
    followScale(this, [line, logo](const PageMetrics& metrics) {
        line->setContentsMargins(metrics.wi(6), 0, metrics.wi(6), 0);
        line->setSpacing(metrics.wi(6));
        logo->setFixedSize(metrics.wi(24), metrics.hi(24));
    });
    // Without this a hidden logo would drop out of the layout, and the text would slide 24 plus
    // the 6 gap towards the start.
    QSizePolicy keep = logo->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    logo->setSizePolicy(keep);
    logo->hide();
    auto* text = new QLabel(row_);
    text->setObjectName(QStringLiteral("markText"));
    line->addWidget(logo);
    line->addWidget(text);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin);
    // The stretch takes the spare height, which pushes the row down to the bottom margin.
    column->addStretch(1);
    column->addWidget(row_, 0, Qt::AlignLeft | Qt::AlignBottom);
}

} // namespace veldrun
