// The limit of a text field: it stops typing and pastes at a number of
// characters as the reader sees them, and never cuts a text set on the field.
#include "veldrun_client/src/widget/form_field.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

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

// A field limited to five characters, holding `held` (set, not typed), the
// cursor at its end; `inserted` is pasted there.
TEST(TypingLimit, APasteKeepsWhatFitsAndNeverHalfACharacter)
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
        field.insert(c.inserted);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(field.cursorPosition(), c.expected.size());
    }
}

TEST(TypingLimit, AnOverlongTextIsShortenedNeverCut)
{
    QLineEdit field;
    limitTyping(&field, 5);
    field.setText(QStringLiteral("abcdefg") + kSmile);
    ASSERT_EQ(field.text(), QStringLiteral("abcdefg") + kSmile);

    // One Backspace takes one character, the whole emoji.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), "abcdefg");
    // Typing that would lengthen it is refused; undo brings the text back.
    QTest::keyClicks(&field, QStringLiteral("xy"));
    EXPECT_EQ(field.text(), "abcdefg");
    field.undo();
    EXPECT_EQ(field.text(), QStringLiteral("abcdefg") + kSmile);

    // A replaced selection keeps the length it had, at most.
    field.setSelection(1, 2);
    field.insert(QStringLiteral("1234"));
    EXPECT_EQ(field.text(), QStringLiteral("a12defg") + kSmile);
    // Selected whole and replaced, the new text meets the limit.
    field.selectAll();
    field.insert(QStringLiteral("0123456789"));
    EXPECT_EQ(field.text(), QStringLiteral("01234567"));
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("klmnopq"));
    EXPECT_EQ(field.text(), "klmno");
}

} // namespace
} // namespace veldrun
