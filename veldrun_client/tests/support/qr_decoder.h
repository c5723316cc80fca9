#pragma once
// Reads QR codes back from images with zbar.

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace veldrun::testing {

// Every QR code found in `image` (transparent parts count as white), as text.
[[nodiscard]] QStringList decodeQrCodes(const QImage& image);
// The one QR code in `image`; nothing when there is none or more than one.
[[nodiscard]] std::optional<QString> decodeQrCode(const QImage& image);

} // namespace veldrun::testing
