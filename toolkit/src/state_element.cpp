/*
 * Holds one state object made by a factory, replaces it on rebuild and, under AutoRelease, lets it
 * go when its last watcher leaves. Each WatchToken stands for one watcher: making it raises the
 * count, reset() or destruction lowers it, and a move hands it over. create() runs the factory
 * while addDependency() gathers tokens in pending_; adopt() then installs the new object together
 * with those tokens. Releasing an element drops its own tokens, which can release the elements it
 * watched in turn.
 */
#include "toolkit/src/state_element.h"

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"

#include <QLoggingCategory>
#include <QTimer>

namespace toolkit::detail {

Q_LOGGING_CATEGORY(lcState, "toolkit.state")

WatchToken::WatchToken(Element* element, QMetaObject::Connection connection)
    : element_(element), connection_(std::move(connection))
{
    element->addWatcher();
}

WatchToken::WatchToken(WatchToken&& other) noexcept
    : element_(std::move(other.element_)), connection_(std::move(other.connection_))
{
    // The source must end up empty, or its destructor would take the same watcher off twice.
    other.element_.clear();
    other.connection_ = {};
}

WatchToken& WatchToken::operator=(WatchToken&& other) noexcept
{
    if (this != &other) {
        reset();
        element_ = std::move(other.element_);
        connection_ = std::move(other.connection_);
        other.element_.clear();
        other.connection_ = {};
    }
    return *this;
}

WatchToken::~WatchToken()
{
    reset();
}

NotifierBase* WatchToken::notifier() const
{
    return element_ ? element_->notifier() : nullptr;
}

void WatchToken::reset()
{
    QObject::disconnect(connection_);
    connection_ = {};
    if (Element* element = element_.data()) {
        // Cleared before the count drops, because removeWatcher() may release the element.
        element_.clear();
        element->removeWatcher();
    }
}

Element::Element(Scope* scope, Lifetime lifetime, AnyFactory factory, std::function<void()> unregister)
    : QObject(scope), scope_(scope), lifetime_(lifetime), factory_(std::move(factory)),
      unregister_(std::move(unregister))
{
}

Element::~Element()
{
    if (notifier_ != nullptr) {
        notifier_->dispose();
        delete notifier_;
    }
}

std::unique_ptr<NotifierBase> Element::create()
{
    Ref ref(scope_, this);
    building_ = true;
    pending_.clear();
    try {
        auto made = factory_(ref);
        building_ = false;
        return made;
    } catch (...) {
        building_ = false;
        // Gives back the watches a failed factory had already taken; dependencies_ still holds
        // those of the last good build.
        pending_.clear();
        throw;
    }
}

void Element::adopt(std::unique_ptr<NotifierBase> notifier)
{
    NotifierBase* old = notifier_;
    notifier_ = notifier.release();
    // The old dependencies go only now, so a shared one is not released and
    // rebuilt in between.
    std::vector<WatchToken> oldDependencies = std::move(dependencies_);
    // A dependency used by both builds goes from one watcher to two and back to one as
    // oldDependencies clears, so it never reaches zero.
    dependencies_ = std::move(pending_);
    pending_.clear();
    oldDependencies.clear();
    if (notifier_ != nullptr) {
        notifier_->setParent(this);
        connect(notifier_, &NotifierBase::changed, this, &Element::changed);
    }
    if (old != nullptr) {
        // Cut off first, so nothing the old object emits while being disposed of is passed on as a
        // change.
        disconnect(old, nullptr, this, nullptr);
        old->dispose();
    }
}

void Element::build()
{
    adopt(create());
}

void Element::rebuild()
{
    if (released_) {
        return;
    }
    std::unique_ptr<NotifierBase> fresh;
    try {
        fresh = create();
    } catch (...) {
        // A failed rebuild keeps the former object and its dependencies, and changed() is not
        // emitted.
        qCWarning(lcState) << "rebuilding a state holder failed:" << errorText(std::current_exception());
        return;
    }
    adopt(std::move(fresh));
    emit changed();
}

void Element::addWatcher()
{
    ++watchers_;
}

void Element::removeWatcher()
{
    --watchers_;
    if (watchers_ == 0 && lifetime_ == Lifetime::AutoRelease) {
        release();
    }
}

void Element::addDependency(WatchToken token)
{
    if (building_) {
        pending_.push_back(std::move(token));
    } else {
        dependencies_.push_back(std::move(token));
    }
}

void Element::releaseIfUnwatchedLater()
{
    if (lifetime_ != Lifetime::AutoRelease) {
        return;
    }
    // Waits for the event loop, so a watcher added in the meantime keeps the element. With this as
    // context, the call lapses if the element is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (watchers_ == 0) {
            release();
        }
    });
}

void Element::release()
{
    if (released_) {
        return;
    }
    // Set before the steps below, so a nested release() or rebuild() returns at once.
    released_ = true;
    if (unregister_) {
        unregister_();
    }
    dependencies_.clear();
    if (notifier_ != nullptr) {
        disconnect(notifier_, nullptr, this, nullptr);
        notifier_->dispose();
        notifier_ = nullptr; // deleted with the deferred delete of its parent chain
    }
    deleteLater();
}

} // namespace toolkit::detail
