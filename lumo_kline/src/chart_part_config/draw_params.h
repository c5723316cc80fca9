/*
 * Holds the drawing tools' parameters as one value: a plain Fields struct wrapped by a class whose
 * accessors are read-only. Code fills in a Fields, or lets fromJson do it, and hands it to the
 * constructor; after that a change means building another DrawParams or assigning over the old
 * one. The defaults live in the member initialisers of Fields, so a default-built object and a
 * Fields with a few members set agree on the rest.
 */
#pragma once

#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/model/edge_insets.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QColor>
#include <QSizeF>

#include <numbers>
#include <optional>
#include <vector>

namespace lumo_kline {

// Geometry and colours of the drawing tools. Lengths are unscaled.
class DrawParams {
public:
    static std::vector<double> defaultFibRates();
    // Red, orange, yellow, green, cyan, blue, deep purple.
    static std::vector<QColor> defaultFibColors();
    static std::vector<double> defaultFibFansParams();
    // defaultFibColors reversed.
    static std::vector<QColor> defaultFibFansColors();

    // Default-building one calls the four static functions above, so each instance owns its own
    // lists.
    struct Fields {
        // Angle between an arrow's shaft and each stroke of its head.
        double arrowsRadians = std::numbers::pi / 6;
        double arrowsLen = 16;
        // Unset is a state of its own, distinct from a default-built TextAreaConfig such as
        // fibText starts with.
        std::optional<TextAreaConfig> priceText{};
        EdgeInsets priceTextMargin{};
        std::optional<TextAreaConfig> angleText{};
        double angleBaseLineMinLen = 80;
        QSizeF angleRadSize{ 50, 50 };
        double paralleBgOpacity = 0.1;
        double rectangleBgOpacity = 0.1;
        std::vector<double> fibRates = defaultFibRates();
        std::vector<QColor> fibColors = defaultFibColors();
        double fibBgOpacity = 0.1;
        TextAreaConfig fibText{};
        std::vector<double> fibFansParams = defaultFibFansParams();
        std::vector<QColor> fibFansColors = defaultFibFansColors();
        std::optional<QColor> fibFansGridColor{};

        // Compares member by member: plain doubles exactly, lists by length and order, and
        // angleRadSize with QSizeF's own fuzzy ==.
        bool operator==(const Fields&) const = default;
    };

    DrawParams() = default;
    // Takes the fields as they are, without range checks, and moves them in; pass an rvalue to
    // spare a copy of the lists.
    explicit DrawParams(Fields fields) : m_fields(std::move(fields)) {}

    static DrawParams fromJson(const Json& json);
    Json toJson() const;

    // Accessors that return a reference point into this object, so don't keep one taken from a
    // temporary, as in fromJson(json).fibRates().
    const Fields& fields() const { return m_fields; }
    double arrowsRadians() const { return m_fields.arrowsRadians; }
    double arrowsLen() const { return m_fields.arrowsLen; }
    const std::optional<TextAreaConfig>& priceText() const { return m_fields.priceText; }
    const EdgeInsets& priceTextMargin() const { return m_fields.priceTextMargin; }
    const std::optional<TextAreaConfig>& angleText() const { return m_fields.angleText; }
    double angleBaseLineMinLen() const { return m_fields.angleBaseLineMinLen; }
    const QSizeF& angleRadSize() const { return m_fields.angleRadSize; }
    double paralleBgOpacity() const { return m_fields.paralleBgOpacity; }
    double rectangleBgOpacity() const { return m_fields.rectangleBgOpacity; }
    const std::vector<double>& fibRates() const { return m_fields.fibRates; }
    const std::vector<QColor>& fibColors() const { return m_fields.fibColors; }
    double fibBgOpacity() const { return m_fields.fibBgOpacity; }
    const TextAreaConfig& fibText() const { return m_fields.fibText; }
    const std::vector<double>& fibFansParams() const { return m_fields.fibFansParams; }
    const std::vector<QColor>& fibFansColors() const { return m_fields.fibFansColors; }
    const std::optional<QColor>& fibFansGridColor() const { return m_fields.fibFansGridColor; }

    bool operator==(const DrawParams&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
