/*
 * Holds the scope's code that needs no template: teardown, guarded delivery to watchers, and the
 * checks made around building and reaching a holder.
 */
#include "toolkit/src/state_scope.h"

#include <QLoggingCategory>

namespace toolkit {

Q_LOGGING_CATEGORY(lcScope, "toolkit.state")

Scope::Scope(QObject* parent) : QObject(parent) {}

Scope::~Scope()
{
    // Set first, so that unregister callbacks run from here on leave the lookup tables alone.
    closing_ = true;
    // Guarded pointers: an element that goes while the loop runs reads as null, and deleting null
    // does nothing.
    QList<QPointer<detail::Element>> elements;
    for (detail::Element* element : findChildren<detail::Element*>(Qt::FindDirectChildrenOnly)) {
        elements.append(element);
    }
    for (const QPointer<detail::Element>& element : elements) {
        delete element.data();
    }
}

void Scope::deliver(const std::function<void()>& call)
{
    guard(call, [](const QString& text) { qCWarning(lcScope) << "a state watcher failed:" << text; });
}

void Scope::checkNotBuilding(const detail::Element* element)
{
    if (element->building()) {
        throw std::logic_error("state holder depends on itself");
    }
}

void Scope::buildOrDrop(detail::Element* element)
{
    try {
        element->build();
    } catch (...) {
        element->release();
        throw;
    }
}

Scope& Ref::checkedScope() const
{
    if (scope_.isNull()) {
        throw std::logic_error("state scope is gone");
    }
    return *scope_;
}

} // namespace toolkit
