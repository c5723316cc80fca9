// Keys held down: a key repeats while it is held. The back key goes back
// once, whoever binds it (the bar's Esc, a page's own Esc, the router's back
// keys), though the page below takes the keyboard after a pop and would
// take each repeat; held over dialogs it closes the top one only. Enter and
// Space press the focused button, card or row once, Enter in a field runs its
// action once, and a page's own Space leaves the key to a focused button.
#include "testing/test_main/manual_animation_driver.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace veldrun {
namespace {

enum class Binding {
    bar, // a PageAppBar with its arrow
    pageKey, // a page without a bar binds Esc with addPageKey
};

const QString kPressPage = QStringLiteral("/held-press");

const QStringList kPages{QStringLiteral("/held-a"), QStringLiteral("/held-b"), QStringLiteral("/held-c")};

class HeldKeysTest : public testing::PageFixture {
protected:
    std::vector<toolkit::Router::Route> standInRoutes() const override
    {
        std::vector<toolkit::Router::Route> routes;
        for (const QString& path : kPages) {
            routes.push_back({path, [this](const toolkit::RouteMatch&) -> QWidget* { return buildPage(); }});
        }
        routes.push_back({kPressPage, [this](const toolkit::RouteMatch&) -> QWidget* { return buildPressPage(); }});
        return routes;
    }

    // Pushes the three pages, each with its back key bound by `binding`,
    // and puts the keyboard in the top one's field, as a user working there.
    void stackThree(Binding binding)
    {
        binding_ = binding;
        for (const QString& path : kPages) {
            push(path);
        }
        ASSERT_EQ(router().location().toStdString(), kPages.back().toStdString());
        ASSERT_TRUE(click(lastField_));
    }

    // The key pressed, repeated `repeats` times as a held key repeats (a
    // release and a press, both marked as repeats), then let go; the loop
    // runs after each event, as it does between a user's repeats.
    void hold(Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats = 4)
    {
        QWindow* window = app->windowHandle();
        QTest::simulateEvent(window, true, key, modifiers, QString(), false);
        QCoreApplication::processEvents();
        for (int i = 0; i < repeats; ++i) {
            QTest::simulateEvent(window, false, key, modifiers, QString(), true);
            QTest::simulateEvent(window, true, key, modifiers, QString(), true);
            QCoreApplication::processEvents();
            // A dialog closing on the key hands the keyboard back as it ends.
            time_.advanceBy(1000);
        }
        QTest::simulateEvent(window, false, key, modifiers, QString(), false);
        QCoreApplication::processEvents();
    }

    testing::ManualAnimationDriver time_;
    mutable QLineEdit* lastField_ = nullptr;
    // The press page's pieces, and how often its own Space and its field's
    // Enter ran.
    mutable AppButton* button_ = nullptr;
    mutable toolkit::RefreshableList* list_ = nullptr;
    mutable QLineEdit* field_ = nullptr;
    mutable RoundedPanel* card_ = nullptr;
    mutable int pageSpaces_ = 0;
    mutable int fieldEnters_ = 0;

private:
    // A button, a field applied on Enter and a list of rows on a page that
    // binds Space itself, as a training page does.
    QWidget* buildPressPage() const
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        button_ = new AppButton(AppButton::Kind::filled, &S::confirm, page);
        field_ = new QLineEdit(page);
        runOnEnter(field_, [this] { ++fieldEnters_; });
        card_ = new RoundedPanel(context(), 8, page);
        card_->setClickable(true);
        card_->setMinimumHeight(40);
        list_ = new toolkit::RefreshableList(page);
        list_->setModel(new QStringListModel({QStringLiteral("first"), QStringLiteral("second")}, list_));
        layout->addWidget(button_);
        layout->addWidget(field_);
        layout->addWidget(card_);
        layout->addWidget(list_, 1);
        addPageKey(page, QKeySequence(Qt::Key_Space), [this] { ++pageSpaces_; });
        return page;
    }

    QWidget* buildPage() const
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        if (binding_ == Binding::bar) {
            auto* bar = new PageAppBar(context(), &S::trainingHistory, page);
            bar->setBackVisible(true);
            layout->addWidget(bar);
        } else {
            addPageKey(page, QKeySequence(Qt::Key_Escape), [this] { router().maybePop(); });
        }
        lastField_ = new QLineEdit(page);
        layout->addWidget(lastField_);
        layout->addStretch(1);
        return page;
    }

    Binding binding_ = Binding::bar;
};

