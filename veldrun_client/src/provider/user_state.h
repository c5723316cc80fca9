#pragma once
// What the app holds in memory for the signed-in user, dropped as a whole,
// and what waits for the user at the service, ended before a sign-out.

#include "veldrun_client/src/provider/auth_notifier.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace toolkit {
class Scope;
}

namespace veldrun {

// What of the user's waits at the service, that a sign-out ends first.
enum class UserWaits { nothing, ownRoom, search };
[[nodiscard]] UserWaits whatWaitsForUser(toolkit::Scope& scope);

// Ends at the service what waits for the user there (the user's own PK room
// waiting, a PK search), as Dissolve Room and Cancel Match do. For a
// sign-out, while the token still works. Answers `battle` when a battle of
// the user's began on the way or runs (it opens, and the sign-out stops),
// `stillOpen` with what stays open and why when the room or search could
// not be ended or the open room could not be read, else `signedOut`.
QCoro::Task<SignOutOutcome> endWhatWaitsForUser(QPointer<toolkit::Scope> scope);

// What the app's window waits for before it closes, as its cover says it
// (a search to end, a sign-out's stored sign-in to remove); "" when nothing
// waits and it closes at once.
[[nodiscard]] QString whatWaitsAtClose(toolkit::Scope& scope);
// Ends it: a public search still waiting as Cancel Match does (a private
// room waiting stays, found at the next start), and a sign-out's removal of
// the stored sign-in finishes. Answers false when a battle was met on the
// way: it opens, and the window stays.
QCoro::Task<bool> endWhatWaitsAtClose(QPointer<toolkit::Scope> scope);

// Drops every per-user state of `scope` (sessions, statistics, watchlist, PK
// with its room poll, tickets, invitations, strategies, signals, stock
// details, AI texts and the page to return to after a sign-in): watched ones
// start afresh, the others are released. The preferences store is not
// touched.
void forgetUserState(toolkit::Scope& scope);

} // namespace veldrun
