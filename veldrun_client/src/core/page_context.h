#pragma once
// What a page is built with: the root scope, the router, the overlay, the
// user feedback, the clock and the window's metrics.

#include "veldrun_client/src/core/page_metrics.h"

#include <QPointer>

#include <memory>

namespace toolkit {
class OverlayService;
class PageClock;
class Router;
class Scope;
} // namespace toolkit

namespace veldrun {

class UiFeedback;

class PageContext {
public:
    // `clock` must outlive the context.
    explicit PageContext(toolkit::Scope& scope, toolkit::PageClock& clock);

    // The router and overlay of the window; attached before the router
    // builds its first page.
    void attach(toolkit::Router& router, toolkit::OverlayService& overlay);
    [[nodiscard]] bool attached() const;

    [[nodiscard]] toolkit::Scope& scope() const { return scope_; }
    // Throw std::logic_error while not attached.
    [[nodiscard]] toolkit::Router& router() const;
    [[nodiscard]] toolkit::OverlayService& overlay() const;
    // The scope's uiFeedbackProvider, read at each call.
    [[nodiscard]] std::shared_ptr<UiFeedback> feedback() const;
    // Time and timers of pages (a manual clock in tests).
    [[nodiscard]] toolkit::PageClock& clock() const { return clock_; }
    [[nodiscard]] PageMetrics metrics() const { return PageMetrics(); }
    [[nodiscard]] PageMetrics metrics(Lengths lengths) const { return PageMetrics(lengths); }

private:
    toolkit::Scope& scope_;
    toolkit::PageClock& clock_;
    QPointer<toolkit::Router> router_;
    QPointer<toolkit::OverlayService> overlay_;
};

} // namespace veldrun
