#pragma once
// What the app holds in memory for the signed-in user, dropped as a whole,
// and what waits for the user at the service, ended before a sign-out.

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace toolkit {
class Scope;
}

namespace veldrun {

// Ends at the service what waits for the user there (the user's own PK room
// waiting, a PK search), as Dissolve Room and Cancel Match do; a battle
// under way is left to run. For a sign-out, while the token still works.
QCoro::Task<> endWhatWaitsForUser(QPointer<toolkit::Scope> scope);

// Drops every per-user state of `scope` (sessions, statistics, watchlist, PK
// with its room poll, tickets, invitations, strategies, signals, stock
// details, AI texts and the page to return to after a sign-in): watched ones
// start afresh, the others are released. The preferences store is not
// touched.
void forgetUserState(toolkit::Scope& scope);

} // namespace veldrun
