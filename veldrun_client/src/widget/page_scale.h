#pragma once
// Design lengths that follow the window's scale: set now and again on every
// change of the scale while their piece lives.

#include "veldrun_client/src/core/page_metrics.h"

#include <QFont>

#include <functional>

class QBoxLayout;
class QWidget;

namespace veldrun {

class PageContext;

// Runs `apply` now and whenever the window's scale changes while `piece` lives.
void followScale(QWidget* piece, const PageContext& context, const std::function<void(const PageMetrics&)>& apply);
// The same for a kit piece built without a page's context: the window's metrics.
void followScale(QWidget* piece, const std::function<void(const PageMetrics&)>& apply);
// Runs `apply` with the metrics of `lengths`: design lengths now and on every
// change of the window's scale (followScale), logical pixels once.
void applyLengths(QWidget* piece, const PageContext& context, Lengths lengths,
                  const std::function<void(const PageMetrics&)>& apply);
// Adds a gap to `layout` whose length, `length` of the metrics, follows the
// window's scale while `owner` lives:
//   addScaledSpacing(column, this, [](const PageMetrics& m) { return m.hi(12); });
void addScaledSpacing(QBoxLayout* layout, QWidget* owner, const std::function<int(const PageMetrics&)>& length);
// For a piece whose size hints or painting read the metrics: its layout asks
// for its hints again and it repaints whenever the window's scale changes; a
// list view lays its rows out again.
void refitOnScale(QWidget* piece);
// `font` at a design size and weight.
[[nodiscard]] QFont sizedFont(QFont font, const PageMetrics& metrics, double fontSize, int weight);

} // namespace veldrun
