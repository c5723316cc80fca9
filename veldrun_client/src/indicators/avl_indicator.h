#pragma once
// The average traded price line of the main chart (traded amount / volume of
// each candle), drawn over the candles with a tip in the main tip row.

#include "lumo_kline/src/chart_part_config/line_config.h"
#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"
#include "lumo_kline/src/model/tips_config.h"

#include <memory>
#include <string>

namespace veldrun {

class AVLIndicator : public lumo_kline::SinglePaintObjectIndicator {
public:
    // The key's text.
    static inline const std::string kKeyText = "AVL";
    static lumo_kline::IndicatorKey avlKey() { return lumo_kline::IndicatorKey(kKeyText); }

    struct Fields {
        double height = 0;
        lumo_kline::EdgeInsets padding{};
        lumo_kline::LineConfig line{};
        lumo_kline::TipsConfig tips{};
        lumo_kline::EdgeInsets tipsPadding{};
    };

    // Key "AVL", name "AVL", zIndex 0, combine mode.
    explicit AVLIndicator(Fields fields);

    const lumo_kline::LineConfig& line() const { return fields_.line; }
    const lumo_kline::TipsConfig& tips() const { return fields_.tips; }
    const lumo_kline::EdgeInsets& tipsPadding() const { return fields_.tipsPadding; }

    // {"key", "name", "height", "padding", "zIndex", "line", "tips", "tipsPadding"}.
    lumo_kline::Json toJson() const override;
    // An AVLPaintObject.
    std::unique_ptr<lumo_kline::PaintObjectBox> createPaintObject(lumo_kline::IPaintController& controller) override;

private:
    Fields fields_;
};

} // namespace veldrun
