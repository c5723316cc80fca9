#pragma once
// The soft shadow under a rounded card: a colour, an offset down and a blur,
// in pixels, painted as a blurred copy of the card's shape. It shows past
// the card's edges by its reach, so a card that casts one keeps that much
// room around it. Blurred shapes are kept per size, corners, colour, blur
// and pixel ratio, so repainting a card costs one image.

#include <QColor>
#include <QMargins>

#include <functional>

class QImage;
class QPainter;
class QPointF;
class QRectF;

namespace veldrun {

struct CardShadow {
    QColor color;
    double offset = 0; // down; below 0 up
    double blur = 0;   // as a blur radius: the Gaussian's sigma is about blur / 2

    [[nodiscard]] bool isNull() const { return !color.isValid() || color.alpha() == 0; }
    // How far past the card's edges the shadow still shows, on each side.
    [[nodiscard]] QMargins reach() const;
    [[nodiscard]] bool operator==(const CardShadow& other) const = default;
};

// Paints `shadow` for a card `card` with corners of `radius`, under whatever
// is painted next.
void paintCardShadow(QPainter& painter, const QRectF& card, double radius, const CardShadow& shadow);

// Called with every shadow painted, its image and where its top left corner
// goes, before it is drawn; for checks that no shadow shows cut. None by
// default; one watcher at a time.
using ShadowWatcher = std::function<void(QPainter& painter, const QImage& image, const QPointF& at)>;
void watchShadows(ShadowWatcher watcher);

} // namespace veldrun
