/*
 * Recognises the back keys: Key_Back with any modifiers, Left with exactly Alt.
 */
#include "toolkit/src/back_keys.h"

#include <QKeyEvent>

namespace toolkit {

bool isBackKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
}

} // namespace toolkit
