#include "veldrun_client/src/widget/page_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>

#include <utility>

namespace veldrun {

namespace {

// A focused button takes Space before a page's own Space, as buttons do:
// it presses the button once per press. Watches the whole app once a page
// binds Space.
class SpaceToButtons : public QObject {
public:
    using QObject::QObject;

    static void watchApp()
    {
        static const QString name = QStringLiteral("spaceToButtons");
        if (qApp != nullptr && qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) == nullptr) {
            auto* filter = new SpaceToButtons(qApp);
            filter->setObjectName(name);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button != nullptr && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
                button->hasFocus() && button->isEnabled()) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A text editor claims a plain Enter for a new line before shortcuts see
// it; on an editor whose Enter is bound, the binding takes it instead.
class EnterPastEditor : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                return true; // left to the shortcut
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Enter and Return, either, in `scope`; a key held down acts once.
QShortcut* enterKey(QWidget* scope, Qt::ShortcutContext context)
{
    auto* enter = new QShortcut(scope);
    enter->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    enter->setContext(context);
    enter->setAutoRepeat(false);
    if (qobject_cast<QPlainTextEdit*>(scope) != nullptr || qobject_cast<QTextEdit*>(scope) != nullptr) {
        scope->installEventFilter(new EnterPastEditor(enter));
    }
    return enter;
}

} // namespace

QShortcut* addPageKey(QWidget* page, const QKeySequence& key, std::function<void()> action)
{
    auto* shortcut = new QShortcut(key, page);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // A held back key goes back once: after a pop the page below has the
    // keyboard, and each repeat would pop it too.
    if (key == QKeySequence(Qt::Key_Escape) || key == QKeySequence(Qt::Key_Back)) {
        shortcut->setAutoRepeat(false);
    }
    if (key == QKeySequence(Qt::Key_Space)) {
        SpaceToButtons::watchApp();
    }
    QObject::connect(shortcut, &QShortcut::activated, page, std::move(action));
    return shortcut;
}

void pressOnEnter(QWidget* scope, QAbstractButton* button)
{
    QShortcut* enter = enterKey(scope, Qt::WidgetWithChildrenShortcut);
    QObject::connect(enter, &QShortcut::activated, scope, [scope, main = QPointer<QAbstractButton>(button)] {
        // A button the user moved to takes the key, as in a desktop dialog.
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (focused != nullptr && focused != main && scope->isAncestorOf(focused) && focused->isEnabled()) {
            focused->click();
        } else if (main != nullptr && main->isVisible() && main->isEnabled()) {
            main->click();
        }
    });
}

void runOnEnter(QWidget* field, std::function<void()> action)
{
    QObject::connect(enterKey(field, Qt::WidgetShortcut), &QShortcut::activated, field, std::move(action));
}

bool clickOnEnter(QAbstractButton* button, const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    // Held down it clicks once, as a press of Space does.
    if (!event->isAutoRepeat()) {
        button->click();
    }
    return true;
}

bool clickOnKey(const QKeyEvent* event, const std::function<void()>& click)
{
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
        return false;
    }
    if (!event->isAutoRepeat()) {
        click();
    }
    return true;
}

} // namespace veldrun
