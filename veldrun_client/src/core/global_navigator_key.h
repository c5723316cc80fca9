#pragma once
// Reach into the root state scope from outside the view tree.

#include "toolkit/src/state_scope.h"

#include <QPointer>

namespace toolkit {
class OverlayService;
class Router;
} // namespace toolkit

namespace veldrun {

class GlobalNavigatorKey {
public:
    static constexpr const char* debugLabel = "VeldrunApp";

    // The root scope while the root navigator is mounted, else null.
    [[nodiscard]] toolkit::Scope* ref() const { return scope_.data(); }
    // The root router and the overlay service of the main window, while
    // mounted with them.
    [[nodiscard]] toolkit::Router* router() const;
    [[nodiscard]] toolkit::OverlayService* overlay() const;

    void mount(toolkit::Scope* scope) { scope_ = scope; }
    void mount(toolkit::Scope* scope, toolkit::Router* router, toolkit::OverlayService* overlay);
    void unmount();

private:
    QPointer<toolkit::Scope> scope_;
    QPointer<QObject> router_;
    QPointer<QObject> overlay_;
};

// The key of the root navigator.
GlobalNavigatorKey& globalNavigatorKey();

} // namespace veldrun
