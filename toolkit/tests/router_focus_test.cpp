// The keyboard follows the page the router shows: after every kind of
// navigation the shown page takes it (its focus proxy where it names one),
// keys bound on the page reach it through the window, an overlay keeps it
// while it is open and hands it to the page shown when it closes.
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "toolkit/tests/support/qt_printers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace router_focus_test {

using toolkit::OverlayDialog;
using toolkit::OverlayService;
using toolkit::Router;

// A window as the app's: the router fills it, overlays lie over it, and the
// keyboard given to the window goes to the router's page. Every page binds
// Esc as the app's pages do and has a field; "/form/…" pages hand their
// keyboard to their first field.
class RouterFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Router::Config c;
        c.initialLocation = QStringLiteral("/a");
        c.branches = {
            {QStringLiteral("/a"), page(), {{QStringLiteral("/a/:id"), page()}}},
            {QStringLiteral("/b"), page(), {}},
        };
        c.routes = {{QStringLiteral("/cover/:id"), page()}, {QStringLiteral("/form/:id"), page()}};
        window = std::make_unique<QWidget>();
        window->resize(400, 600);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        router = new Router(std::move(c), window.get());
        layout->addWidget(router);
        window->setFocusProxy(router);
        overlay = new OverlayService(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    Router::PageBuilder page()
    {
        return [this](const toolkit::RouteMatch& match) {
            auto* page = new QWidget;
            page->setObjectName(match.location.text);
            auto* layout = new QVBoxLayout(page);
            layout->addWidget(new QLabel(match.location.text, page));
            auto* first = new QLineEdit(page);
            first->setObjectName(QStringLiteral("first"));
            auto* second = new QLineEdit(page);
            second->setObjectName(QStringLiteral("second"));
            layout->addWidget(first);
            layout->addWidget(second);
            layout->addStretch(1);
            if (match.location.path.startsWith(QStringLiteral("/form/"))) {
                page->setFocusProxy(first);
            }
            auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
            escape->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(escape, &QShortcut::activated, page,
                             [this, name = match.location.text] { escaped << name; });
            return page;
        };
    }

    [[nodiscard]] QWidget* current() const { return router->currentPage(); }
    [[nodiscard]] QWidget* focused() const { return window->focusWidget(); }
    [[nodiscard]] QString focusedName() const { return focused() != nullptr ? focused()->objectName() : QString(); }
    // Whether the keyboard is on `widget` or inside it.
    [[nodiscard]] bool keyboardIn(const QWidget* widget) const
    {
        return focused() != nullptr && (focused() == widget || widget->isAncestorOf(focused()));
    }
    // Esc as a user presses it: on the window. Answers the pages whose key
    // ran.
    QStringList pressEscape()
    {
        escaped.clear();
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        return escaped;
    }
    void clickAt(QWidget* widget, QPoint pos)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window.get(), pos));
    }
    // Lets the queued hand-back of the keyboard run.
    static void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<QWidget> window;
    Router* router = nullptr;
    OverlayService* overlay = nullptr;
    QStringList escaped;
};

