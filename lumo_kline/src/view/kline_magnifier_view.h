#pragma once

#include <QPointF>
#include <QWidget>

#include <optional>

namespace lumo_kline {

class KlineCanvasView;
class LumoKlineController;

// The round magnifier over the point of a drawing being placed or moved.
// It sits in the upper corner of the canvas away from the point (left when
// the point is right of the middle, else right, clear of the drawing's price
// label) and shows the chart's layers around the point enlarged. It covers
// the canvas and lets every input through.
class KlineMagnifierView : public QWidget {
    Q_OBJECT

public:
    KlineMagnifierView(LumoKlineController& controller, KlineCanvasView& canvas, QWidget* parent = nullptr);

    // Re-reads the pointer and the configuration; shows, moves or hides.
    void refresh();
    // Centre of the shown magnifier in canvas coordinates; none when hidden.
    const std::optional<QPointF>& centre() const { return m_centre; }
    // Where the magnified area's centre lies relative to the magnifier's.
    QPointF focalOffset() const { return m_focalOffset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LumoKlineController& m_controller;
    KlineCanvasView& m_canvas;
    std::optional<QPointF> m_centre;
    QPointF m_focalOffset;
};

} // namespace lumo_kline
