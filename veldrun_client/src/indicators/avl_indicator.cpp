/*
 * Describes the average price line as an indicator: it holds the settings, writes them as JSON and
 * creates the object that paints them. For JSON, the values from the base class and from fields_
 * are first gathered in one flat struct, which a table of names and members then turns into the
 * record.
 */
#include "veldrun_client/src/indicators/avl_indicator.h"

#include "lumo_kline/src/model/json/record_fields.h"
#include "veldrun_client/src/indicators/avl_paint_object.h"

namespace veldrun {

namespace avl_indicator_json {

// The written form: the head of every indicator, then the line and the tip.
struct Written {
    lumo_kline::IndicatorKey key = AVLIndicator::avlKey();
    QString name;
    double height = 0;
    lumo_kline::EdgeInsets padding{};
    int zIndex = 0;
    lumo_kline::LineConfig line{};
    lumo_kline::TipsConfig tips{};
    lumo_kline::EdgeInsets tipsPadding{};
};

// Ties each JSON name to its member; a setting added to Written is written out only once it has an
// entry here too.
const auto kFields = std::make_tuple(
    lumo_kline::json::field("key", &Written::key),
    lumo_kline::json::field("name", &Written::name),
    lumo_kline::json::field("height", &Written::height),
    lumo_kline::json::field("padding", &Written::padding),
    lumo_kline::json::field("zIndex", &Written::zIndex),
    lumo_kline::json::field("line", &Written::line),
    lumo_kline::json::field("tips", &Written::tips),
    lumo_kline::json::field("tipsPadding", &Written::tipsPadding));

} // namespace avl_indicator_json

// The base class is initialised before fields_, so height and padding are read before `fields` is
// moved from.
AVLIndicator::AVLIndicator(Fields fields)
    : SinglePaintObjectIndicator(avlKey(), QString::fromStdString(kKeyText), fields.height, fields.padding,
          lumo_kline::PaintMode::combine, 0)
    , fields_(std::move(fields))
{
}

lumo_kline::Json AVLIndicator::toJson() const
{
    // Designated initialisers must follow the order in which Written declares its members.
    const avl_indicator_json::Written written{
        .key = key(),
        .name = name(),
        .height = height(),
        .padding = padding(),
        .zIndex = zIndex(),
        .line = fields_.line,
        .tips = fields_.tips,
        .tipsPadding = fields_.tipsPadding,
    };
    return lumo_kline::json::writeFields(written, avl_indicator_json::kFields);
}

std::unique_ptr<lumo_kline::PaintObjectBox> AVLIndicator::createPaintObject(lumo_kline::IPaintController& controller)
{
    // The paint object is built on a reference to this indicator and reads line and tip settings
    // through it.
    return std::make_unique<AVLPaintObject>(*this, controller);
}

} // namespace veldrun
