// Focus marks as a mouse user and a keyboard user meet them: a page opened
// by a click paints no mark where the keyboard landed; Tab shows the mark
// where the keyboard goes; a mouse press hides it again, the keyboard staying
// where it is.
#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/tests/pages/auth/auth_page_fixture.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QApplication>
#include <QImage>

namespace veldrun {
namespace {

using service_double::Fault;

[[nodiscard]] bool marksShown()
{
    return toolkit::KeyboardMarks::instance().shown();
}

class KeyboardMarksPkTest : public testing::PkPageFixture {
protected:
    // No battles: no rival pictures to load.
    void SetUp() override
    {
        PkPageFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        double_.addFault("GET", kPk + QStringLiteral("/history"),
                         Fault::rawBody(R"({"total": 0, "page": 1, "size": 10, "data": []})"), -1);
    }
};

TEST_F(KeyboardMarksPkTest, TabShowsTheBackArrowsDiscAMousePressHidesIt)
{
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkHistoryButton")));
    ASSERT_EQ(router().location(), QStringLiteral("/pk-history"));
    QWidget* back = find(QStringLiteral("appBarBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(marksShown());

    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), back);
    EXPECT_TRUE(marksShown());
    const QImage keyed = back->grab().toImage();

    // A press on the title (the page takes the keyboard back) hides the disc.
    ASSERT_TRUE(click(QStringLiteral("appBarTitle")));
    EXPECT_FALSE(marksShown());
    EXPECT_NE(back->grab().toImage(), keyed) << "the disc is gone";
}

using KeyboardMarksFormTest = testing::AuthPageFixture;

TEST_F(KeyboardMarksFormTest, AFormOpenedByAClickMarksNoFieldUntilTheKeyboardIsUsed)
{
    go(QStringLiteral("/login"));
    ASSERT_TRUE(click(QStringLiteral("registerLink")));
    ASSERT_EQ(router().location(), QStringLiteral("/register"));
    QWidget* email = find(QStringLiteral("emailInputField"));
    QWidget* invite = find(QStringLiteral("inviteInputField"));
    ASSERT_NE(email, nullptr);
    ASSERT_NE(invite, nullptr);
    ASSERT_TRUE(edit(QStringLiteral("emailInput"))->hasFocus()) << "the first field takes the keyboard";
    EXPECT_FALSE(marksShown());
    // A field's left edge: its line, or its ring while marked.
    const auto edge = [](QWidget* frame) { return frame->grab().toImage().pixelColor(1, frame->height() / 2); };
    EXPECT_EQ(edge(email), edge(invite)) << "no ring on the field the keyboard landed in";

    // Tab to the next field: its ring shows.
    pressKey(Qt::Key_Tab);
    auto* next = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, edit(QStringLiteral("emailInput")));
    QWidget* field = find(next->objectName() + QStringLiteral("Field"));
    ASSERT_NE(field, nullptr);
    EXPECT_NE(edge(field), edge(email)) << "the field Tab reached shows its ring";

    // A press on the title leaves the keyboard in that field and hides the ring.
    ASSERT_TRUE(click(QStringLiteral("authTitle")));
    ASSERT_EQ(QApplication::focusWidget(), next);
    EXPECT_FALSE(marksShown());
    EXPECT_EQ(edge(field), edge(email));
}

} // namespace
} // namespace veldrun
