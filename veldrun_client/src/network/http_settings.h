#pragma once

#include <QUrl>

#include <chrono>

namespace veldrun {

// The service's base address: $VELDRUN_API_BASE_URL when set, else the
// address the build was configured with.
QUrl apiBaseUrl();

struct HttpSettings {
    QUrl baseUrl = apiBaseUrl();
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds sendTimeout{15000};
    std::chrono::milliseconds receiveTimeout{15000};
    // Candle replies are read straight from their text; off, through the
    // decoded tree like every other reply (to compare the two).
    bool readTextDirectly = true;
};

} // namespace veldrun
