#pragma once
// What the app holds in memory for the signed-in user, dropped as a whole.

namespace toolkit {
class Scope;
}

namespace veldrun {

// Drops every per-user state of `scope` (sessions, statistics, watchlist, PK
// with its room poll, tickets, invitations, strategies, signals, stock
// details, AI texts and the page to return to after a sign-in): watched ones
// start afresh, the others are released. The preferences store is not
// touched.
void forgetUserState(toolkit::Scope& scope);

} // namespace veldrun
