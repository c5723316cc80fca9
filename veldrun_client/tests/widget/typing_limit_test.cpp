// The limit of a text field: it stops typing and pastes at a number of
// characters as the reader sees them, and never cuts a text set on the field.
#include "veldrun_client/src/widget/form_field.h"

#include "testing/test_main/expect_qt_warning.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace veldrun {
namespace {

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");          // one character, two UTF-16 units
const QString kFamily = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"); // man, joiner, woman
const QString kMan = QString::fromUtf8("\xF0\x9F\x91\xA8");
const QString kWoman = QString::fromUtf8("\xF0\x9F\x91\xA9");
const QString kJoiner = QString(QChar(0x200D));
const QString kAcute = QString(QChar(0x0301)); // a combining mark
const QString kFlagUs = QString::fromUtf8("\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8"); // two regional indicators
const QString kHalfJ = QString::fromUtf8("\xF0\x9F\x87\xAF"); // one regional indicator, half a flag

TEST(CharacterCount, CountsWhatTheReaderSees)
{
    EXPECT_EQ(characterCount(QString()), 0);
    EXPECT_EQ(characterCount(QStringLiteral("abc")), 3);
    EXPECT_EQ(characterCount(QStringLiteral("ab") + kSmile), 3);
    EXPECT_EQ(characterCount(kFamily + QStringLiteral("x")), 2);
}

// The clipboard is the process's: a test that pastes puts its text back.
class TypingLimit : public ::testing::Test {
protected:
    ~TypingLimit() override { QGuiApplication::clipboard()->setText(saved_); }

