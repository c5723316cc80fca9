#pragma once
// Where the sign-in page leads once the user has signed in again after the
// service ended their session: the page they were on, with the object it was
// opened with. Set only for a page a signed-in user may see; the sign-in page
// takes it when the same user signs in (else it opens "/home").

#include "toolkit/src/state_scope.h"

#include <QString>

#include <any>
#include <optional>

namespace veldrun {

struct SignInReturn {
    QString location;
    std::any extra;
    // The user whose session ended.
    QString userId;
};

extern const toolkit::ValueHolder<std::optional<SignInReturn>> signInReturnProvider;

} // namespace veldrun
