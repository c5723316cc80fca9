// Focus marks as a mouse user and a keyboard user meet them: a page opened
// by a click paints no mark on a button or a row where the keyboard landed;
// Tab shows the mark where the keyboard goes; a mouse press hides it again,
// the keyboard staying where it is. A text field shows its border whenever it
// has the keyboard, however it got it.
#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/tests/pages/auth/auth_page_fixture.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <optional>
#include <string>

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

// A field's left edge at half its height, as painted: its line, or its
// border while it shows the focus.
[[nodiscard]] std::string edge(QWidget* frame)
{
    const QImage image = frame->grab().toImage();
    std::string colours;
    for (int y = image.height() / 2 - 2; y < image.height() / 2 + 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            colours += image.pixelColor(x, y).name(QColor::HexArgb).toStdString() + ' ';
        }
    }
    return colours;
}

using KeyboardMarksFormTest = testing::AuthPageFixture;

TEST_F(KeyboardMarksFormTest, TheFieldHoldingTheKeyboardShowsItsBorderAfterAClickAsAfterTab)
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
    EXPECT_NE(edge(email), edge(invite)) << "the field the keyboard landed in shows its border";

    // Tab to the next field: the border goes with the keyboard.
    pressKey(Qt::Key_Tab);
    auto* next = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, edit(QStringLiteral("emailInput")));
    QWidget* field = find(next->objectName() + QStringLiteral("Field"));
    ASSERT_NE(field, nullptr);
    const std::string idle = edge(email);
    EXPECT_NE(edge(field), idle) << "the field Tab reached shows its border";

    // A press on the title hides the marks; the field keeps the keyboard and
    // its border.
    ASSERT_TRUE(click(QStringLiteral("authTitle")));
    ASSERT_EQ(QApplication::focusWidget(), next);
    EXPECT_FALSE(marksShown());
    EXPECT_NE(edge(field), idle);
}

// Every kind of text field, on the page or dialog that holds it.
struct FieldCase {
    const char* name;
    bool signedOut;
    const char* location; // null: a training session
    const char* opener; // clicked once the page shows, to open the field's dialog
    const char* input;
    bool paintsItself; // the input paints its own frame, else the widget around it does
    bool focusedOnOpen;
};

void PrintTo(const FieldCase& c, std::ostream* out)
{
    *out << c.name;
}

class TextFieldFocusTest : public testing::PageFixture, public ::testing::WithParamInterface<FieldCase> {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The user uses the mouse (an earlier test may have left the keyboard's marks on).
        toolkit::KeyboardMarks::instance().setShown(false);
    }
    [[nodiscard]] Account account() const override
    {
        return GetParam().signedOut ? Account::signedOut : Account::demoTrader;
    }

    // Opens the field's page (and dialog); answers its input.
    QWidget* openField(const FieldCase& c)
    {
        if (c.location == nullptr) {
            if (openTraining(TrainType::random) == nullptr) {
                return nullptr;
            }
        } else if (go(QString::fromLatin1(c.location)) == nullptr) {
            return nullptr;
        }
        if (c.opener != nullptr) {
            const QString opener = QString::fromLatin1(c.opener);
            if (!waitUntil([&] { return find(opener) != nullptr; }) || !click(opener)) {
                return nullptr;
            }
        }
        const QString input = QString::fromLatin1(c.input);
        return waitUntil([&] { return find(input) != nullptr; }) ? find(input) : nullptr;
    }
};

TEST_P(TextFieldFocusTest, ShowsItsBorderHoweverItGotTheKeyboard)
{
    const FieldCase& c = GetParam();
    QWidget* input = openField(c);
    ASSERT_NE(input, nullptr);
    QWidget* frame = c.paintsItself ? input : input->parentWidget();
    ASSERT_FALSE(marksShown()) << "opened by the mouse";
    std::optional<std::string> onOpen;
    if (c.focusedOnOpen) {
        ASSERT_TRUE(input->hasFocus()) << "the field takes the keyboard when it opens";
        onOpen = edge(frame);
    }
    input->clearFocus();
    ASSERT_FALSE(input->hasFocus());
    const std::string idle = edge(frame);
    if (onOpen) {
        EXPECT_NE(*onOpen, idle) << "the border shows on a field that opens with the keyboard";
    }

    ASSERT_TRUE(click(input));
    ASSERT_TRUE(input->hasFocus());
    EXPECT_FALSE(marksShown());
    EXPECT_NE(edge(frame), idle) << "a click into the field shows its border";

    // Back a step and Tab into the field again.
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_FALSE(input->hasFocus());
    EXPECT_EQ(edge(frame), idle) << "the border goes with the keyboard";
    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(input->hasFocus());
    EXPECT_TRUE(marksShown());
    EXPECT_NE(edge(frame), idle) << "Tab into the field shows its border";
}

INSTANTIATE_TEST_SUITE_P(
    EveryTextField, TextFieldFocusTest,
    ::testing::Values(
        FieldCase{"ticketTitle", false, "/submit-ticket", nullptr, "ticketTitle", false, true},
        FieldCase{"ticketDescription", false, "/submit-ticket", nullptr, "ticketDescription", false, false},
        FieldCase{"signInEmail", true, "/login", nullptr, "accountInput", false, true},
        FieldCase{"signInPassword", true, "/login", nullptr, "passwordInput", false, false},
        FieldCase{"registerCode", true, "/register", nullptr, "codeInput", false, false},
        FieldCase{"resetPassword", true, "/forgot-password", nullptr, "passwordInput", false, false},
        FieldCase{"stockSearch", false, "/search", nullptr, "searchInput", false, true},
        FieldCase{"stockPicker", false, "/target-train-config/custom", "stockTile", "pickerInput", false, true},
        FieldCase{"historySearch", false, "/training-history", nullptr, "historySearch", false, false},
        FieldCase{"roomCode", false, "/pk", "pkJoinButton", "pkRoomCodeInput", true, true},
        FieldCase{"nickname", false, "/profile", "editProfileRow", "nicknameInput", true, true},
        FieldCase{"tradeAmount", false, nullptr, nullptr, "amountInput", false, false}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

using FocusMarkButtonTest = testing::PageFixture;

TEST_F(FocusMarkButtonTest, AClickOnAButtonShowsNoMark)
{
    ASSERT_NE(go(QStringLiteral("/submit-ticket")), nullptr);
    QWidget* submit = find(QStringLiteral("submitTicket"));
    ASSERT_NE(submit, nullptr);
    // Tab to the button: its mark shows.
    for (int step = 0; step < 10 && !submit->hasFocus(); ++step) {
        pressKey(Qt::Key_Tab);
    }
    ASSERT_TRUE(submit->hasFocus());
    ASSERT_TRUE(marksShown());

    // A click on it (the empty form is refused) leaves it the keyboard, unmarked.
    ASSERT_TRUE(click(submit));
    ASSERT_TRUE(submit->hasFocus());
    EXPECT_FALSE(marksShown());
    const QImage clicked = submit->grab().toImage();
    submit->clearFocus();
    const QImage unfocused = submit->grab().toImage();
    EXPECT_EQ(clicked, unfocused) << "no mark after a click";

    // The keyboard used again, the same button shows its mark.
    submit->setFocus(Qt::TabFocusReason);
    toolkit::KeyboardMarks::instance().setShown(true);
    EXPECT_NE(submit->grab().toImage(), unfocused);
}

} // namespace
} // namespace veldrun
