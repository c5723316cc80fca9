#include "veldrun_client/src/widget/dialog_wrapper.h"

#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/provider/theme_provider.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

DialogWrapper::DialogWrapper(QWidget* content, Qt::Alignment alignment, std::optional<QColor> background,
                             QWidget* parent)
    : QWidget(parent),
      content_(content),
      alignment_(alignment),
      background_(background.value_or(currentLKTheme().pageBg()))
{
    setObjectName(QStringLiteral("dialogWrapper"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content_ != nullptr) {
        layout->addWidget(content_);
        setSizePolicy(content_->sizePolicy());
    }
}

DialogWrapper::Corners DialogWrapper::roundedCorners(Qt::Alignment alignment)
{
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignHCenter && vertical == Qt::AlignTop) {
        return Corners(BottomLeft | BottomRight);
    }
    if (horizontal == Qt::AlignHCenter && vertical == Qt::AlignBottom) {
        return Corners(TopLeft | TopRight);
    }
    return Corners(TopLeft | TopRight | BottomLeft | BottomRight);
}

double DialogWrapper::cornerRadius() const
{
    return toolkit::ScreenScale::instance().r(kCornerRadius);
}

void DialogWrapper::paintEvent(QPaintEvent* /*event*/)
{
    const Corners corners = roundedCorners(alignment_);
    const QRectF box = rect();
    const double r = std::min({cornerRadius(), box.width() / 2, box.height() / 2});
    const double d = 2 * r;
    QPainterPath path;
    path.moveTo(box.left() + (corners & TopLeft ? r : 0), box.top());
    path.lineTo(box.right() - (corners & TopRight ? r : 0), box.top());
    if (corners & TopRight) {
        path.arcTo(box.right() - d, box.top(), d, d, 90, -90);
    }
    path.lineTo(box.right(), box.bottom() - (corners & BottomRight ? r : 0));
    if (corners & BottomRight) {
        path.arcTo(box.right() - d, box.bottom() - d, d, d, 0, -90);
    }
    path.lineTo(box.left() + (corners & BottomLeft ? r : 0), box.bottom());
    if (corners & BottomLeft) {
        path.arcTo(box.left(), box.bottom() - d, d, d, 270, -90);
    }
    path.lineTo(box.left(), box.top() + (corners & TopLeft ? r : 0));
    if (corners & TopLeft) {
        path.arcTo(box.left(), box.top(), d, d, 180, -90);
    }
    path.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, background_);
}

} // namespace veldrun
