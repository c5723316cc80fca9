// The small views the chart chrome is made of: the icon button, the drop-down
// menu button and the attached row of choices; Tab reaches the buttons and
// Enter presses them.
#include "testing/test_main/expect_qt_warning.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/widget/lumo_popup_menu_button.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/tests/support/chart_chrome_fixture.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using IconContent = ShrinkIconButton::Content;

// The window is shown before each test body, because the clicks and key presses below need widgets
// that are visible and laid out. A failed ASSERT here makes the test framework skip the body.
class SmallViewsTest : public testing::ChartChromeFixture {
protected:
    void SetUp() override
    {
        ChartChromeFixture::SetUp();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

// Without a given colour a glyph takes t2 and the file icons take t1, while the label takes t2 in
// each case; a given colour replaces both. The kind of content follows the icon: a glyph, or a
// file by its ending, where .jpg is not one of the kinds shown and leaves the box empty.
TEST_F(SmallViewsTest, IconButtonContentAndColourFollowTheIcon)
{
    const LKTheme& theme = currentLKTheme();
    const QColor given(0xFF123456u);
    const struct {
        ShrinkIconButton::Icon icon;
        std::optional<QColor> color;
        IconContent content;
        QColor iconColor;
        QColor labelColor;
    } cases[] = {
        {material_icons::edit, std::nullopt, IconContent::glyph, theme.t2(), theme.t2()},
        {QStringLiteral("assets/svgs/lock.svg"), std::nullopt, IconContent::svg, theme.t1(), theme.t2()},
        {QStringLiteral("assets/imgs/logo.png"), std::nullopt, IconContent::png, theme.t1(), theme.t2()},
        {QStringLiteral("assets/imgs/photo.jpg"), std::nullopt, IconContent::empty, theme.t1(), theme.t2()},
        {material_icons::edit, given, IconContent::glyph, given, given},
        {QStringLiteral("assets/svgs/lock.svg"), given, IconContent::svg, given, given},
    };
    for (const auto& c : cases) {
        int presses = 0;
        auto* button = mount(new ShrinkIconButton(c.icon, [&presses] { ++presses; }));
        button->setColor(c.color);
        button->setLabel(QStringLiteral("Label"));
        // Lets the layout place the button with its label, so that the click below lands on its
        // final geometry.
        QApplication::processEvents();
        EXPECT_EQ(button->content(), c.content);
        EXPECT_EQ(button->iconColor(), c.iconColor);
        EXPECT_EQ(button->labelColor(), c.labelColor);
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(presses, 1) << "pressable whatever it shows";
        if (c.content == IconContent::empty) {
            EXPECT_GT(button->sizeHint().width(), 0) << "an empty box still has its padding to press";
        }
        // The handler refers to presses, which ends with this round of the loop, so the button
        // must not outlive it. Deleting it also leaves the window free for the next case.
        delete button;
    }
    ShrinkIconButton inert(material_icons::edit);
    EXPECT_FALSE(inert.isEnabled()) << "no press handler";
}

TEST_F(SmallViewsTest, TabReachesTheButtonsAndEnterOrSpacePressesThem)
{
    int presses = 0;
    auto* icon = mount(new ShrinkIconButton(material_icons::edit, [&presses] { ++presses; }));
    // The menu needs at least one entry here: with an empty list the Enter press further down
    // would open nothing.
    const std::vector<PopupMenuEntry<int>> items{{1, QStringLiteral("1 px")}};
    auto* menu = mount(new LumoPopupMenuButton<int>([&items] { return items; }, [](const int&) {}));
    menu->setChild(new QLabel(QStringLiteral("1 px")));
    QApplication::processEvents();
    for (QWidget* button : {static_cast<QWidget*>(icon), static_cast<QWidget*>(menu)}) {
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << "Tab, not a click, takes the keyboard there";
    }
    // The keys are sent straight to each widget, so this part tests the handling of the key; how
    // Tab gets there is covered by the focus policy above.
    QTest::keyClick(icon, Qt::Key_Return);
    EXPECT_EQ(presses, 1);
    QTest::keyClick(icon, Qt::Key_Space);
    EXPECT_EQ(presses, 2);
    {
        // Opening the menu makes the platform plugin print this warning. The scope holds the key
        // press alone, so warnings from the lines around it are not covered.
        testing::ExpectQtWarning headless(QStringLiteral("This plugin does not support"));
        QTest::keyClick(menu, Qt::Key_Return);
    }
    ASSERT_NE(menu->menu(), nullptr);
    EXPECT_TRUE(menu->isMenuOpen());
    menu->menu()->close();
    QApplication::processEvents();
}

TEST_F(SmallViewsTest, MenuButtonOpensOnlyWithItemsAndReportsEveryChoice)
{
    std::vector<int> chosen;
    std::vector<PopupMenuEntry<int>> items;
    // The builder refers to items and is asked again on a press, so the same button has no menu
    // now and three entries once the list is filled below.
    auto* button = mount(new LumoPopupMenuButton<int>([&items] { return items; },
                                                      [&chosen](const int& value) { chosen.push_back(value); }));
    button->setChild(new QLabel(QStringLiteral("2 px")));
    QApplication::processEvents();

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->menu(), nullptr) << "no items, no menu";
    EXPECT_FALSE(button->isMenuOpen()) << "and the arrow stays";

    items = {{1, QStringLiteral("1 px")}, {2, QStringLiteral("2 px")}, {3, QStringLiteral("3 px")}};
    // Value 2 is the second entry, which is why the action at index 1 is expected to be active.
    button->setInitialValue(2);
    openMenu(button);
    QMenu* menu = button->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(button->isMenuOpen());
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->activeAction(), menu->actions().at(1)) << "the current value is marked";
    // The current value is a choice too.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
    QApplication::processEvents();
    // Choosing the value that is already set is still reported; a button that compared old and new
    // first would leave this list empty.
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_FALSE(button->isMenuOpen());

