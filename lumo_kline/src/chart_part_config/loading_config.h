#pragma once

#include "lumo_kline/src/utils/json/json_types.h"

#include <QColor>

namespace lumo_kline {

// The spinner shown while candles load: a square of `size` with a circular
// indicator of `strokeWidth`, its track in `background`, its arc in `valueColor`.
class LoadingConfig {
public:
    struct Fields {
        double size = 24;
        double strokeWidth = 4;
        QColor background = QColor::fromRgba(0xFFECECEC);
        QColor valueColor = QColor::fromRgba(0xFF000000);

        bool operator==(const Fields&) const = default;
    };

    LoadingConfig() = default;
    explicit LoadingConfig(Fields fields) : m_fields(std::move(fields)) {}

    static LoadingConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    double size() const { return m_fields.size; }
    double strokeWidth() const { return m_fields.strokeWidth; }
    const QColor& background() const { return m_fields.background; }
    const QColor& valueColor() const { return m_fields.valueColor; }

    bool operator==(const LoadingConfig&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
