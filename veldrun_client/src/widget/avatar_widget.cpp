/*
 * Shows a user's picture in a circle and stands in a letter or person icon when there is none. The
 * state is held in picture_ and failed_: a picture, a failure, or neither, which means still
 * loading when there is an address. startLoad resets both and asks the shared loader, whose
 * finished signal later completes the state in the constructor's handler. Setters only store a
 * value and schedule a repaint, and paintEvent hands everything to the static paint, which reads
 * no widget state, so other views can draw the same avatar.
 */
#include "veldrun_client/src/widget/avatar_widget.h"

#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/network_image_loader.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace veldrun {

namespace {
constexpr double kLetterScale = 0.4;
constexpr double kIconScale = 0.6;
constexpr int kTintAlpha = 38; // about 15 %
} // namespace

AvatarWidget::AvatarWidget(QString imageUrl, QString name, double size, QWidget* parent)
    : QWidget(parent), imageUrl_(std::move(imageUrl)), name_(std::move(name)), size_(std::max(1.0, size))
{
    setObjectName(QStringLiteral("avatarWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&NetworkImageLoader::instance(), &NetworkImageLoader::finished, this,
            [this](const QString& address, bool ok) {
                // The loader is shared, so results for other addresses arrive here too. Once a
                // picture or a failure is recorded, repeats are dropped, so pictureSettled comes
                // at most once per startLoad.
                if (address != imageUrl_ || !picture_.isNull() || failed_) {
                    return;
                }
                if (ok) {
                    picture_ = NetworkImageLoader::instance().cached(address).value_or(QImage());
                }
                // Failure is read from the picture, not from ok: a load reported as fine whose
                // image is missing from the cache, or null, still ends in the fallback instead of
                // an endless loading state.
                failed_ = picture_.isNull();
                update();
                emit pictureSettled(!failed_);
            });
    startLoad();
}

void AvatarWidget::setImageUrl(QString imageUrl)
{
    if (imageUrl == imageUrl_) {
        return;
    }
    imageUrl_ = std::move(imageUrl);
    startLoad();
}

void AvatarWidget::setName(QString name)
{
    name_ = std::move(name);
    update();
}

AvatarWidget* AvatarWidget::designSized(QString imageUrl, QString name, double designSize, QWidget* parent)
{
    auto* avatar = new AvatarWidget(std::move(imageUrl), std::move(name), designSize, parent);
    // The avatar is built at the unscaled designSize. This callback puts the scaled diameter in
    // its place when it runs.
    followScale(avatar,
                [avatar, designSize](const PageMetrics& metrics) { avatar->setDiameter(metrics.r(designSize)); });
    return avatar;
}

void AvatarWidget::setDiameter(double size)
{
    // A diameter of at least 1 keeps paint from dividing by a zero circle width when it works out
    // the crop.
    size = std::max(1.0, size);
    if (size != size_) {
        size_ = size;
        updateGeometry();
        update();
    }
}

void AvatarWidget::setBoxHeight(std::optional<double> height)
{
    height_ = height;
    updateGeometry();
    update();
}

void AvatarWidget::setBackground(std::optional<QColor> color)
{
    background_ = std::move(color);
    update();
}

void AvatarWidget::setLetterColor(QColor color)
{
    letterColor_ = std::move(color);
    update();
}

void AvatarWidget::setFallback(Fallback fallback)
{
    fallback_ = fallback;
    update();
}

void AvatarWidget::startLoad()
{
    // Both fields are cleared before anything else, so the old picture is not drawn for a new
    // address and the finished handler does not take the new load for a settled one.
    picture_ = QImage();
    failed_ = false;
    // update() only schedules the repaint, so the early returns below may still change the state
    // it will draw.
    update();
    if (imageUrl_.isEmpty()) {
        return;
    }
    NetworkImageLoader& loader = NetworkImageLoader::instance();
    // A cached picture or a known failure settles at once, without pictureSettled. A caller that
    // needs the state right after construction asks showsPicture or showsFallback.
    if (std::optional<QImage> cached = loader.cached(imageUrl_)) {
        picture_ = std::move(*cached);
        return;
    }
    if (loader.hasFailed(imageUrl_)) {
        failed_ = true;
        return;
    }
    loader.load(imageUrl_);
}

QString AvatarWidget::letterFor(const QString& name, bool asWritten)
{
    if (name.isEmpty()) {
        return QStringLiteral("?");
    }
    // A whole code point, so a name that starts outside the BMP keeps its
    // first character intact.
    const qsizetype length = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    const QString first = name.left(length);
    return asWritten ? first : first.toUpper();
}

bool AvatarWidget::showsFallback() const
{
    // A null picture alone is not enough: while an address is loading, neither picture nor
    // fallback shows, only the bare circle.
    return picture_.isNull() && (imageUrl_.isEmpty() || failed_);
}

QString AvatarWidget::shownLetter() const
{
    return showsFallback() && fallback_ != Fallback::personIcon
        ? letterFor(name_, fallback_ == Fallback::letterAsWritten)
        : QString();
}

QSize AvatarWidget::sizeHint() const
{
    // Rounded up so that a fractional circle is not cut: a diameter of 40.5 asks for 41 pixels.
    return {static_cast<int>(std::ceil(size_)), static_cast<int>(std::ceil(height_.value_or(size_)))};
}

void AvatarWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QRectF circle(0, 0, size_, size_);
    // Centring on the real rect keeps the circle in the middle when the box height differs from
    // the diameter.
    circle.moveCenter(QRectF(rect()).center());
    paint(painter, circle, picture_, showsFallback(), {fallback_, name_, background_, letterColor_}, palette(), font());
}

