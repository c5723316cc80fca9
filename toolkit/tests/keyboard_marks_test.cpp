// Focus marks follow the input device as desktop systems do: the keys that
// move or act show them, a mouse press hides them, typing leaves them as
// they are; the windows shown repaint when they change. A text input shows
// its focus whenever it has it.
#include "toolkit/src/keyboard_marks.h"

#include "testing/test_main/wait_until.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace keyboard_marks_test {

using toolkit::KeyboardMarks;

// Paints a red frame while it shows its focus mark; counts its paints.
class Marked : public QWidget {
public:
    explicit Marked(QWidget* parent) : QWidget(parent)
    {
        // StrongFocus accepts the keyboard from a click as well as from Tab; the tests use both
        // ways.
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(60, 40);
    }

    int paints = 0;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        // The grab() in painted() runs this too, so a test that compares counts must not call
        // painted() in between.
        ++paints;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (toolkit::showsFocusMark(this)) {
            // A pen 2 wide on a rectangle inset by 1 covers the outermost two pixels of each side,
            // so the pixel at (1, 1) that painted() reads lies within the frame.
            painter.setPen(QPen(Qt::red, 2));
            painter.drawRect(rect().adjusted(1, 1, -1, -1));
        }
    }
};

// Gives each test an active window with two marked pieces above a text field, which is also their
// Tab order, and the keyboard on the first piece. KeyboardMarks::instance() is shared by the
// tests, so the click in SetUp() also hides marks that an earlier test left showing.
class KeyboardMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        first = new Marked(window.get());
        second = new Marked(window.get());
        field = new QLineEdit(window.get());
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(field);
        window->resize(200, 200);
        window->show();
        window->activateWindow();
        // Widgets get the keyboard focus only in an active window, so the focus checks would mean
        // nothing before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // A click starts each case from the mouse.
        clickOn(first);
        ASSERT_TRUE(first->hasFocus());
    }

    void clickOn(QWidget* widget)
    {
        // Sent to the window instead of the widget, so that Qt finds the widget under the point
        // and moves the focus as for a real click. The position must therefore be in window
        // coordinates.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(window.get(), widget->rect().center()));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // Sent to the window as well: the key reaches whichever widget has the focus, and Tab can
        // move it on.
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    // The mark as painted: the corner pixel of `widget`.
    static bool painted(Marked* widget) { return widget->grab().toImage().pixelColor(1, 1) == QColor(Qt::red); }

    // Parent of the three widgets below, which are deleted with it.
    std::unique_ptr<QWidget> window;
    Marked* first = nullptr;
    Marked* second = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(KeyboardMarksTest, AClickShowsNoMarkTheKeysThatMoveOrActShowItAMousePressHidesIt)
{
    EXPECT_FALSE(KeyboardMarks::instance().shown());
    EXPECT_FALSE(painted(first)) << "the keyboard is on it, but the user uses the mouse";

    press(Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus()) << "the keyboard lands where it always did";
    // Two conditions meet here: the marks are on and this piece has the focus. The first piece
    // lacks the focus, so it paints no frame although the marks are on.
    EXPECT_TRUE(painted(second));
    EXPECT_FALSE(painted(first));

    clickOn(first);
    EXPECT_FALSE(painted(first));
    EXPECT_FALSE(KeyboardMarks::instance().shown());

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Backtab is pressed as Tab with Shift, and the keypad's Enter is a key of its own beside
    // Return.
    const Case keys[] = {
        {"Backtab", Qt::Key_Tab, Qt::ShiftModifier},
        {"Up", Qt::Key_Up, {}},
        {"Down", Qt::Key_Down, {}},
        {"Left", Qt::Key_Left, {}},
        {"Right", Qt::Key_Right, {}},
        {"Enter", Qt::Key_Return, {}},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Space", Qt::Key_Space, {}},
        {"Esc", Qt::Key_Escape, {}},
    };
    for (const Case& c : keys) {
        SCOPED_TRACE(c.name);
        // Hides the marks again before each key; otherwise a key that shows nothing would pass on
        // the marks left by the one before.
        clickOn(first);
        ASSERT_FALSE(KeyboardMarks::instance().shown());
        press(c.key, c.modifiers);
        EXPECT_TRUE(KeyboardMarks::instance().shown());
    }
}

TEST_F(KeyboardMarksTest, TypingLeavesTheMarksAsTheyAre)
{
    clickOn(field);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_FALSE(KeyboardMarks::instance().shown());

    press(Qt::Key_Tab);
    ASSERT_TRUE(KeyboardMarks::instance().shown());
    // Tab from the field, the last in the order, went round to the first piece, so this letter
    // reaches a widget that takes no text and must still not hide the marks.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_TRUE(KeyboardMarks::instance().shown());
}

TEST_F(KeyboardMarksTest, TheWindowsShownRepaintWhenTheMarksComeAndGo)
{
    QSignalSpy changed(&KeyboardMarks::instance(), &KeyboardMarks::changed);
    // The window's first painting has to come before the counts are taken, or it could pass for
    // the repaint expected below.
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return first->paints > 0; }));
    // The second piece does not have the focus at any point in this test, so a focus change cannot
    // explain a repaint of it.
    const int before = second->paints;
    press(Qt::Key_Right); // a key that moves nothing here: only the marks change
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_TRUE(veldrun::testing::waitUntil([&] { return second->paints > before; }))
        << "the whole window, not only the holder";

    const int shown = second->paints;
    press(Qt::Key_Down);
    EXPECT_EQ(changed.count(), 1) << "no change, no signal";
    // The first piece has the focus already, so this click changes the marks and nothing else.
    clickOn(first);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_TRUE(veldrun::testing::waitUntil([&] { return second->paints > shown; }));
}

