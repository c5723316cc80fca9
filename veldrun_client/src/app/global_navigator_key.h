#pragma once
// Reach into the root state scope from outside the view tree.

#include "toolkit/src/state_scope.h"

#include <QPointer>

namespace veldrun {

class GlobalNavigatorKey {
public:
    // The root scope while the root navigator is mounted, else null.
    [[nodiscard]] toolkit::Scope* ref() const { return scope_.data(); }

    void mount(toolkit::Scope* scope) { scope_ = scope; }
    void unmount() { scope_.clear(); }

private:
    QPointer<toolkit::Scope> scope_;
};

// The key of the root navigator.
GlobalNavigatorKey& globalNavigatorKey();

} // namespace veldrun
