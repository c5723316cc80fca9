#include "veldrun_client/tests/support/painted_texts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace veldrun::testing {

namespace {

// Draws nothing; keeps the text of every text item.
class TextOnlyEngine : public QPaintEngine {
public:
    TextOnlyEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }

    bool begin(QPaintDevice* /*device*/) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& /*state*/) override { }
    void drawPixmap(const QRectF& /*r*/, const QPixmap& /*pm*/, const QRectF& /*sr*/) override { }
    void drawTiledPixmap(const QRectF& /*r*/, const QPixmap& /*pixmap*/, const QPointF& /*s*/) override { }
    void drawImage(const QRectF& /*r*/, const QImage& /*pm*/, const QRectF& /*sr*/,
                   Qt::ImageConversionFlags /*flags*/) override
    {
    }
    void drawPath(const QPainterPath& /*path*/) override { }
    void drawPolygon(const QPointF* /*points*/, int /*pointCount*/, PolygonDrawMode /*mode*/) override { }
    void drawPolygon(const QPoint* /*points*/, int /*pointCount*/, PolygonDrawMode /*mode*/) override { }
    void drawLines(const QLineF* /*lines*/, int /*lineCount*/) override { }
    void drawLines(const QLine* /*lines*/, int /*lineCount*/) override { }
    void drawRects(const QRectF* /*rects*/, int /*rectCount*/) override { }
    void drawRects(const QRect* /*rects*/, int /*rectCount*/) override { }
    void drawEllipse(const QRectF& /*r*/) override { }
    void drawEllipse(const QRect& /*r*/) override { }
    void drawPoints(const QPointF* /*points*/, int /*pointCount*/) override { }
    void drawPoints(const QPoint* /*points*/, int /*pointCount*/) override { }
    // A line drawn in runs (one per script or font) comes as one text:
    // a run that starts where the last one ended on its baseline joins it.
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        const QTransform transform = painter() != nullptr ? painter()->deviceTransform() : QTransform();
        const QPointF start = transform.map(p);
        const QPointF end = transform.map(p + QPointF(textItem.width(), 0));
        const bool cut = isCut(p, textItem);
        if (!texts.isEmpty() && std::abs(start.y() - lastEnd_.y()) < 0.5 && std::abs(start.x() - lastEnd_.x()) < 1.0) {
            texts.back() += textItem.text();
            cuts.back() = cuts.back() || cut;
        } else {
            cuts.push_back(cut);
            texts.append(textItem.text());
            starts.push_back(start);
            colours.push_back(painter() != nullptr ? painter()->pen().color() : QColor());
            fonts.push_back(painter() != nullptr ? painter()->font() : QFont());
        }
        lastEnd_ = end;
    }
    Type type() const override { return QPaintEngine::User; }

    // Whether the painter's clip hides part of the item across (a pixel of
    // rounding aside), in the painter's coordinates. Not down: a run in a
    // fallback font (Chinese, say) reaches past the line box it was given.
    bool isCut(const QPointF& p, const QTextItem& item) const
    {
        if (painter() == nullptr || !painter()->hasClipping()) {
            return false;
        }
        const QRectF clip = painter()->clipBoundingRect();
        constexpr double kSlack = 1.0;
        return p.x() < clip.left() - kSlack || p.x() + item.width() > clip.right() + kSlack;
    }

    QStringList texts;
    std::vector<QPointF> starts; // one per text
    std::vector<QColor> colours; // one per text
    std::vector<QFont> fonts;    // one per text
    std::vector<bool> cuts;      // one per text

private:
    QPointF lastEnd_;
};

class TextOnlyDevice : public QPaintDevice {
public:
    explicit TextOnlyDevice(QSize size) : size_(size) { }
    ~TextOnlyDevice() override = default;

    QPaintEngine* paintEngine() const override { return &engine_; }
    [[nodiscard]] QStringList texts() const { return engine_.texts; }
    [[nodiscard]] const std::vector<QPointF>& starts() const { return engine_.starts; }
    [[nodiscard]] const std::vector<QColor>& colours() const { return engine_.colours; }
    [[nodiscard]] const std::vector<QFont>& fonts() const { return engine_.fonts; }
    [[nodiscard]] const std::vector<bool>& cuts() const { return engine_.cuts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
    mutable TextOnlyEngine engine_;
};

} // namespace

QStringList paintedTexts(QWidget* widget)
{
    if (widget == nullptr) {
        return {};
    }
    TextOnlyDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.texts();
}

namespace {

std::vector<PaintedText> placesOn(const TextOnlyDevice& device)
{
    std::vector<PaintedText> places;
    const QStringList texts = device.texts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        places.push_back({texts[i], device.starts()[at], device.colours()[at], device.fonts()[at], device.cuts()[at]});
    }
    return places;
}

} // namespace

std::vector<PaintedText> paintedTextPlaces(QWidget* widget)
{
    if (widget == nullptr) {
        return {};
    }
    TextOnlyDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return placesOn(device);
}

std::vector<PaintedText> paintedTextPlaces(QSize size, const std::function<void(QPainter&)>& paint)
{
    TextOnlyDevice device(size);
    {
        QPainter painter(&device);
        paint(painter);
    }
    return placesOn(device);
}

} // namespace veldrun::testing
