/*
 * Paints the dialog's background and shadow behind its content and animates between looks, a look
 * being a colour and four corner factors. The setters and the theme watch compute a target look
 * and pass it to moveTo, which starts the animation from what is drawn at that moment. While it
 * runs, each step asks for a repaint, and painted blends from_ and to_ by the animation's value.
 * At rest both looks are equal and to_ is what shows.
 */
#include "veldrun_client/src/widget/dialog_wrapper.h"

#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/theme_provider.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace veldrun {

namespace {

double mix(double from, double to, double t)
{
    return from + (to - from) * t;
}

QColor mix(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF(), t)),
                            static_cast<float>(mix(from.greenF(), to.greenF(), t)),
                            static_cast<float>(mix(from.blueF(), to.blueF(), t)),
                            static_cast<float>(mix(from.alphaF(), to.alphaF(), t)));
}

} // namespace

DialogWrapper::DialogWrapper(QWidget* content, Qt::Alignment alignment, std::optional<QColor> background,
                             QWidget* parent)
    : QWidget(parent), alignment_(alignment), ownBackground_(background.has_value())
{
    setObjectName(QStringLiteral("dialogWrapper"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs the layout made above, since setContent adds the widget to it.
    setContent(content);
    // The first look is set directly, not through moveTo, which reads animation_ while that is
    // still null; the frame also appears without a transition.
    to_ = lookOf(alignment, background.value_or(currentLKTheme().pageBg()));
    from_ = to_;
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(static_cast<int>(kAnimation.count()));
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The look just reached becomes the start of the next change.
    connect(animation_, &QVariantAnimation::finished, this, [this] { from_ = to_; });
    if (toolkit::Scope* root = globalNavigatorKey().ref()) {
        themeWatch_ = root->watch(themeProvider, this, [this](const LKTheme* theme) {
            // A background given by the caller stays through theme changes; setBackground without
            // a colour hands it back to the theme.
            if (!ownBackground_ && theme != nullptr) {
                moveTo(lookOf(alignment_, theme->pageBg()));
            }
        });
    }
}

DialogWrapper::~DialogWrapper() = default;

void DialogWrapper::focusInEvent(QFocusEvent* event)
{
    // The keyboard given to the frame goes to what it holds, where that
    // binds its keys (Enter).
    if (content_ != nullptr && content_->isVisible()) {
        content_->setFocus(event->reason());
    }
}

void DialogWrapper::setContent(QWidget* content)
{
    // Setting the same widget again must stop here: the code below would delete the content it is
    // meant to show.
    if (content == content_) {
        return;
    }
    if (content_ != nullptr) {
        // Deletion waits for the event loop, so content can be replaced from one of its own
        // handlers; hiding it takes it off the screen until then. A null new content leaves the
        // frame empty.
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    if (content_ != nullptr) {
        layout()->addWidget(content_);
        setSizePolicy(content_->sizePolicy());
        content_->show();
    }
}

void DialogWrapper::setShadow(const CardShadow& shadow)
{
    shadow_ = shadow;
    // As much room on opposite sides, so the frame's centre stays the card's.
    const QMargins reach = shadow_.reach();
    // A reach of 8 above and 12 below keeps 12 on both sides. The layout and paintEvent both stay
    // inside these margins.
    const int across = std::max(reach.left(), reach.right());
    const int along = std::max(reach.top(), reach.bottom());
    setContentsMargins(across, along, across, along);
    updateGeometry();
    update();
}

void DialogWrapper::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    // Uses the target colour, not the painted one, so a colour change under way still ends where
    // it was going.
    moveTo(lookOf(alignment, to_.colour));
}

void DialogWrapper::setBackground(std::optional<QColor> background)
{
    ownBackground_ = background.has_value();
    moveTo(lookOf(alignment_, background.value_or(currentLKTheme().pageBg())));
}

DialogWrapper::Corners DialogWrapper::roundedCorners(Qt::Alignment alignment)
{
    // The two axes are compared apart: AlignBottom with AlignHCenter rounds the top corners, while
    // AlignBottom with AlignLeft, or AlignCenter, rounds all four.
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

bool DialogWrapper::isAnimating() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

DialogWrapper::Look DialogWrapper::lookOf(Qt::Alignment alignment, const QColor& colour)
{
    const Corners corners = roundedCorners(alignment);
    // The factors are in the order top left, top right, bottom left, bottom right, which
    // paintEvent unpacks by position.
    return {colour,
            {corners & TopLeft ? 1.0 : 0.0, corners & TopRight ? 1.0 : 0.0, corners & BottomLeft ? 1.0 : 0.0,
             corners & BottomRight ? 1.0 : 0.0}};
}

DialogWrapper::Look DialogWrapper::painted() const
{
    if (!isAnimating()) {
        return to_;
    }
    const double t = animation_->currentValue().toDouble();
    Look look{mix(from_.colour, to_.colour, t), {}};
    for (std::size_t i = 0; i < look.corners.size(); ++i) {
        look.corners[i] = mix(from_.corners[i], to_.corners[i], t);
    }
    return look;
}

void DialogWrapper::moveTo(const Look& look)
{
    // Compared with the target, so asking again for the look already being moved to doesn't
    // restart the animation.
    if (look.colour == to_.colour && look.corners == to_.corners) {
        return;
    }
    // A change in the middle of one goes on from what is drawn; one that
    // nobody sees is made at once.
    from_ = painted();
    to_ = look;
    animation_->stop();
    if (isVisible()) {
        animation_->start();
    } else {
        from_ = to_;
    }
    update();
}

void DialogWrapper::paintEvent(QPaintEvent* /*event*/)
{
    const Look look = painted();
    const QRectF box = contentsRect();
    // The radius is held to half the shorter side so that arcs can't overlap: a box 10 high with a
    // radius of 8 gets 5.
    const double full = std::min({cornerRadius(), box.width() / 2, box.height() / 2});
    const auto [topLeft, topRight, bottomLeft, bottomRight] = look.corners;
    const double tl = full * topLeft;
    const double tr = full * topRight;
    const double bl = full * bottomLeft;
    const double br = full * bottomRight;
    QPainterPath path;
    // The outline runs clockwise from the top edge. Qt counts angles anticlockwise, hence the
    // sweeps of -90: the top right arc goes from 90 (up) to 0 (right). A square corner skips its
    // arc, and the lines meet at the box's corner.
    path.moveTo(box.left() + tl, box.top());
    path.lineTo(box.right() - tr, box.top());
    if (tr > 0) {
        path.arcTo(box.right() - 2 * tr, box.top(), 2 * tr, 2 * tr, 90, -90);
    }
    path.lineTo(box.right(), box.bottom() - br);
    if (br > 0) {
        path.arcTo(box.right() - 2 * br, box.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
    }
    path.lineTo(box.left() + bl, box.bottom());
    if (bl > 0) {
        path.arcTo(box.left(), box.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
    }
    path.lineTo(box.left(), box.top() + tl);
    if (tl > 0) {
        path.arcTo(box.left(), box.top(), 2 * tl, 2 * tl, 180, -90);
    }
    path.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn before the background, which then covers the part of the shadow beneath it.
    paintCardShadow(painter, box, full, shadow_);
    painter.fillPath(path, look.colour);
}

} // namespace veldrun
