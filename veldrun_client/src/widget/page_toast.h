#pragma once
// Toasts through a page's feedback, and the callbacks that toast a failure.

#include <QString>

#include <chrono>
#include <functional>

namespace veldrun {

class PageContext;

// Shows `text` as a toast through the context's feedback (2 s, or `duration`).
void showToast(const PageContext& context, const QString& text);
void showToast(const PageContext& context, const QString& text, std::chrono::milliseconds duration);
// The same as a callback, for a failure text a user may read: what a
// `reloadFailed` signal connects to. The context outlives every page, so the
// callback may outlive the page that made it.
[[nodiscard]] std::function<void(const QString&)> toastFailure(const PageContext& context);
// What `toolkit::guarded` calls when an awaited call throws: the exception's
// text goes to the log with `doing`, the user reads "Unknown error".
//   co_await toolkit::guarded(std::move(load), toastThrown(context_, "sending the trade"));
[[nodiscard]] std::function<void(const QString&)> toastThrown(const PageContext& context, const char* doing);

} // namespace veldrun
