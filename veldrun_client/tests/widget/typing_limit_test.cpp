// The limit of a text field: it stops typing and pastes at a number of
// characters as the reader sees them, and never cuts a text set on the field.
#include "veldrun_client/src/widget/form_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace veldrun {
namespace {

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");          // one character, two UTF-16 units
const QString kFamily = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"); // man, joiner, woman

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