TEST_F(HeldKeysTest, AHeldBackKeyGoesBackOnePage)
{
    struct Case {
        const char* name;
        Binding binding;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Esc on a page with a bar", Binding::bar, Qt::Key_Escape, Qt::NoModifier},
        {"Esc on a page that binds it itself", Binding::pageKey, Qt::Key_Escape, Qt::NoModifier},
        {"the back key", Binding::pageKey, Qt::Key_Back, Qt::NoModifier},
        {"Alt+Left", Binding::bar, Qt::Key_Left, Qt::AltModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        go(QStringLiteral("/training-center"));
        stackThree(c.binding);
        hold(c.key, c.modifiers);
        EXPECT_EQ(router().location().toStdString(), kPages[1].toStdString());
        // Pressed again, it goes back again.
        hold(c.key, c.modifiers, 0);
        EXPECT_EQ(router().location().toStdString(), kPages[0].toStdString());
    }
}

TEST_F(HeldKeysTest, AHeldEscOverDialogsClosesTheTopOneOnly)
{
    stackThree(Binding::bar);
    QWidget* page = currentPage();
    const auto open = [&](const QString& tag) {
        const QPointer<toolkit::OverlayDialog> dialog =
            DialogCard::open(context(), new DialogCard(context(), DialogCard::alertFrame()), page, {.tag = tag});
        time_.advanceBy(1000);
        return dialog;
    };
    const QPointer<toolkit::OverlayDialog> under = open(QStringLiteral("under"));
    const QPointer<toolkit::OverlayDialog> over = open(QStringLiteral("over"));
    ASSERT_FALSE(under.isNull() || over.isNull());
    hold(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(over.isNull() || !over->isVisible());
    ASSERT_FALSE(under.isNull());
    EXPECT_TRUE(under->isVisible() && !under->isClosing());
    EXPECT_EQ(currentPage(), page);
}

TEST_F(HeldKeysTest, AHeldKeyPressesTheFocusedButtonOrRowOnce)
{
    enum class On { button, row, field, card };
    struct Case {
        const char* name;
        Qt::Key key;
        On on;
    };
    const Case cases[] = {
        {"Enter on a button", Qt::Key_Return, On::button},
        {"Space on a button, though the page binds Space", Qt::Key_Space, On::button},
        {"Enter on a list's row", Qt::Key_Return, On::row},
        {"Enter in a field applied on Enter", Qt::Key_Return, On::field},
        {"the keypad's Enter in that field", Qt::Key_Enter, On::field},
        {"Enter on a clickable card", Qt::Key_Return, On::card},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        go(QStringLiteral("/training-center"));
        push(kPressPage);
        pageSpaces_ = 0;
        fieldEnters_ = 0;
        QListView* view = list_->view();
        QSignalSpy buttonClicks(button_, &QAbstractButton::clicked);
        QSignalSpy rowClicks(view, &QAbstractItemView::clicked);
        QSignalSpy cardClicks(card_, &RoundedPanel::clicked);
        if (c.on == On::row) {
            view->setCurrentIndex(view->model()->index(1, 0));
            view->setFocus(Qt::TabFocusReason);
        } else if (c.on == On::field) {
            field_->setFocus(Qt::TabFocusReason);
        } else if (c.on == On::card) {
            card_->setFocus(Qt::TabFocusReason);
        } else {
            button_->setFocus(Qt::TabFocusReason);
        }
        hold(c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(buttonClicks.count(), c.on == On::button ? 1 : 0);
        EXPECT_EQ(fieldEnters_, c.on == On::field ? 1 : 0);
        EXPECT_EQ(cardClicks.count(), c.on == On::card ? 1 : 0);
        ASSERT_EQ(rowClicks.count(), c.on == On::row ? 1 : 0);
        if (c.on == On::row) {
            EXPECT_EQ(rowClicks.front().front().toModelIndex().row(), 1) << "the marked row";
        }
        EXPECT_EQ(pageSpaces_, 0);
    }
}

} // namespace
} // namespace veldrun
