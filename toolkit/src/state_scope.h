#pragma once
// The state container: holders describe how a notifier is made and how long
// it lives; a Scope keeps the live instances; Watch handles keep them alive
// and deliver their changes.

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_element.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace toolkit {

class Scope;

// Access to the scope for a notifier and its factory. `watch` makes the
// holder being built depend on another one: it is rebuilt when that changes.
class Ref {
public:
    Ref() = default;
    Ref(Scope* scope, detail::Element* owner) : scope_(scope), owner_(owner) {}

    [[nodiscard]] Scope* scope() const { return scope_.data(); }

    template <class H>
    const auto& read(const H& holder) const;
    template <class H>
    auto* notifier(const H& holder) const;
    template <class H>
    const auto& watch(const H& holder) const;

private:
    Scope& checkedScope() const;

    QPointer<Scope> scope_;
    QPointer<detail::Element> owner_;
};

namespace detail {

// Name, factory and lifetime of a holder or a family; never copied, since its
// address is its identity in a scope.
template <class Factory>
class HolderDef {
public:
    HolderDef(const char* name, Factory factory, Lifetime lifetime)
        : name_(name), factory_(std::move(factory)), lifetime_(lifetime)
    {
    }
    HolderDef(const HolderDef&) = delete;
    HolderDef& operator=(const HolderDef&) = delete;

    [[nodiscard]] const char* name() const { return name_; }
    [[nodiscard]] Lifetime lifetime() const { return lifetime_; }
    [[nodiscard]] const Factory& factory() const { return factory_; }

private:
    const char* name_;
    Factory factory_;
    Lifetime lifetime_;
};

} // namespace detail

// A global holder of one notifier of type N.
template <class N>
class Holder : public detail::HolderDef<std::function<std::unique_ptr<N>(Ref&)>> {
public:
    using NotifierType = N;
    using State = typename N::State;
    using Factory = std::function<std::unique_ptr<N>(Ref&)>;

    Holder(const char* name, Factory factory, Lifetime lifetime = Lifetime::KeepAlive)
        : detail::HolderDef<Factory>(name, std::move(factory), lifetime)
    {
    }
};

// A global holder of a plain value: a fixed initial value, or one computed
// from other holders (recomputed when a watched one changes).
template <class T>
class ValueHolder : public Holder<ValueNotifier<T>> {
public:
    ValueHolder(const char* name, T initial, Lifetime lifetime = Lifetime::KeepAlive)
        : Holder<ValueNotifier<T>>(
              name, [initial](Ref&) { return std::make_unique<ValueNotifier<T>>(initial); }, lifetime)
    {
    }
    ValueHolder(const char* name, std::function<T(Ref&)> compute, Lifetime lifetime = Lifetime::KeepAlive)
        : Holder<ValueNotifier<T>>(
              name, [compute](Ref& ref) { return std::make_unique<ValueNotifier<T>>(compute(ref)); }, lifetime)
    {
    }
};

template <class Key, class N>
class Family;

// One member of a family: the family and its key.
template <class Key, class N>
struct FamilyMember {
    using NotifierType = N;
    using State = typename N::State;
    const Family<Key, N>* family;
    Key key;
};

// Holders keyed by a value (an object pointer, an id); keys need operator<.
// Members are released when nothing watches them unless told otherwise.
template <class Key, class N>
class Family : public detail::HolderDef<std::function<std::unique_ptr<N>(Ref&, const Key&)>> {
public:
    using Factory = std::function<std::unique_ptr<N>(Ref&, const Key&)>;

    Family(const char* name, Factory factory, Lifetime lifetime = Lifetime::AutoRelease)
        : detail::HolderDef<Factory>(name, std::move(factory), lifetime)
    {
    }

    FamilyMember<Key, N> operator()(Key key) const { return {this, std::move(key)}; }
};

// RAII watch of a holder: keeps it alive and, when made with a callback,
// delivers its changes. Empty once its scope is gone.
template <class N>
class Watch {
public:
    Watch() = default;
    explicit Watch(detail::WatchToken token) : token_(std::move(token)) {}

    [[nodiscard]] N* notifier() const { return static_cast<N*>(token_.notifier()); }
    // Requires a non-empty watch.
    [[nodiscard]] const typename N::State& state() const { return notifier()->state(); }
    explicit operator bool() const { return notifier() != nullptr; }
    // Stops watching (the holder may be released).
    void reset() { token_.reset(); }

private:
    detail::WatchToken token_;
};

class Scope : public QObject {
    Q_OBJECT
public:
    explicit Scope(QObject* parent = nullptr);
    ~Scope() override;

    // Root overrides; they apply from the holder's next creation on.
    template <class T>
    void overrideValue(const ValueHolder<T>& holder, T initial)
    {
        overrides_[&holder] = [initial](Ref&) -> std::unique_ptr<NotifierBase> {
            return std::make_unique<ValueNotifier<T>>(initial);
        };
    }
    template <class N>
    void overrideFactory(const Holder<N>& holder, typename Holder<N>::Factory factory)
    {
        overrides_[&holder] = [factory](Ref& ref) -> std::unique_ptr<NotifierBase> { return factory(ref); };
    }

    // Reads once; the reference lasts until the next state change, so copy
    // what you keep. An auto-release holder that nobody watches is released
    // on the next turn of the event loop.
    template <class H>
    const auto& read(const H& holder)
    {
        return notifier(holder)->state();
    }
    template <class H>
    auto* notifier(const H& holder)
    {
        detail::Element* element = elementFor(holder);
        if (element->watchers() == 0) {
            element->releaseIfUnwatchedLater();
        }
        return static_cast<typename H::NotifierType*>(element->notifier());
    }

    // Keeps the holder alive while the handle lives.
    template <class H>
    Watch<typename H::NotifierType> watch(const H& holder)
    {
        return Watch<typename H::NotifierType>(detail::WatchToken(elementFor(holder), {}));
    }

    // As above, and calls onChange(const State&) after every change while
    // `context` lives (no context: while the handle lives).
    template <class H, class F>
    Watch<typename H::NotifierType> watch(const H& holder, QObject* context, F onChange)
    {
        using N = typename H::NotifierType;
        detail::Element* element = elementFor(holder);
        auto connection = connect(element, &detail::Element::changed, context ? context : element,
                                  [element, onChange]() {
                                      deliver([&] { onChange(static_cast<N*>(element->notifier())->state()); });
                                  });
        return Watch<N>(detail::WatchToken(element, std::move(connection)));
    }

    // Watches a part of the state: onChange(const Part&) only when the part
    // selected by `selector` differs from the last one (Part needs ==).
    template <class H, class Selector, class F>
    Watch<typename H::NotifierType> select(const H& holder, Selector selector, QObject* context, F onChange)
    {
        using N = typename H::NotifierType;
        detail::Element* element = elementFor(holder);
        auto last = std::make_shared<std::decay_t<decltype(selector(std::declval<const typename N::State&>()))>>(
            selector(static_cast<N*>(element->notifier())->state()));
        auto connection = connect(element, &detail::Element::changed, context ? context : element,
                                  [element, selector, onChange, last]() {
            deliver([&] {
                auto part = selector(static_cast<N*>(element->notifier())->state());
                if (!(part == *last)) {
                    *last = std::move(part);
                    onChange(*last);
                }
            });
        });
        return Watch<N>(detail::WatchToken(element, std::move(connection)));
    }

    // Replaces a live holder's notifier by a fresh one with a fresh state and
    // tells its watchers; an unwatched auto-release holder is just released.
    template <class H>
    void reset(const H& holder)
    {
        if (detail::Element* element = find(holder)) {
            if (element->watchers() == 0 && lifetimeOf(holder) == Lifetime::AutoRelease) {
                element->release();
            } else {
                element->rebuild();
            }
        }
    }

    // reset() of every live member of `family`.
    template <class Key, class N>
    void resetFamily(const Family<Key, N>& family)
    {
        auto table = families_.find(&family);
        if (table == families_.end()) {
            return;
        }
        std::vector<Key> keys;
        for (const auto& member : static_cast<FamilyTable<Key>&>(*table->second).members) {
            keys.push_back(member.first);
        }
        for (const Key& key : keys) {
            reset(family(key));
        }
    }

    // Whether the holder has a live instance in this scope.
    template <class H>
    [[nodiscard]] bool contains(const H& holder) const
    {
        return const_cast<Scope*>(this)->find(holder) != nullptr;
    }

    // For Ref::watch: a watch whose changes rebuild `owner`.
    template <class H>
    const auto& watchFor(detail::Element* owner, const H& holder)
    {
        using N = typename H::NotifierType;
        detail::Element* element = elementFor(holder);
        auto connection = connect(element, &detail::Element::changed, owner, &detail::Element::rebuild);
        owner->addDependency(detail::WatchToken(element, std::move(connection)));
        return static_cast<N*>(element->notifier())->state();
    }

private:
    struct FamilyTableBase {
        virtual ~FamilyTableBase() = default;
    };
    template <class Key>
    struct FamilyTable : FamilyTableBase {
        std::map<Key, detail::Element*> members;
    };

    static void deliver(const std::function<void()>& call);

    template <class N>
    static Lifetime lifetimeOf(const Holder<N>& holder)
    {
        return holder.lifetime();
    }
    template <class Key, class N>
    static Lifetime lifetimeOf(const FamilyMember<Key, N>& member)
    {
        return member.family->lifetime();
    }

    template <class N>
    detail::Element* find(const Holder<N>& holder)
    {
        auto it = singles_.find(&holder);
        return it == singles_.end() ? nullptr : it->second;
    }
    template <class Key, class N>
    detail::Element* find(const FamilyMember<Key, N>& member)
    {
        auto table = families_.find(member.family);
        if (table == families_.end()) {
            return nullptr;
        }
        auto& members = static_cast<FamilyTable<Key>&>(*table->second).members;
        auto it = members.find(member.key);
        return it == members.end() ? nullptr : it->second;
    }

    template <class N>
    detail::Element* elementFor(const Holder<N>& holder)
    {
        if (detail::Element* element = find(holder)) {
            checkNotBuilding(element);
            return element;
        }
        detail::AnyFactory factory;
        if (auto it = overrides_.find(&holder); it != overrides_.end()) {
            factory = it->second;
        } else {
            factory = [&holder](Ref& ref) -> std::unique_ptr<NotifierBase> { return holder.factory()(ref); };
        }
        const void* id = &holder;
        auto* element = new detail::Element(this, holder.lifetime(), std::move(factory), [this, id] {
            if (!closing_) {
                singles_.erase(id);
            }
        });
        singles_[id] = element;
        buildOrDrop(element);
        return element;
    }

    template <class Key, class N>
    detail::Element* elementFor(const FamilyMember<Key, N>& member)
    {
        if (detail::Element* element = find(member)) {
            checkNotBuilding(element);
            return element;
        }
        auto& slot = families_[member.family];
        if (!slot) {
            slot = std::make_unique<FamilyTable<Key>>();
        }
        auto* table = static_cast<FamilyTable<Key>*>(slot.get());
        const Family<Key, N>* family = member.family;
        auto factory = [family, key = member.key](Ref& ref) -> std::unique_ptr<NotifierBase> {
            return family->factory()(ref, key);
        };
        auto* element = new detail::Element(this, family->lifetime(), std::move(factory), [this, table, key = member.key] {
            if (!closing_) {
                table->members.erase(key);
            }
        });
        table->members[member.key] = element;
        buildOrDrop(element);
        return element;
    }

    static void checkNotBuilding(const detail::Element* element);
    void buildOrDrop(detail::Element* element);

    std::unordered_map<const void*, detail::AnyFactory> overrides_;
    std::unordered_map<const void*, detail::Element*> singles_;
    std::unordered_map<const void*, std::unique_ptr<FamilyTableBase>> families_;
    bool closing_ = false;
};

template <class H>
const auto& Ref::read(const H& holder) const
{
    return checkedScope().read(holder);
}

template <class H>
auto* Ref::notifier(const H& holder) const
{
    return checkedScope().notifier(holder);
}

template <class H>
const auto& Ref::watch(const H& holder) const
{
    if (owner_.isNull()) {
        return checkedScope().read(holder);
    }
    return checkedScope().watchFor(owner_.data(), holder);
}

} // namespace toolkit
