#pragma once
// A rounded rectangle behind its children, with an optional hairline border
// and soft shadow, its radius and shadow in design units or logical pixels.
// A clickable panel takes Tab, Enter and Space and shows the pointing hand.
// A panel with a shadow keeps the shadow's reach around its card as its
// contents margins; addPanel lays it out so that room reaches over what lies
// around the card instead of taking space. The shadow is painted by a layer
// beside the panel, stacked just under it and transparent to the mouse, and
// the panel takes the mouse only on its card: presses, wheel and hover in
// the room reach whatever lies beneath it.

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/card_shadow.h"

#include <QBrush>
#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

namespace veldrun {

class PageContext;

class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    using Fill = std::function<QBrush(const QRectF& box, const QPalette& palette)>;
    using Border = std::function<QColor(const QPalette& palette)>;

    RoundedPanel(const PageContext& context, double radius, QWidget* parent, Lengths lengths = Lengths::design);
    ~RoundedPanel() override;

    void setFill(Fill fill);
    void setBorder(Border border);
    // A shadow `offset` down, blurred over `blur`, in `color`; the lengths
    // in the panel's (the offset along the height, the blur as a radius).
    void setShadow(QColor color, double offset, double blur);
    // The shadow as painted now, in pixels; null without one.
    [[nodiscard]] CardShadow shadow() const;
    // The card's box: the panel less the room of its shadow.
    [[nodiscard]] QRect cardRect() const { return contentsRect(); }
    void setClickable(bool clickable);
    // Keeps the panel's layout (set before) `left`, `top`, `right` and
    // `bottom` from its edges, in the panel's lengths, each rounded as a
    // radius; design lengths again whenever the window's scale changes.
    void setPadding(double left, double top, double right, double bottom);
    // The corners' radius as drawn now, in pixels.
    [[nodiscard]] double radius() const;

signals:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyPadding();
    void applyShadowRoom();
    void followScaleOnce();
    // The shadow's layer made, moved to the panel's parent or dropped as
    // the shadow and the parent ask, and put under the panel.
    void keepShadowLayer();

    const PageContext& context_;
    double radius_;
    Lengths lengths_;
    Fill fill_;
    Border border_;
    QColor shadow_;
    double shadowOffset_ = 0;
    double shadowBlur_ = 0;
    std::optional<QMarginsF> padding_;
    bool clickable_ = false;
    bool pressed_ = false;
    bool followsScale_ = false;
    QPointer<QWidget> shadowLayer_; // a sibling; none without a shadow
};

// Adds `panel` (a RoundedPanel, or any piece whose contents margins are the
// room of its shadow) to `layout` with `stretch` and `alignment` so that the
// layout places its card: the room reaches over the margins and neighbours
// around it, beneath them.
void addPanel(QBoxLayout* layout, QWidget* panel, int stretch = 0, Qt::Alignment alignment = {});

} // namespace veldrun