    // Pastes `text` into `field` as the user does, with the Paste key.
    static void paste(QLineEdit& field, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(&field, QKeySequence(QKeySequence::Paste));
    }

private:
    QString saved_ = QGuiApplication::clipboard()->text();
};

// A field limited to five characters, holding `held` (set, not typed), the
// cursor at its end; `inserted` is pasted there. Undo takes the paste back
// whole, Redo brings back what went in.
TEST_F(TypingLimit, APasteKeepsWhatFitsAndNeverHalfACharacter)
{
    const struct {
        QString held;
        QString inserted;
        QString expected;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("de"), QStringLiteral("abcde")},
        {QStringLiteral("abc"), QStringLiteral("defgh"), QStringLiteral("abcde")},
        {QStringLiteral("abcd"), kSmile + kSmile, QStringLiteral("abcd") + kSmile},
        {QStringLiteral("abc"), QStringLiteral("d") + kSmile + QStringLiteral("e"), QStringLiteral("abcd") + kSmile},
        {QStringLiteral("abcd"), kFamily + QStringLiteral("x"), QStringLiteral("abcd") + kFamily},
        {QStringLiteral("abcde"), QStringLiteral("f"), QStringLiteral("abcde")},
        // Longer than the limit: set whole, and not made longer.
        {QStringLiteral("abcdefg"), QStringLiteral("h"), QStringLiteral("abcdefg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.held + QStringLiteral(" + ") + c.inserted).toStdString());
        QLineEdit field;
        limitTyping(&field, 5);
        field.setText(c.held);
        EXPECT_EQ(field.text(), c.held);
        paste(field, c.inserted);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(field.cursorPosition(), c.expected.size());
        if (c.expected != c.held) {
            field.undo();
            EXPECT_EQ(field.text(), c.held);
            field.redo();
            EXPECT_EQ(field.text(), c.expected);
        }
    }
}

// A paste over [start, start + length) of `held` (at the cursor when the
// length is 0), in a field limited to `limit` characters: it keeps the start
// of the pasted text that fits, whatever the text around it, and the cursor
// stands after it.
struct PasteCase {
    const char* name;
    int limit;
    QString held;
    int start;
    int length;
    QString pasted;
    QString expected;
    int cursor; // after the paste
};
const PasteCase kPastes[] = {
    {"over the whole name, ending like it", 20, "john.smith", 0, 10, "jonathan.alexander.smith", "jonathan.alexander.s",
     20},
    {"over the whole name, ending like it in another case", 20, "Anna", 0, 4, "Marianna Katharina Johanna",
     "Marianna Katharina J", 20},
    {"at the start, starting like the text", 12, "smith", 0, 0, "smithers.", "smithersmith", 7},
    {"in the middle, ending like the text after it", 10, "li.wei", 2, 0, ".xiao.wei", "li.xia.wei", 6},
    {"over a selection in the middle, starting like the text before it", 12, "ann.lee.wu", 4, 3, "ann.marie",
     "ann.ann.m.wu", 9},
    {"over a selection at the end, ending like it", 12, "john.smith", 5, 5, "brown.smith", "john.brown.s", 12},
    {"at the end, starting like the text", 10, "john", 4, 0, "john.smith", "johnjohn.s", 10},
    {"over the whole text, never half a character", 5, "ab" + kSmile, 0, 4, "ab" + kSmile + "cd" + kSmile,
     "ab" + kSmile + "cd", 6},
    // The pasted end joins the field's next character into one: the cut
    // takes what was pasted, never that character.
    {"before a flag, ending in a flag's half", 3, kFlagUs, 0, 0, "ab" + kHalfJ, "ab" + kFlagUs, 2},
    {"before an emoji, ending in a joiner", 2, kWoman, 0, 0, "ab" + kMan + kJoiner, "a" + kWoman, 1},
    {"before a combining mark, ending in its base", 3, kAcute + "b", 0, 0, "xyz", "xy" + kAcute + "b", 2},
};

// A field shown, for the ways of pasting that need a place on the screen.
class PastedTexts : public TypingLimit {
protected:
    // A field limited to `c.limit` characters; without a limit, one in the
    // frame every text field sits in.
    void hold(const PasteCase& c)
    {
        frame_.reset();
        field_ = std::make_unique<QLineEdit>();
        if (c.limit > 0) {
            limitTyping(field_.get(), c.limit);
        } else {
            frame_ = std::make_unique<FieldFrame>(FieldFrame::Look{}, nullptr);
            frame_->setInput(field_.get());
        }
        field_->setText(c.held);
        field_->resize(400, 40);
        field_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(field_.get()));
        field_->setFocus();
        if (c.length > 0) {
            field_->setSelection(c.start, c.length);
        } else {
            field_->setCursorPosition(c.start);
        }
    }

    // Opens the field's context menu, as a right click does, and clicks its
    // action `name` ("&Paste", "&Undo", "&Redo").
    void clickMenu(const QString& name)
    {
        // The offscreen platform neither raises the popup nor lets it grab
        // the keyboard.
        const testing::ExpectQtWarning raised(QStringLiteral("does not support raise()"));
        const testing::ExpectQtWarning grabbed(QStringLiteral("does not support grabbing the keyboard"));
        const QPoint at = field_->rect().center();
        QContextMenuEvent open(QContextMenuEvent::Mouse, at, field_->mapToGlobal(at));
        QApplication::sendEvent(field_.get(), &open);
        auto* menu = field_->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* action = nullptr;
        for (QAction* each : menu->actions()) {
            if (each->text().section(QLatin1Char('\t'), 0, 0) == name) {
                action = each;
            }
        }
        ASSERT_NE(action, nullptr) << name.toStdString();
        ASSERT_TRUE(action->isEnabled()) << name.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        EXPECT_FALSE(menu->isVisible());
        delete menu;
    }

    std::unique_ptr<QLineEdit> field_;
    std::unique_ptr<FieldFrame> frame_;
};

// The Paste key and the context menu's Paste; Undo takes the paste back
// whole and Redo brings back what went in, by key and by the menu.
TEST_F(PastedTexts, KeepTheStartThatFitsWhateverTheTextAroundThem)
{
    for (const bool menu : {false, true}) {
        for (const auto& c : kPastes) {
            SCOPED_TRACE(std::string(menu ? "context menu: " : "Paste key: ") + c.name);
            hold(c);
            QGuiApplication::clipboard()->setText(c.pasted);
            if (menu) {
                clickMenu(QStringLiteral("&Paste"));
            } else {
                QTest::keySequence(field_.get(), QKeySequence(QKeySequence::Paste));
            }
            EXPECT_EQ(field_->text().toStdString(), c.expected.toStdString());
            EXPECT_EQ(field_->cursorPosition(), c.cursor);
            if (menu) {
                clickMenu(QStringLiteral("&Undo"));
            } else {
                QTest::keySequence(field_.get(), QKeySequence(QKeySequence::Undo));
            }
            EXPECT_EQ(field_->text().toStdString(), c.held.toStdString());
            if (menu) {
                clickMenu(QStringLiteral("&Redo"));
            } else {
                QTest::keySequence(field_.get(), QKeySequence(QKeySequence::Redo));
            }
            EXPECT_EQ(field_->text().toStdString(), c.expected.toStdString());
        }
    }
}

// A drop puts its text in where it lands (the rows at the cursor), and the
// input method's text goes in over the selection or the span it names.
TEST_F(PastedTexts, DroppedOrFromTheInputMethodKeepTheirStart)
{
    for (const auto& c : kPastes) {
        if (c.length > 0) {
            continue;
        }
        SCOPED_TRACE(std::string("drop: ") + c.name);
        hold(c);
        const QPoint at = field_->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        ASSERT_EQ(field_->cursorPositionAt(at), c.start);
        field_->setCursorPosition(0);
        QMimeData data;
        data.setText(c.pasted);
        // As a drag from another application reaches it: entering, then the
        // drop.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field_.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field_.get(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(field_->text().toStdString(), c.expected.toStdString());
        QTest::keySequence(field_.get(), QKeySequence(QKeySequence::Undo));
        EXPECT_EQ(field_->text().toStdString(), c.held.toStdString());
    }
    for (const auto& c : kPastes) {
        SCOPED_TRACE(std::string("input method: ") + c.name);
        hold(c);
        QInputMethodEvent input;
        if (c.length > 0) {
            // What the input method was composing, before the cursor.
            field_->setCursorPosition(c.start + c.length);
            input.setCommitString(c.pasted, -c.length, c.length);
        } else {
            input.setCommitString(c.pasted);
        }
        QApplication::sendEvent(field_.get(), &input);
        EXPECT_EQ(field_->text().toStdString(), c.expected.toStdString());
        EXPECT_EQ(field_->cursorPosition(), c.cursor);
        QTest::keySequence(field_.get(), QKeySequence(QKeySequence::Undo));
        EXPECT_EQ(field_->text().toStdString(), c.held.toStdString());
    }
}

// A one-line field holds what it shows: a line break (CR LF is one), a tab
// or another control character put in becomes a space, however it came, in
// a field of the frame every text field sits in as in a limited one (cut to
// its eight characters); Undo takes it back whole. A text set on the field
// shows so too, and is not cut.
TEST_F(PastedTexts, LineBreaksAndTabsGoInAsSpaces)
{
    const struct {
        QString put;
        QString shown;
    } texts[] = {
        {QStringLiteral("John\nSmith"), QStringLiteral("John Smith")},
        {QStringLiteral("John\r\nSmith"), QStringLiteral("John Smith")},
        {QStringLiteral("John\rSmith"), QStringLiteral("John Smith")},
        {QStringLiteral("John\tSmith"), QStringLiteral("John Smith")},
        {QStringLiteral("John") + QChar(QChar::LineSeparator) + QStringLiteral("Smith"), QStringLiteral("John Smith")},
        {QStringLiteral("John") + QChar(QChar::ParagraphSeparator) + QStringLiteral("Smith"), QStringLiteral("John Smith")},
        {QStringLiteral("\nJo\x1B\n\n"), QStringLiteral(" Jo   ")},
    };
    enum class Way { pasteKey, contextMenu, drop, inputMethod, set };
    const std::pair<Way, const char*> ways[] = {{Way::pasteKey, "Paste key"},
                                                {Way::contextMenu, "context menu"},
                                                {Way::drop, "drop"},
                                                {Way::inputMethod, "input method"},
                                                {Way::set, "set on the field"}};
    for (const int limit : {0, 8}) {
        for (const auto& [way, wayName] : ways) {
            for (const auto& t : texts) {
                SCOPED_TRACE(std::string(limit > 0 ? "limited, " : "framed, ") + wayName + ": "
                             + t.shown.toStdString());
                hold({"", limit, QString(), 0, 0, QString(), QString(), 0});
                switch (way) {
                case Way::pasteKey:
                    QGuiApplication::clipboard()->setText(t.put);
                    QTest::keySequence(field_.get(), QKeySequence(QKeySequence::Paste));
                    break;
                case Way::contextMenu:
                    QGuiApplication::clipboard()->setText(t.put);
                    clickMenu(QStringLiteral("&Paste"));
                    break;
                case Way::drop: {
                    const QPoint at = field_->rect().center();
                    QMimeData data;
                    data.setText(t.put);
                    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(field_.get(), &enter);
                    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(field_.get(), &drop);
                    break;
                }
                case Way::inputMethod: {
                    QInputMethodEvent input;
                    input.setCommitString(t.put);
                    QApplication::sendEvent(field_.get(), &input);
                    break;
                }
                case Way::set:
                    field_->setText(t.put);
                    break;
                }
                const QString shown = limit > 0 && way != Way::set ? t.shown.left(limit) : t.shown;
                EXPECT_EQ(field_->text().toStdString(), shown.toStdString());
                if (way != Way::set) {
                    QTest::keySequence(field_.get(), QKeySequence(QKeySequence::Undo));
                    EXPECT_EQ(field_->text().toStdString(), "");
                    QTest::keySequence(field_.get(), QKeySequence(QKeySequence::Redo));
                    EXPECT_EQ(field_->text().toStdString(), shown.toStdString());
                }
            }
        }
    }
}

// The middle button pastes the system's selection, where there is one (X11);
// the offscreen platform has none.
TEST_F(PastedTexts, FromTheMiddleButtonKeepTheirStart)
{
    if (!QGuiApplication::clipboard()->supportsSelection()) {
        GTEST_SKIP() << "no selection clipboard on this platform";
    }
    const QString saved = QGuiApplication::clipboard()->text(QClipboard::Selection);
    for (const auto& c : kPastes) {
        if (c.length > 0) {
            continue;
        }
        SCOPED_TRACE(c.name);
        hold(c);
        const QPoint at = field_->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        ASSERT_EQ(field_->cursorPositionAt(at), c.start);
        QGuiApplication::clipboard()->setText(c.pasted, QClipboard::Selection);
        QTest::mouseClick(field_.get(), Qt::MiddleButton, {}, at);
        EXPECT_EQ(field_->text().toStdString(), c.expected.toStdString());
        QTest::keySequence(field_.get(), QKeySequence(QKeySequence::Undo));
        EXPECT_EQ(field_->text().toStdString(), c.held.toStdString());
    }
    QGuiApplication::clipboard()->setText(saved, QClipboard::Selection);
}

// One step of the user's on a field limited to five characters.
namespace limit_steps {
struct Typed {
    QString text;
};
struct Pasted {
    QString text;
};
struct Selected {
    int start;
    int length;
};
using Step = std::variant<Typed, Pasted, Selected, QKeySequence::StandardKey, Qt::Key>;

struct Expected {
    Step step;
    QString text; // the field's text after the step
};
} // namespace limit_steps

// Only the text set on the field may stand over the limit, and only to be
// shortened; Undo and Redo bring back the texts the field held, never a text
// cut to fit, and the limit and the undo history stay.
TEST_F(TypingLimit, OnlyTheTextSetMayStandOverTheLimitAndOnlyShortened)
{
    using namespace limit_steps;
    const QString stored = QStringLiteral("abcdefg") + kSmile;
    const struct {
        const char* name;
        QString held;
        std::vector<Expected> steps;
    } cases[] = {
        {"one Backspace takes one character; typing is refused; Undo brings the set text back",
         stored,
         {{Qt::Key_Backspace, "abcdefg"},
          {Typed{"xy"}, "abcdefg"},
          {QKeySequence::Undo, stored},
          {QKeySequence::Redo, "abcdefg"}}},
        {"a replaced selection within it is refused, typed or pasted",
         stored,
         {{Selected{1, 1}, stored}, {Pasted{"1234"}, stored}, {Typed{"x"}, stored}}},
        {"replaced whole, pasted or typed, it stops at the limit",
         stored,
         {{QKeySequence::SelectAll, stored},
          {Pasted{"0123456789"}, "01234"},
          {QKeySequence::Undo, stored},
          {QKeySequence::SelectAll, stored},
          {Typed{"klmnopq"}, "klmno"}}},
        {"Undo after a cut paste takes the paste back, Redo brings back what went in",
         QString(),
         {{Typed{"ab"}, "ab"},
          {Pasted{"cdefgh"}, "abcde"},
          {QKeySequence::Undo, "ab"},
          {QKeySequence::Undo, ""},
          {QKeySequence::Redo, "ab"},
          {QKeySequence::Redo, "abcde"},
          {Typed{"f"}, "abcde"}}},
        {"Undo brings back a longer text the field held, whole",
         "abcdefgh",
         {{Qt::Key_Backspace, "abcdefg"},
          {Selected{1, 5}, "abcdefg"},
          {Qt::Key_Delete, "ag"},
          {QKeySequence::Undo, "abcdefg"},
          {QKeySequence::Undo, "abcdefgh"},
          {QKeySequence::Redo, "abcdefg"},
          {QKeySequence::Redo, "ag"},
          {Typed{"xyzuv"}, "axyzg"}}},
        {"the limit holds after an Undo",
         "abcdefgh",
         {{Qt::Key_Backspace, "abcdefg"},
          {Qt::Key_Left, "abcdefg"},
          {Qt::Key_Backspace, "abcdeg"},
          {QKeySequence::Undo, "abcdefg"},
          {Typed{"x"}, "abcdefg"},
          {Pasted{"yz"}, "abcdefg"},
          {QKeySequence::Undo, "abcdefgh"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit field;
        limitTyping(&field, 5);
        field.setText(c.held);
        for (const auto& [step, expected] : c.steps) {
            if (const auto* typed = std::get_if<Typed>(&step)) {
                QTest::keyClicks(&field, typed->text);
            } else if (const auto* pasted = std::get_if<Pasted>(&step)) {
                paste(field, pasted->text);
            } else if (const auto* selected = std::get_if<Selected>(&step)) {
                field.setSelection(selected->start, selected->length);
            } else if (const auto* key = std::get_if<QKeySequence::StandardKey>(&step)) {
                QTest::keySequence(&field, QKeySequence(*key));
            } else {
                QTest::keyClick(&field, std::get<Qt::Key>(step));
            }
            EXPECT_EQ(field.text(), expected);
        }
    }
}

} // namespace
} // namespace veldrun
