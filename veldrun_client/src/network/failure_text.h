#pragma once
// The texts a user sees for a service call that failed without an HTTP
// failure of its own: a reply that could not be read, or an exception on the
// way. What went wrong inside (a parser's or reader's text, an exception's
// what()) goes to the log, never to the user.

#include <QString>

#include <exception>

namespace veldrun {

// The catalogue's "malformed reply" text; `internal` is logged.
QString malformedReplyText(const QString& internal);

// For an exception that ended a service call: a failed read of a record or
// of JSON is a malformed reply, anything else an "Unknown error". The
// exception's text is logged with what was being done.
QString thrownFailureText(const std::exception_ptr& error, const char* doing);

// The same for an exception already turned into its text (`toolkit::guard`):
// the text is logged, the user reads "Unknown error".
QString thrownFailureText(const QString& internal, const char* doing);

} // namespace veldrun
