#pragma once

// A paint device that keeps what is painted on it instead of pixels, for
// checking painting code without comparing rendered fonts:
//
//   RecordingPaintDevice device(QSize(400, 300));
//   {
//       QPainter painter(&device);
//       drawTextArea(painter, {10, 20}, "12.5", config);
//   }
//   const auto texts = device.ops(PaintOp::Kind::text);
//   EXPECT_EQ(texts[0].text, "12.5");
//
// Geometry is recorded in device coordinates (the painter's transform
// applied). Text is recorded per laid-out item with its baseline origin.

#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

namespace lumo_kline::testing {

// One painting call as the engine received it.
struct PaintOp {
    enum class Kind { line, rect, ellipse, path, polygon, points, text, image };

    Kind kind = Kind::path;
    // The shape in device coordinates; for text, the item's box.
    QPainterPath path;
    // Lines: the line; rects and ellipses: their rectangle; text: the item's
    // box; images: the target rectangle. Device coordinates.
    QRectF rect;
    QLineF line;
    QString text;
    // Text: the baseline origin, device coordinates.
    QPointF origin;
    QFont font;
    QPen pen;
    QBrush brush;
    QPainter::CompositionMode compositionMode = QPainter::CompositionMode_SourceOver;
    bool antialiased = false;
    double opacity = 1;
    bool clipped = false;
    QPainterPath clipPath;
    // Ops of one engine call (lines or rectangles drawn together) share it.
    int call = 0;

    // Drawn with a visible pen / brush.
    bool stroked() const { return pen.style() != Qt::NoPen && pen.color().alpha() != 0; }
    bool filled() const { return brush.style() != Qt::NoBrush && brush.color().alpha() != 0; }
};

class RecordingPaintDevice : public QPaintDevice {
public:
    // `dpi` is the logical resolution text is laid out at.
    explicit RecordingPaintDevice(QSize size = QSize(800, 600), int dpi = 96);
    ~RecordingPaintDevice() override;

    QPaintEngine* paintEngine() const override;

    const std::vector<PaintOp>& ops() const;
    std::vector<PaintOp> ops(PaintOp::Kind kind) const;
    // One op per engine call: the shapes of a call drawn together merged
    // into its first op's path and rectangle.
    std::vector<PaintOp> calls() const;
    // The texts drawn, in order, one entry per text item.
    QStringList texts() const;
    void clear();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    int m_dpi;
    std::unique_ptr<Engine> m_engine;
};

} // namespace lumo_kline::testing
