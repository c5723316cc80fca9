#pragma once
// Internals of the state scope: one live holder instance and the RAII token
// that counts a watcher of it. Apps use Scope, Ref and Watch instead.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace toolkit {

class NotifierBase;
class Ref;
class Scope;

enum class Lifetime {
    KeepAlive,   // lives as long as its scope
    AutoRelease, // released when its last watcher goes
};

namespace detail {

class Element;

using AnyFactory = std::function<std::unique_ptr<NotifierBase>(Ref&)>;

// Counts one watcher of an element while it lives; move-only.
class WatchToken {
public:
    WatchToken() = default;
    WatchToken(Element* element, QMetaObject::Connection connection);
    WatchToken(const WatchToken&) = delete;
    WatchToken& operator=(const WatchToken&) = delete;
    WatchToken(WatchToken&& other) noexcept;
    WatchToken& operator=(WatchToken&& other) noexcept;
    ~WatchToken();

    [[nodiscard]] NotifierBase* notifier() const;
    void reset();

private:
    QPointer<Element> element_;
    QMetaObject::Connection connection_;
};

class Element : public QObject {
    Q_OBJECT
public:
    Element(Scope* scope, Lifetime lifetime, AnyFactory factory, std::function<void()> unregister);
    ~Element() override;

    [[nodiscard]] NotifierBase* notifier() const { return notifier_; }
    [[nodiscard]] bool building() const { return building_; }
    [[nodiscard]] int watchers() const { return watchers_; }

    // Creates the notifier; an exception from the factory propagates.
    void build();
    // Replaces the notifier by a fresh one; keeps the old one if that fails.
    void rebuild();
    void addWatcher();
    void removeWatcher();
    void addDependency(WatchToken token);
    // Releases it later unless somebody watches it by then.
    void releaseIfUnwatchedLater();
    void release();

signals:
    void changed();

private:
    std::unique_ptr<NotifierBase> create();
    void adopt(std::unique_ptr<NotifierBase> notifier);

    QPointer<Scope> scope_;
    Lifetime lifetime_;
    AnyFactory factory_;
    std::function<void()> unregister_;
    NotifierBase* notifier_ = nullptr;
    std::vector<WatchToken> dependencies_;
    std::vector<WatchToken> pending_;
    int watchers_ = 0;
    bool building_ = false;
    bool released_ = false;
};

} // namespace detail
} // namespace toolkit
