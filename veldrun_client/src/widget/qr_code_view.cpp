/*
 * Turns a text into a matrix of QR modules with libqrencode and paints the dark ones as filled
 * squares. A new text or level replaces the matrix and then resizes the widget, because the module
 * count sets the smallest side; size and margin only resize, colours only repaint. Views with the
 * same text and level can share one read-only matrix from a cache. The widget and the exported
 * image are painted by the same code, with the margin scaled to the side at hand.
 */
#include "veldrun_client/src/widget/qr_code_view.h"

#include <QCache>
#include <QLoggingCategory>
#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {

Q_LOGGING_CATEGORY(lcQrCode, "veldrun.qrcode")

constexpr int kCachedCodes = 64;

QRecLevel qrLevel(QrCodeView::Level level)
{
    switch (level) {
    case QrCodeView::Level::L:
        return QR_ECLEVEL_L;
    case QrCodeView::Level::M:
        return QR_ECLEVEL_M;
    case QrCodeView::Level::Q:
        return QR_ECLEVEL_Q;
    case QrCodeView::Level::H:
        return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

using CachedMatrix = std::shared_ptr<const QrCodeView::Matrix>;

// Entries are shared pointers, so an evicted code lives on in the views that still show it.
// Nothing here locks the cache: encode() must not run on two threads at once.
QCache<QString, CachedMatrix>& matrixCache()
{
    static QCache<QString, CachedMatrix> cache(kCachedCodes);
    return cache;
}

} // namespace

std::shared_ptr<const QrCodeView::Matrix> QrCodeView::encode(const QString& text, Level level)
{
    if (text.isEmpty()) {
        return nullptr;
    }
    // The level is a number that ends at the first '|', so a '|' in the text cannot mix up two
    // keys: "a|b" at level M gives "1|a|b".
    const QString key = QString::number(static_cast<int>(level)) + QLatin1Char('|') + text;
    if (const CachedMatrix* cached = matrixCache().object(key)) {
        return *cached;
    }

    const QByteArray utf8 = text.toUtf8();
    // Version 0: the smallest that holds the text. A text with a NUL goes
    // through the byte encoder, which takes a length.
    QRcode* code = utf8.contains('\0')
                       ? QRcode_encodeData(static_cast<int>(utf8.size()),
                                           reinterpret_cast<const unsigned char*>(utf8.constData()), 0, qrLevel(level))
                       : QRcode_encodeString(utf8.constData(), 0, qrLevel(level), QR_MODE_8, 1);
    if (code == nullptr) {
        qCWarning(lcQrCode) << "text of" << utf8.size() << "bytes does not fit in a QR code";
        return nullptr;
    }
    auto matrix = std::make_shared<Matrix>();
    matrix->width = code->width;
    const auto cells = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    matrix->dark.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        // The library keeps other flags in the upper bits of each byte; only the lowest one tells
        // dark from light.
        matrix->dark[i] = code->data[i] & 1u;
    }
    QRcode_free(code);

    CachedMatrix shared = std::move(matrix);
    // The cache owns the new pointer and counts each entry at the default cost of 1, so its limit
    // is a number of codes.
    matrixCache().insert(key, new CachedMatrix(shared));
    return shared;
}

QrCodeView::QrCodeView(QString text, int size, Level level, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(std::max(1, size)), level_(level)
{
    setObjectName(QStringLiteral("qrCodeView"));
    setAttribute(Qt::WA_TranslucentBackground);
    reencode();
}

int QrCodeView::shownSide() const
{
    // With a margin of 10 and 25 modules the least side is 2 * 10 + 25 * 2 = 70: a size of 60 is
    // shown at 70, a size of 200 stays. Without a code only the margins count.
    return std::max(size_, 2 * margin_ + moduleCount() * kMinModulePixels);
}

void QrCodeView::applySide()
{
    const int side = shownSide();
    setFixedSize(side, side);
    // A new matrix, or a margin that leaves the side as it was, changes no geometry, so the
    // repaint is asked for here.
    update();
}

void QrCodeView::setText(QString text)
{
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    reencode();
}

void QrCodeView::setLevel(Level level)
{
    if (level == level_) {
        return;
    }
    level_ = level;
    reencode();
}

void QrCodeView::setCodeSize(int size)
{
    size_ = std::max(1, size);
    applySide();
}

void QrCodeView::setMargin(int margin)
{
    margin_ = std::max(0, margin);
    applySide();
}

void QrCodeView::setForeground(QColor color)
{
    foreground_ = std::move(color);
    update();
}

void QrCodeView::setBackground(std::optional<QColor> color)
{
    background_ = std::move(color);
    update();
}

void QrCodeView::reencode()
{
    matrix_ = encode(text_, level_);
    applySide();
}

void QrCodeView::draw(QPainter& painter, const QRect& box, double margin) const
{
    if (background_.has_value()) {
        painter.fillRect(box, *background_);
    }
    if (!matrix_) {
        return;
    }
    const double inner = box.width() - 2.0 * margin;
    if (inner <= 0) {
        return;
    }
    // Module edges on whole device pixels: crisp, and no gaps between
    // neighbours when a module is not a whole number of pixels.
    const double dpr = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
    // A step may be a fraction. With 180 pixels for 25 modules it is 7.2, and from an origin of 10
    // the edges round to 10, 17, 24 and 32: modules 7, 7 and 8 wide that share their edges.
    const double step = inner * dpr / matrix_->width;
    const double x0 = (box.x() + margin) * dpr;
    const double y0 = (box.y() + margin) * dpr;
    const auto edge = [step](double origin, int i) { return std::round(origin + i * step); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The edges are already in device pixels; this undoes the painter's own scaling by the pixel
    // ratio.
    painter.scale(1.0 / dpr, 1.0 / dpr);
    for (int y = 0; y < matrix_->width; ++y) {
        for (int x = 0; x < matrix_->width; ++x) {
            if (matrix_->isDark(x, y)) {
                const double left = edge(x0, x);
                const double top = edge(y0, y);
                painter.fillRect(QRectF(left, top, edge(x0, x + 1) - left, edge(y0, y + 1) - top), foreground_);
            }
        }
    }
    painter.restore();
}

QImage QrCodeView::toImage(int side) const
{
    if (!matrix_ || side <= 0) {
        return {};
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The margin keeps its share of the side: 10 of a shown 200 becomes 20 in an image of 400.
    draw(painter, image.rect(), margin_ * static_cast<double>(side) / shownSide());
    return image;
}

void QrCodeView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const int side = std::min(width(), height());
    QRect box(0, 0, side, side);
    box.moveCenter(rect().center());
    draw(painter, box, margin_ * static_cast<double>(side) / shownSide());
}

} // namespace veldrun
