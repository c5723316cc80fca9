#include "veldrun_client/src/widget/page_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include <utility>

namespace veldrun {

QShortcut* addPageKey(QWidget* page, const QKeySequence& key, std::function<void()> action)
{
    auto* shortcut = new QShortcut(key, page);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, page, std::move(action));
    return shortcut;
}

bool clickOnEnter(QAbstractButton* button, const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    button->click();
    return true;
}

} // namespace veldrun
