#pragma once

#include "lumo_kline/src/utils/json/json_types.h"

#include <QEasingCurve>
#include <QString>

namespace lumo_kline {

// The inertial glide after a pan: at most `maxDuration` ms, covering
// `distanceFactor` times the release velocity, along the curve named by
// `curvestr` (decelerate for an unknown name).
class ToleranceConfig {
public:
    struct Fields {
        int maxDuration = 1000;
        double distanceFactor = 0.3;
        QString curvestr = QStringLiteral("decelerate");

        bool operator==(const Fields&) const = default;
    };

    ToleranceConfig() : ToleranceConfig(Fields{}) {}
    explicit ToleranceConfig(Fields fields);

    static ToleranceConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    int maxDuration() const { return m_fields.maxDuration; }
    double distanceFactor() const { return m_fields.distanceFactor; }
    const QString& curvestr() const { return m_fields.curvestr; }
    const QEasingCurve& curve() const { return m_curve; }

    // "Tolerance(1000, 0.3, decelerate)"
    QString toString() const;

    bool operator==(const ToleranceConfig& other) const { return m_fields == other.m_fields; }

private:
    Fields m_fields;
    QEasingCurve m_curve;
};

} // namespace lumo_kline
