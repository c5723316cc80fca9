/*
 * Stores the magnifier's size, zoom, placement and decoration as one value. Settings come in
 * through a Fields struct or from JSON and are then read through const accessors, with changes
 * made by building a new object. The constructor keeps the numbers as given, so size, scale and
 * opacity have to be sensible before they are passed in.
 */
#pragma once

#include "lumo_kline/src/constant/paint_enums.h"
#include "lumo_kline/src/model/border_side.h"
#include "lumo_kline/src/model/box_shadow.h"
#include "lumo_kline/src/model/edge_insets.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QSizeF>

#include <optional>
#include <vector>

namespace lumo_kline {

// The round magnifier shown while a drawing point is moved.
class MagnifierConfig {
public:
    struct Fields {
        bool enable = true;
        // Distance from the canvas corner the magnifier sits in.
        EdgeInsets margin{};
        QSizeF size{ 80, 80 };
        double magnificationScale = 2;
        // Stored only; the view does not use it.
        Clip clipBehavior = Clip::none;
        double decorationOpactity = 1;
        // Has three states: unset, set to an empty list, or set to a list of shadows; == treats
        // the first two as different.
        std::optional<std::vector<BoxShadow>> decorationShadows{};
        BorderSide shapeSide = BorderSide::none();

        // size compares with QSizeF's fuzzy ==, while the plain doubles here must match exactly.
        bool operator==(const Fields&) const = default;
    };

    MagnifierConfig() = default;
    explicit MagnifierConfig(Fields fields) : m_fields(std::move(fields)) {}

    static MagnifierConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    bool enable() const { return m_fields.enable; }
    const EdgeInsets& margin() const { return m_fields.margin; }
    const QSizeF& size() const { return m_fields.size; }
    double magnificationScale() const { return m_fields.magnificationScale; }
    Clip clipBehavior() const { return m_fields.clipBehavior; }
    double decorationOpactity() const { return m_fields.decorationOpactity; }
    const std::optional<std::vector<BoxShadow>>& decorationShadows() const { return m_fields.decorationShadows; }
    const BorderSide& shapeSide() const { return m_fields.shapeSide; }

    bool operator==(const MagnifierConfig&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
