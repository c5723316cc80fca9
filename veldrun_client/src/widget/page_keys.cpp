#include "veldrun_client/src/widget/page_keys.h"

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

} // namespace veldrun