TEST_F(KeyboardMarksTest, ATextInputShowsItsFocusHoweverItGotIt)
{
    clickOn(field);
    ASSERT_TRUE(field->hasFocus());
    ASSERT_FALSE(KeyboardMarks::instance().shown());
    EXPECT_TRUE(toolkit::showsFocusMark(field)) << "a click into a field";
    press(Qt::Key_Tab);
    // The marks are on by now, yet the field shows none: being a text input does not count without
    // the focus.
    EXPECT_FALSE(toolkit::showsFocusMark(field)) << "only while it has the keyboard";
    EXPECT_TRUE(painted(first)) << "Tab went on to the first piece";

    // Which widgets take typed text, a frame handing the keyboard to its input
    // counting as its input.
    QWidget frame;
    auto* framed = new QLineEdit(&frame);
    frame.setFocusProxy(framed);
    QLineEdit readOnlyLine;
    readOnlyLine.setReadOnly(true);
    QPlainTextEdit plain;
    QPlainTextEdit readOnlyPlain;
    readOnlyPlain.setReadOnly(true);
    QTextEdit rich;
    QSpinBox spin;
    QComboBox editableCombo;
    editableCombo.setEditable(true);
    QComboBox combo;
    QPushButton button;
    // The widgets made here are not shown or focused, so the answers rest on their kind and state
    // alone. Read-only editors and a combo box that cannot be edited take no typed text, and null
    // is a valid argument that gives false.
    const struct {
        const char* name;
        const QWidget* widget;
        bool takes;
    } cases[] = {
        {"line edit", field, true},
        {"frame around a line edit", &frame, true},
        {"read-only line edit", &readOnlyLine, false},
        {"plain text edit", &plain, true},
        {"read-only plain text edit", &readOnlyPlain, false},
        {"text edit", &rich, true},
        {"spin box", &spin, true},
        {"editable combo box", &editableCombo, true},
        {"combo box", &combo, false},
        {"button", &button, false},
        {"custom piece", first, false},
        {"none", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toolkit::takesText(c.widget), c.takes);
    }
}

} // namespace keyboard_marks_test
