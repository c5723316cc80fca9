#pragma once
// Notifiers: QObjects that hold one immutable state record, replaced as a
// whole, and say so through `changed`.

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

namespace toolkit {

class NotifierBase : public QObject {
    Q_OBJECT
public:
    explicit NotifierBase(QObject* parent = nullptr);
    ~NotifierBase() override;

    // False once its holder has released it; it is deleted soon after.
    [[nodiscard]] bool mounted() const noexcept { return mounted_; }

    // Called by the owning scope: unmounts, says `disposed`, deletes later.
    void dispose();

signals:
    void changed();
    void disposed();

private:
    bool mounted_ = true;
};

// Weak handle that an asynchronous continuation checks before touching its
// notifier: true while the notifier exists and is mounted.
template <class N>
class Alive {
public:
    explicit Alive(N* notifier) : ptr_(notifier) {}
    explicit operator bool() const { return !ptr_.isNull() && ptr_->mounted(); }
    N* operator->() const { return ptr_.data(); }
    [[nodiscard]] N* get() const { return ptr_.data(); }

private:
    QPointer<N> ptr_;
};

template <class N>
Alive<N> alive(N* notifier)
{
    return Alive<N>(notifier);
}

template <class S>
class Notifier : public NotifierBase {
public:
    using State = S;

    explicit Notifier(S initial, QObject* parent = nullptr)
        : NotifierBase(parent), state_(std::move(initial))
    {
    }

    [[nodiscard]] const S& state() const noexcept { return state_; }

    // Replaces the state and notifies, every time (records have no equality).
    // A released notifier ignores it, so a late completion changes nothing.
    void setState(S next)
    {
        if (!mounted()) {
            return;
        }
        state_ = std::move(next);
        emit changed();
    }

protected:
    // Awaits `task` on behalf of this notifier: answers its value while the
    // notifier is still mounted afterwards, nothing once it was released
    // meanwhile. Exceptions pass through.
    template <class T>
    QCoro::Task<std::optional<T>> whileMounted(QCoro::Task<T> task)
    {
        const Alive<Notifier> self(this);
        T value = co_await std::move(task);
        if (!self) {
            co_return std::nullopt;
        }
        co_return std::optional<T>(std::move(value));
    }

    // Void form: answers whether the notifier is still mounted afterwards.
    QCoro::Task<bool> whileMounted(QCoro::Task<void> task)
    {
        const Alive<Notifier> self(this);
        co_await std::move(task);
        co_return static_cast<bool>(self);
    }

private:
    S state_;
};

// Holder of a plain value; `set` notifies only when the value differs.
template <class T>
class ValueNotifier : public Notifier<T> {
public:
    using Notifier<T>::Notifier;

    void set(T value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (this->state() == value) {
                return;
            }
        }
        this->setState(std::move(value));
    }
};

// Latest event of a stream: loading until the first value or error arrives.
template <class T>
struct StreamState {
    std::optional<T> value;
    QString error;

    [[nodiscard]] bool loading() const { return !value.has_value() && error.isEmpty(); }
};

// Holder of a stream: every pushed value replaces the latest one.
template <class T>
class StreamNotifier : public Notifier<StreamState<T>> {
public:
    explicit StreamNotifier(QObject* parent = nullptr) : Notifier<StreamState<T>>(StreamState<T>{}, parent) {}

    void add(T value) { this->setState(StreamState<T>{std::move(value), {}}); }
    // Keeps the last value beside the error text.
    void addError(const QString& text) { this->setState(StreamState<T>{this->state().value, text}); }
};

} // namespace toolkit
