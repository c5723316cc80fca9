/*
 * Releases a notifier once: it unmounts, announces it, then leaves deletion to the event loop.
 */
#include "toolkit/src/notifier.h"

namespace toolkit {

NotifierBase::NotifierBase(QObject* parent) : QObject(parent) {}

NotifierBase::~NotifierBase() = default;

void NotifierBase::dispose()
{
    if (!mounted_) {
        return;
    }
    // Cleared before the signal, so a handler that calls dispose() again returns at once.
    mounted_ = false;
    emit disposed();
    deleteLater();
}

} // namespace toolkit