TEST_F(RouterFocusTest, ThePageShownAfterEveryNavigationTakesTheKeysOfTheWindow)
{
    struct Step {
        const char* name;
        std::function<void(Router&)> navigate;
        const char* shown;
    };
    const Step steps[] = {
        {"the first page", [](Router&) {}, "/a"},
        {"pushed in its branch", [](Router& r) { r.push(QStringLiteral("/a/1")); }, "/a/1"},
        {"pushed over the shell", [](Router& r) { r.push(QStringLiteral("/cover/1")); }, "/cover/1"},
        {"popped back to", [](Router& r) { r.pop(); }, "/a/1"},
        {"another branch", [](Router& r) { r.goBranch(1); }, "/b"},
        {"the branch as it was left", [](Router& r) { r.goBranch(0); }, "/a/1"},
        {"replacing the top", [](Router& r) { r.replace(QStringLiteral("/a/2")); }, "/a/2"},
        {"a go over the shell", [](Router& r) { r.go(QStringLiteral("/cover/2")); }, "/cover/2"},
        {"a go back into the shell", [](Router& r) { r.go(QStringLiteral("/b")); }, "/b"},
        {"the first field of a form", [](Router& r) { r.push(QStringLiteral("/form/1")); }, "/form/1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.navigate(*router);
        settle();
        ASSERT_EQ(current()->objectName(), QString::fromLatin1(step.shown));
        const bool form = router->location().startsWith(QStringLiteral("/form/"));
        EXPECT_EQ(focused(), form ? current()->findChild<QLineEdit*>(QStringLiteral("first")) : current())
            << focusedName().toStdString();
        // Hidden pages bind Esc too: only the shown page's runs.
        EXPECT_EQ(pressEscape(), QStringList{QString::fromLatin1(step.shown)});
    }
}

TEST_F(RouterFocusTest, TheKeyboardStaysWhereTheUserPutItInThePage)
{
    // A navigation that leaves the page on top leaves the keyboard alone.
    auto* second = current()->findChild<QLineEdit*>(QStringLiteral("second"));
    clickAt(second, second->rect().center());
    ASSERT_EQ(focused(), second);
    router->goBranch(0);
    EXPECT_EQ(focused(), second);

    // A click beside the fields gives a plain page the keyboard back (its
    // keys run again); a page that names its first field keeps it where the
    // user put it.
    struct Case {
        const char* location;
        const char* afterClick;
    };
    for (const Case& c : {Case{"/cover/1", "/cover/1"}, Case{"/form/1", "second"}}) {
        SCOPED_TRACE(c.location);
        router->push(QString::fromLatin1(c.location));
        settle();
        auto* field = current()->findChild<QLineEdit*>(QStringLiteral("second"));
        clickAt(field, field->rect().center());
        ASSERT_EQ(focused(), field);
        clickAt(current(), QPoint(current()->width() / 2, current()->height() - 10));
        EXPECT_EQ(focusedName(), QString::fromLatin1(c.afterClick));
        router->pop();
    }
}

TEST_F(RouterFocusTest, AnOverlayKeepsTheKeyboardAndGivesItToThePageShownWhenItCloses)
{
    struct Case {
        const char* name;
        // Opens the overlay over the page shown; answers how it closes.
        std::function<std::function<void()>()> open;
        std::function<void(Router&)> navigate;
        const char* shown;
    };
    const auto dialog = [this]() -> std::function<void()> {
        auto* content = new QWidget;
        content->setFixedSize(200, 100);
        OverlayDialog* shown = overlay->showDialog(content, {});
        return [shown = QPointer<OverlayDialog>(shown)] {
            if (shown) {
                shown->close();
            }
        };
    };
    const auto ownedDialog = [this]() -> std::function<void()> {
        auto* content = new QWidget;
        content->setFixedSize(200, 100);
        OverlayService::DialogOptions options;
        options.owner = current();
        overlay->showDialog(content, options);
        return [] {};
    };
    const auto loading = [this]() -> std::function<void()> {
        overlay->showLoading();
        return [this] { overlay->dismissLoading(); };
    };
    const Case cases[] = {
        {"a dialog, a page pushed under it", dialog, [](Router& r) { r.push(QStringLiteral("/cover/1")); }, "/cover/1"},
        {"a dialog, its page's field", dialog, [](Router&) {}, "/form/1"},
        {"the loading cover, a page pushed under it", loading, [](Router& r) { r.push(QStringLiteral("/cover/1")); },
         "/cover/1"},
        {"the loading cover, a form pushed under it", loading, [](Router& r) { r.push(QStringLiteral("/form/2")); },
         "/form/2"},
        {"a dialog of a page that goes", ownedDialog, [](Router& r) { r.pop(); }, "/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        router->go(QStringLiteral("/b"));
        router->push(QStringLiteral("/form/1"));
        settle();
        const std::function<void()> close = c.open();
        settle();
        QWidget* overlayFocus = focused();
        ASSERT_NE(overlayFocus, nullptr);
        ASSERT_FALSE(router->isAncestorOf(overlayFocus));
        c.navigate(*router);
        settle();
        ASSERT_EQ(current()->objectName(), QString::fromLatin1(c.shown));
        if (overlay->dialogCount() > 0 || overlay->isLoading()) {
            EXPECT_EQ(focused(), overlayFocus) << "the page under the overlay took the keyboard";
        }
        close();
        settle();
        EXPECT_EQ(overlay->dialogCount(), 0);
        EXPECT_TRUE(keyboardIn(current())) << focusedName().toStdString();
        EXPECT_EQ(pressEscape(), QStringList{QString::fromLatin1(c.shown)});
    }
}

} // namespace router_focus_test
