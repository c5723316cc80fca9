/*
 * Turns an image into the tightly packed grey frame that zbar scans and collects the text of each
 * QR symbol it reports. The one-code reader is built on the list reader and accepts its answer
 * only when the list holds exactly one entry.
 */
#include "veldrun_client/tests/support/qr_decoder.h"

#include <QPainter>

#include <zbar.h>

#include <memory>

namespace veldrun::testing {

QStringList decodeQrCodes(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    // Flatten on white, then grey bytes as zbar's "Y800" wants them.
    QImage flat(image.size(), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill has to come before the drawing.
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(QPoint(0, 0), image);
    }
    QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(grey.width()) * grey.height());
    // QImage pads its rows to a multiple of four bytes, while zbar reads width times height bytes
    // without gaps: of a row 5 pixels wide, stored in 8 bytes, 5 are copied.
    for (int y = 0; y < grey.height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    }

    // In C++ the C interface lives in namespace zbar.
    using namespace zbar;
    const std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    // ZBAR_NONE addresses every symbology, so this has to precede the line that turns QR codes on.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> frame(zbar_image_create(),
                                                                              &zbar_image_destroy);
    zbar_image_set_format(frame.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(frame.get(), static_cast<unsigned>(grey.width()), static_cast<unsigned>(grey.height()));
    // Without a cleanup handler zbar does not free the data; `bytes` owns it and outlives `frame`.
    zbar_image_set_data(frame.get(), bytes.constData(), static_cast<unsigned long>(bytes.size()), nullptr);

    QStringList found;
    if (zbar_scan_image(scanner.get(), frame.get()) <= 0) {
        return found;
    }
    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(frame.get()); symbol != nullptr;
         symbol = zbar_symbol_next(symbol)) {
        found.append(QString::fromUtf8(zbar_symbol_get_data(symbol),
                                       static_cast<qsizetype>(zbar_symbol_get_data_length(symbol))));
    }
    return found;
}

std::optional<QString> decodeQrCode(const QImage& image)
{
    const QStringList found = decodeQrCodes(image);
    if (found.size() != 1) {
        return std::nullopt;
    }
    return found.front();
}

} // namespace veldrun::testing
