#pragma once

#include "lumo_kline/src/utils/logger/kline_log.h"

#include <QPainter>
#include <QString>

#include <exception>

namespace lumo_kline {

// Runs one painting pass between save and restore of the canvas; a failure
// is logged with `name` and goes no further.
template <class Pass>
void guardedLayerPass(QPainter& canvas, const KlineLog& log, const char* name, Pass&& pass) noexcept
{
    canvas.save();
    try {
        pass();
    } catch (const std::exception& e) {
        log.logi(QStringLiteral("%1 error: %2").arg(QLatin1String(name), QString::fromUtf8(e.what())));
    } catch (...) {
        log.logi(QStringLiteral("%1 error: unknown").arg(QLatin1String(name)));
    }
    canvas.restore();
}

} // namespace lumo_kline
