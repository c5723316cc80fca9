#pragma once

#include "lumo_kline/src/constant/enum_names.h"

#include <string_view>

namespace lumo_kline {

// Unit of a TimeBar.
enum class Timespan { second, minute, hour, day, week, month };
LUMO_KLINE_ENUM_NAMES(Timespan, "second", "minute", "hour", "day", "week", "month");

// Identity of an indicator inside its key.
enum class IndicatorType {
    main, candle, ma, ema, boll, sar, volume, time, volMa, subVol, maVol, macd, kdj, subBoll, subSar, rsi, stochRsi,
};
LUMO_KLINE_ENUM_NAMES(IndicatorType, "main", "candle", "ma", "ema", "boll", "sar", "volume", "time", "volMa", "subVol",
    "maVol", "macd", "kdj", "subBoll", "subSar", "rsi", "stochRsi");

// Display label of an indicator type ("VOL" for volume).
std::string_view indicatorTypeLabel(IndicatorType type);

enum class CandleStyle { solid, hollow, closeLine, mountainLine };
LUMO_KLINE_ENUM_NAMES(CandleStyle, "solid", "hollow", "closeLine", "mountainLine");

// Stroke style of a line.
enum class LineType { solid, dashed, dotted };
LUMO_KLINE_ENUM_NAMES(LineType, "solid", "dashed", "dotted");

// Whether an indicator shares its container's value range.
enum class PaintMode { combine, alone };
LUMO_KLINE_ENUM_NAMES(PaintMode, "combine", "alone");

// Where the time axis row is drawn.
enum class DrawPosition { middle, bottom };
LUMO_KLINE_ENUM_NAMES(DrawPosition, "middle", "bottom");

// Anchor of a zoom.
enum class ScalePosition { auto_, left, middle, right };
LUMO_KLINE_ENUM_NAMES(ScalePosition, "auto", "left", "middle", "right");

// Horizontal anchoring of a text box at a point.
enum class DrawDirection { ltr, center, rtl };
LUMO_KLINE_ENUM_NAMES(DrawDirection, "ltr", "center", "rtl");

// How candle values enter the computations; the chart uses fast (doubles).
enum class ComputeMode { fast, accurate };
LUMO_KLINE_ENUM_NAMES(ComputeMode, "fast", "accurate");

// Unit of a compact number.
enum class ThousandUnit { trillion, billion, million, thousand, less };
LUMO_KLINE_ENUM_NAMES(ThousandUnit, "trillion", "billion", "million", "thousand", "less");

// The unit's own suffix: "T", "B", "M", "K" and "" for less.
std::string_view thousandUnitText(ThousandUnit unit);

// Loading state of a candle request.
enum class RequestState { none, initLoading, loadMore, loadingMore };
LUMO_KLINE_ENUM_NAMES(RequestState, "none", "initLoading", "loadMore", "loadingMore");

// Rows of the default tooltip.
enum class TooltipLabel { time, open, high, low, close, chg, chgRate, range, amount, turnover };
LUMO_KLINE_ENUM_NAMES(TooltipLabel, "time", "open", "high", "low", "close", "chg", "chgRate", "range", "amount",
    "turnover");

// Kind of a gesture: long_ is a long press, signal a scroll-wheel signal.
enum class GestureType { tap, long_, pan, scale, hover, signal };
LUMO_KLINE_ENUM_NAMES(GestureType, "tap", "long", "pan", "scale", "hover", "signal");

enum class GestureState { start, update, end };
LUMO_KLINE_ENUM_NAMES(GestureState, "start", "update", "end");

} // namespace lumo_kline