void AvatarWidget::paint(QPainter& painter, const QRectF& circle, const QImage& picture, bool settled,
                         const Look& look, const QPalette& palette, const QFont& font)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool fallback = picture.isNull() && settled;
    // The fill goes under a picture as well, so it shows through transparent parts and while
    // loading.
    QColor fill = look.background.value_or(palette.color(QPalette::Link));
    if (!look.background.has_value() && fallback && look.fallback == Fallback::personIcon) {
        fill.setAlpha(kTintAlpha);
    }
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.fillPath(clip, fill);

    if (!picture.isNull()) {
        // Cover: the picture fills the circle, cropped to its middle.
        const double crop = std::min(picture.width() / circle.width(), picture.height() / circle.height());
        const QSizeF taken(circle.width() * crop, circle.height() * crop);
        const QRectF from(QPointF((picture.width() - taken.width()) / 2.0, (picture.height() - taken.height()) / 2.0),
                          taken);
        painter.setClipPath(clip);
        painter.drawImage(circle, picture, from);
    } else if (fallback && look.fallback == Fallback::personIcon) {
        const int pixels = std::max(1, static_cast<int>(std::lround(circle.width() * kIconScale)));
        const QColor color = look.background.has_value() ? QColor(Qt::white) : palette.color(QPalette::Link);
        MaterialIcons::paint(painter, material_icons::person, circle, pixels, color);
    } else if (fallback) {
        QFont letterFont = font;
        // Pixel size follows the circle, so a diameter of 40 gives a letter of 16. The floor of 1
        // is needed because Qt rejects a pixel size of 0.
        letterFont.setPixelSize(std::max(1, static_cast<int>(std::lround(circle.width() * kLetterScale))));
        letterFont.setWeight(QFont::Bold);
        painter.setFont(letterFont);
        painter.setPen(look.letterColor);
        painter.drawText(circle, Qt::AlignCenter, letterFor(look.name, look.fallback == Fallback::letterAsWritten));
    }
    // While the picture loads: the bare circle.
    painter.restore();
}

} // namespace veldrun