    openMenu(button);
    ASSERT_NE(button->menu(), nullptr);
    button->menu()->close();
    QApplication::processEvents();
    // The list still holds the one 2 from the first opening, so closing the menu added nothing.
    EXPECT_EQ(chosen, std::vector<int>{2}) << "a dismissed menu chooses nothing";
    EXPECT_FALSE(button->isMenuOpen());
}

TEST_F(SmallViewsTest, HorizontalMenuHighlightsTheCurrentValueAndClosesAfterAChoice)
{
    const QString tag = QStringLiteral("selectLinePaintColor");
    std::vector<QString> chosen;
    // The first field of an item becomes the object name of its button in the row, which is how
    // the buttons are found below: value b is item_b.
    const auto builder = [] {
        std::vector<PopupHorizMenuItem<QString>> items;
        for (const char* name : {"a", "b", "c"}) {
            items.push_back({QStringLiteral("item_%1").arg(QLatin1String(name)), QString::fromLatin1(name),
                             QStringLiteral("assets/svgs/paint_color.svg")});
        }
        return items;
    };
    auto* button =
        mount(new LumoPopupHorizMenuButton<QString>(QStringLiteral("assets/svgs/paint_color.svg"), tag, builder,
                                                    [&chosen](const QString& value) { chosen.push_back(value); }));
    button->setValue(QStringLiteral("b"));
    QApplication::processEvents();

    QTest::mouseClick(button, Qt::LeftButton);
    // The row is an overlay dialog looked up by its tag, not a child of the button; its anchor is
    // what ties it to the button.
    toolkit::OverlayDialog* row = dialog(tag);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->anchor(), button);
    auto* current = row->findChild<ShrinkIconButton*>(QStringLiteral("item_b"));
    auto* other = row->findChild<ShrinkIconButton*>(QStringLiteral("item_c"));
    ASSERT_TRUE(current && other);
    EXPECT_EQ(current->background(), PopupHorizMenuButtonBase::currentItemBackground());
    // The background is optional, and an item that is not current has none at all, not a neutral
    // colour.
    EXPECT_FALSE(other->background().has_value());

    // Opening again replaces the row of the tag.
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(overlay->dialogCount(), 1);
    // The pointers from the first row are no longer good once it has been replaced, so the button
    // is looked up again in the new row.
    other = dialog(tag)->findChild<ShrinkIconButton*>(QStringLiteral("item_c"));
    ASSERT_NE(other, nullptr);
    other->click();
    QApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<QString>{QStringLiteral("c")});
    // No dialog is left under the tag, so the choice itself closed the row.
    EXPECT_EQ(dialog(tag), nullptr);
}

} // namespace
} // namespace veldrun
