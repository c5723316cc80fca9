/*
 * Records shadows that end in a visible hard edge while widgets paint. For its lifetime a
 * ShadowCutWatch has a callback set through watchShadows; for each shadow reported, the callback
 * compares the image's full rectangle with what the painter's clip and the widget's ancestors
 * leave of it, then reads the image's alpha along the cut edges. Findings gather in cuts_, one per
 * widget and side, and describe turns them into a message. The watch has to exist before the
 * painting it is meant to observe.
 */
#include "veldrun_client/tests/support/cut_shadows.h"

#include "veldrun_client/src/widget/card_shadow.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veldrun::testing {

namespace {

// An edge below this alpha (2 %) at a cut does not show.
constexpr int kSeenAlpha = 5;
constexpr int kShadowNamedAncestors = 3;

// Stops at the first ancestor that is a window, so the window's name is not part of the path.
QString shadowWhere(const QWidget& widget)
{
    QStringList names;
    for (const QWidget* up = widget.parentWidget(); up != nullptr && !up->isWindow() && names.size() < kShadowNamedAncestors;
         up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            names.prepend(up->objectName());
        }
    }
    const QString own = widget.objectName().isEmpty() ? QStringLiteral("(unnamed)") : widget.objectName();
    names.append(QStringLiteral("%1 %2").arg(own, QString::fromLatin1(widget.metaObject()->className())));
    return names.join(QStringLiteral(" / "));
}

// What `widget`'s ancestors below the window leave of `rect` (in `widget`'s
// pixels); a scroll area cuts nothing in a direction it scrolls.
QRectF shownBy(const QWidget& widget, QRectF rect)
{
    // Stands for "no limit": a clip edge this far out leaves its direction alone in the
    // intersection below.
    constexpr double far = 1e6;
    bool acrossFree = false;
    bool downFree = false;
    const auto scrolls = [](Qt::ScrollBarPolicy policy, const QScrollBar* bar) {
        return policy != Qt::ScrollBarAlwaysOff && bar->maximum() > bar->minimum();
    };
    // Starts at the widget itself, whose own bounds cut as well, and stops before the window,
    // whose edges the caller judges separately.
    for (const QWidget* up = &widget; up != nullptr && !up->isWindow(); up = up->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
        if (area != nullptr && area->viewport() == up) {
            acrossFree = acrossFree || scrolls(area->horizontalScrollBarPolicy(), area->horizontalScrollBar());
            downFree = downFree || scrolls(area->verticalScrollBarPolicy(), area->verticalScrollBar());
        }
        // Brings each ancestor into the widget's coordinates: for a widget at (20, 10) in its
        // parent, the parent's clip starts at (-20, -10).
        QRectF clip(QPointF(widget.mapFrom(up, QPoint(0, 0))), QSizeF(up->size()));
        if (acrossFree) {
            clip.setLeft(-far);
            clip.setRight(far);
        }
        if (downFree) {
            clip.setTop(-far);
            clip.setBottom(far);
        }
        rect &= clip;
    }
    return rect;
}

// The strongest alpha of `image` on its column `x` (or row, `across`) from
// `from` to `to`, in its pixels.
int strongestOn(const QImage& image, int line, int from, int to, bool column)
{
    int strongest = 0;
    const int limit = column ? image.width() : image.height();
    const int along = column ? image.height() : image.width();
    // A line outside the image has nothing to show and gives 0. `from` and `to` are brought into
    // the image as well, and `to` is exclusive.
    if (line < 0 || line >= limit) {
        return 0;
    }
    for (int i = std::max(0, from); i < std::min(along, to); ++i) {
        strongest = std::max(strongest, qAlpha(column ? image.pixel(line, i) : image.pixel(i, line)));
    }
    return strongest;
}

} // namespace

ShadowCutWatch::ShadowCutWatch()
{
    watchShadows([this](QPainter& painter, const QImage& image, const QPointF& at) {
        // A shadow painted into an image or pixmap has no widget whose ancestors could cut it, so
        // it is passed over.
        const auto* widget = dynamic_cast<const QWidget*>(painter.device());
        if (widget == nullptr || image.isNull()) {
            return;
        }
        // The image's size is in device pixels: 200 px at a ratio of 2 cover 100 px of the widget.
        const double ratio = image.devicePixelRatio();
        const QTransform& transform = painter.worldTransform();
        const QRectF whole = transform.mapRect(QRectF(at, QSizeF(image.size()) / ratio));
        QRectF shown = whole;
        // The clip's bounds are in the painter's logical coordinates, so they take the same
        // transform as the image's rectangle.
        if (painter.hasClipping()) {
            shown &= transform.mapRect(painter.clipBoundingRect());
        }
        shown = shownBy(*widget, shown);
        if (shown.isEmpty()) {
            return;
        }
        // The window's edges end the screen, not the shadow.
        const QWidget* window = widget->window();
        const QRectF screen(QPointF(widget->mapFrom(window, QPoint(0, 0))), QSizeF(window->size()));
        // Transforms and fractional positions rarely give equal doubles, so edges less than half a
        // pixel apart count as one.
        const auto same = [](double a, double b) { return std::abs(a - b) < 0.5; };
        // The cut edges in the image's pixels.
        const auto px = [ratio](double length) { return static_cast<int>(std::lround(length * ratio)); };
        // All four are measured from the top left of the whole shadow. If it spans 0..100 and
        // 30..100 is shown, a ratio of 2 gives left 60 and right 200; with an image 200 px wide,
        // only the left side is cut.
        const int left = px(shown.left() - whole.left());
        const int top = px(shown.top() - whole.top());
        const int right = px(shown.right() - whole.left());
        const int bottom = px(shown.bottom() - whole.top());
        struct Side {
            const char* name;
            bool cut;
            int alpha;
        };
        // The line read is the outermost one still visible, hence the - 1 on the right and at the
        // bottom, where the edge is exclusive. A side that ends at the window's edge does not
        // count as cut.
        const Side sides[] = {
            {"left", left > 0 && !same(shown.left(), screen.left()), strongestOn(image, left, top, bottom, true)},
            {"top", top > 0 && !same(shown.top(), screen.top()), strongestOn(image, top, left, right, false)},
            {"right", right < image.width() && !same(shown.right(), screen.right()),
             strongestOn(image, right - 1, top, bottom, true)},
            {"bottom", bottom < image.height() && !same(shown.bottom(), screen.bottom()),
             strongestOn(image, bottom - 1, left, right, false)},
        };
        const QString where = shadowWhere(*widget);
        for (const Side& side : sides) {
            if (!side.cut || side.alpha < kSeenAlpha) {
                continue;
            }
            const QString name = QString::fromLatin1(side.name);
            // A repaint reports the same shadow again, so a widget's side is kept once, with the
            // alpha first seen.
            const bool seen = std::any_of(cuts_.begin(), cuts_.end(), [&](const CutShadow& cut) {
                return cut.where == where && cut.side == name;
            });
            if (!seen) {
                cuts_.push_back({where, name, side.alpha});
            }
        }
    });
}

ShadowCutWatch::~ShadowCutWatch()
{
    // The callback holds `this`, so it must be replaced before the object is gone, or later
    // painting would write into a dead cuts_.
    watchShadows({});
}

// An empty list gives an empty string.
QString describe(const std::vector<CutShadow>& cuts)
{
    QStringList lines;
    for (const CutShadow& cut : cuts) {
        lines.append(QStringLiteral("%1: shadow cut on its %2 side at alpha %3").arg(cut.where, cut.side).arg(cut.alpha));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace veldrun::testing
