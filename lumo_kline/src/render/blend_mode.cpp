/*
 * Maps each canvas blend mode to a QPainter composition mode through one switch, without state.
 * Modes with a Qt counterpart return from their own case; the rest break out to the source-over
 * return at the end.
 */
#include "lumo_kline/src/render/blend_mode.h"

namespace lumo_kline {

QPainter::CompositionMode compositionModeOf(BlendMode mode)
{
    using C = QPainter::CompositionMode;
    // There is no default label, so a compiler with switch warnings on can point out an enumerator
    // that has no case.
    switch (mode) {
    case BlendMode::clear: return C::CompositionMode_Clear;
    case BlendMode::src: return C::CompositionMode_Source;
    case BlendMode::dst: return C::CompositionMode_Destination;
    case BlendMode::srcOver: return C::CompositionMode_SourceOver;
    case BlendMode::dstOver: return C::CompositionMode_DestinationOver;
    case BlendMode::srcIn: return C::CompositionMode_SourceIn;
    case BlendMode::dstIn: return C::CompositionMode_DestinationIn;
    case BlendMode::srcOut: return C::CompositionMode_SourceOut;
    case BlendMode::dstOut: return C::CompositionMode_DestinationOut;
    case BlendMode::srcATop: return C::CompositionMode_SourceAtop;
    case BlendMode::dstATop: return C::CompositionMode_DestinationAtop;
    // The underscore is needed because xor is an operator token in C++.
    case BlendMode::xor_: return C::CompositionMode_Xor;
    case BlendMode::plus: return C::CompositionMode_Plus;
    case BlendMode::screen: return C::CompositionMode_Screen;
    case BlendMode::overlay: return C::CompositionMode_Overlay;
    case BlendMode::darken: return C::CompositionMode_Darken;
    case BlendMode::lighten: return C::CompositionMode_Lighten;
    case BlendMode::colorDodge: return C::CompositionMode_ColorDodge;
    case BlendMode::colorBurn: return C::CompositionMode_ColorBurn;
    case BlendMode::hardLight: return C::CompositionMode_HardLight;
    case BlendMode::softLight: return C::CompositionMode_SoftLight;
    case BlendMode::difference: return C::CompositionMode_Difference;
    case BlendMode::exclusion: return C::CompositionMode_Exclusion;
    case BlendMode::multiply: return C::CompositionMode_Multiply;
    // Not the same as multiply, which keeps the source where the destination is transparent; a
    // plain product of the channels gives nothing there.
    case BlendMode::modulate:
    case BlendMode::hue:
    case BlendMode::saturation:
    case BlendMode::color:
    case BlendMode::luminosity:
        break;
    }
    // Also covers a value outside the enumerators, so no path leaves the function without a
    // result.
    return C::CompositionMode_SourceOver;
}

} // namespace lumo_kline
