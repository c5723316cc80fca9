/*
 * Combines a line and a text box into one price mark that is read through const accessors and
 * altered by copying. copyWith takes a Changes struct, which repeats the members of Fields as
 * optionals, so a caller names just what differs.
 */
#pragma once

#include "lumo_kline/src/chart_part_config/line_config.h"
#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <optional>

namespace lumo_kline {

// A price mark: a short line ending in a text box `spacing` away.
class MarkConfig {
public:
    struct Fields {
        bool show = true;
        double spacing = 0;
        LineConfig line{};
        TextAreaConfig text{};

        bool operator==(const Fields&) const = default;
    };

    // None of these members is optional in Fields, so an empty entry here is free to mean no
    // change.
    struct Changes {
        std::optional<bool> show{};
        std::optional<double> spacing{};
        std::optional<LineConfig> line{};
        std::optional<TextAreaConfig> text{};
    };

    MarkConfig() = default;
    explicit MarkConfig(Fields fields) : m_fields(std::move(fields)) {}

    static MarkConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    bool show() const { return m_fields.show; }
    double spacing() const { return m_fields.spacing; }
    // The reference is good as long as this mark lives; copy the line if it is needed longer.
    const LineConfig& line() const { return m_fields.line; }
    const TextAreaConfig& text() const { return m_fields.text; }

    MarkConfig copyWith(const Changes& changes) const;

    bool operator==(const MarkConfig&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
