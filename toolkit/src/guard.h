#pragma once
// Keeps exceptions inside: an escaped exception becomes an error text handed
// to a callback.

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <utility>

namespace toolkit {

// The text of an exception: its what(), or "unknown error".
QString errorText(const std::exception_ptr& error);

// An error handler for failures nothing else can show: logs what was being
// done and the error ("toolkit.dropped", info level), e.g.
//   guard([&] { reload(); }, Dropped{"reloading the user"});
struct Dropped {
    const char* what;
    void operator()(const QString& text) const;
};

// Runs `body`; an exception escaping it goes to `onError(text)`.
// Answers whether `body` finished normally.
template <class Body, class OnError>
bool guard(Body&& body, OnError&& onError) noexcept
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        const QString text = errorText(std::current_exception());
        try {
            std::forward<OnError>(onError)(text);
        } catch (...) {
        }
    }
    return false;
}

// Awaits `task`; an exception escaping it goes to `onError(text)`.
// Answers the value, or nothing when the task failed.
template <class T, class OnError>
QCoro::Task<std::optional<T>> guarded(QCoro::Task<T> task, OnError onError)
{
    std::exception_ptr error;
    try {
        co_return std::optional<T>(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    guard([&] { onError(errorText(error)); }, Dropped{"an error handler"});
    co_return std::nullopt;
}

// Void form: answers whether the task finished normally.
template <class OnError>
QCoro::Task<bool> guarded(QCoro::Task<void> task, OnError onError)
{
    std::exception_ptr error;
    try {
        co_await std::move(task);
        co_return true;
    } catch (...) {
        error = std::current_exception();
    }
    guard([&] { onError(errorText(error)); }, Dropped{"an error handler"});
    co_return false;
}

} // namespace toolkit
