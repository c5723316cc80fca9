/*
 * Holds the tooltip box's settings as a value that has no setters: Fields is filled first, then
 * moved into the config, and the accessors only read it. JSON conversion works on the same Fields.
 */
#pragma once

#include "lumo_kline/src/model/border_radius.h"
#include "lumo_kline/src/model/edge_insets.h"
#include "lumo_kline/src/model/text_style.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QColor>

namespace lumo_kline {

// The box of the crosshair tooltip. Every field but show is required in JSON.
class TooltipConfig {
public:
    struct Fields {
        bool show = true;
        // A default QColor is invalid, so code that fills Fields by hand should set this one.
        QColor background{};
        // Distance of the box from the chart edges.
        EdgeInsets margin{};
        EdgeInsets padding{};
        BorderRadius radius{};
        TextStyle style{};

        bool operator==(const Fields&) const = default;
    };

    // There is no default constructor, so a config cannot exist without a Fields being supplied.
    explicit TooltipConfig(Fields fields) : m_fields(std::move(fields)) {}

    static TooltipConfig fromJson(const Json& json);
    Json toJson() const;

    // Returns a reference into this object, so it must not outlive the config. Copy it to build a
    // changed version.
    const Fields& fields() const { return m_fields; }
    bool show() const { return m_fields.show; }
    const QColor& background() const { return m_fields.background; }
    const EdgeInsets& margin() const { return m_fields.margin; }
    const EdgeInsets& padding() const { return m_fields.padding; }
    const BorderRadius& radius() const { return m_fields.radius; }
    const TextStyle& style() const { return m_fields.style; }

    bool operator==(const TooltipConfig&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
