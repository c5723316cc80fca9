// Focus marks as a mouse user and a keyboard user meet them: a page opened
// by a click paints no mark on a button or a row where the keyboard landed;
// Tab shows the mark where the keyboard goes; a mouse press hides it again,
// the keyboard staying where it is. A text field shows its border, in the
// primary colour, whenever it has the keyboard, however it got it; the
// fields are read from what the window shows, not from a fresh paint.
#include "testing/test_main/manual_animation_driver.h"
#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/tests/pages/auth/auth_page_fixture.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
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

// A field's left edge at half its height: its line, or its border while it
// shows the focus.
[[nodiscard]] std::string edgeOf(const QImage& image)
{
    std::string colours;
    for (int y = image.height() / 2 - 2; y < image.height() / 2 + 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            colours += image.pixelColor(x, y).name(QColor::HexArgb).toStdString() + ' ';
        }
    }
    return colours;
}

[[nodiscard]] QRect placeInWindow(QWidget* frame)
{
    return {frame->mapTo(frame->window(), QPoint()), frame->size()};
}

// What the window shows of `frame`: its backing store, painted only where
// something asked for a repaint (a fresh paint such as grab() would hide a
// frame that never repaints).
[[nodiscard]] QImage onScreen(QWidget* frame)
{
    QWidget* window = frame->window();
    const QRect place = placeInWindow(frame);
    return window->screen()
        ->grabWindow(window->winId(), place.x(), place.y(), place.width(), place.height())
        .toImage();
}

[[nodiscard]] bool dialogEntering(const QWidget* window)
{
    const auto dialogs = window->findChildren<toolkit::OverlayDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(), [](const auto* dialog) { return dialog->isEntering(); });
}

// Reads a field's edge as the window shows it once it has repainted what
// changed (and a dialog has come in): a fresh paint of the window is what the
// screen must come to.
template <class Fixture>
class FieldEdges : public Fixture {
protected:
    [[nodiscard]] std::string edge(QWidget* frame)
    {
        std::string painted;
        std::string shown;
        const bool caughtUp = Fixture::waitUntil([&] {
            if (dialogEntering(frame->window())) {
                return false;
            }
            painted = edgeOf(frame->window()->grab(placeInWindow(frame)).toImage());
            shown = edgeOf(onScreen(frame));
            return shown == painted;
        });
        if (!caughtUp) {
            ADD_FAILURE() << "the window still shows " << shown << "where a fresh paint shows " << painted;
        }
        return shown;
    }
};

using KeyboardMarksFormTest = FieldEdges<testing::AuthPageFixture>;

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
    bool focusedOnOpen;
};

void PrintTo(const FieldCase& c, std::ostream* out)
{
    *out << c.name;
}

class TextFieldFocusTest : public FieldEdges<testing::PageFixture>, public ::testing::WithParamInterface<FieldCase> {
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

    // The card of the overlay dialog that holds `input`; null on a page.
    [[nodiscard]] static DialogCard* dialogCardOf(QWidget* input)
    {
        DialogCard* card = nullptr;
        for (QWidget* up = input; up != nullptr; up = up->parentWidget()) {
            if (auto* found = qobject_cast<DialogCard*>(up); found != nullptr && card == nullptr) {
                card = found;
            }
            if (qobject_cast<toolkit::OverlayDialog*>(up) != nullptr) {
                return card;
            }
        }
        return nullptr;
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
    auto* frame = qobject_cast<FieldFrame*>(input->parentWidget());
    ASSERT_NE(frame, nullptr) << "the field sits in the kit's frame";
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

    // In a dialog, a click on the blank padding of its card leaves the field
    // the keyboard and the border.
    if (DialogCard* card = dialogCardOf(input)) {
        const QMargins padding = card->body()->contentsMargins();
        ASSERT_TRUE(clickAt(card, QPoint(std::max(1, padding.left() / 2), std::max(1, padding.top() / 2))));
        EXPECT_TRUE(input->hasFocus());
        EXPECT_NE(edge(frame), idle) << "a click on the dialog's padding keeps the border";
    }

    // Back a step and Tab into the field again.
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_FALSE(input->hasFocus());
    EXPECT_EQ(edge(frame), idle) << "the border goes with the keyboard";
    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(input->hasFocus());
    EXPECT_TRUE(marksShown());
    EXPECT_NE(edge(frame), idle) << "Tab into the field shows its border";

    // The border is the theme's primary colour, in the dark theme too (where
    // the highlight colour is another blue).
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        {
            // The old colours' fade over the window runs to its end.
            testing::ManualAnimationDriver time;
            root_->notifier(themeModeProvider)->set(mode);
            time.advanceBy(MyApp::kThemeAnimation.count());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        (void)edge(frame);
        const QImage shown = onScreen(frame);
        EXPECT_EQ(shown.pixelColor(0, shown.height() / 2).name(QColor::HexArgb).toStdString(),
                  frame->palette().color(QPalette::Link).name(QColor::HexArgb).toStdString())
            << (mode == ThemeMode::dark ? "dark" : "light");
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryTextField, TextFieldFocusTest,
    ::testing::Values(
        FieldCase{"ticketTitle", false, "/submit-ticket", nullptr, "ticketTitle", true},
        FieldCase{"ticketDescription", false, "/submit-ticket", nullptr, "ticketDescription", false},
        FieldCase{"signInEmail", true, "/login", nullptr, "accountInput", true},
        FieldCase{"signInPassword", true, "/login", nullptr, "passwordInput", false},
        FieldCase{"registerCode", true, "/register", nullptr, "codeInput", false},
        FieldCase{"resetPassword", true, "/forgot-password", nullptr, "passwordInput", false},
        FieldCase{"stockSearch", false, "/search", nullptr, "searchInput", true},
        FieldCase{"stockPicker", false, "/target-train-config/custom", "stockTile", "pickerInput", true},
        FieldCase{"historySearch", false, "/training-history", nullptr, "historySearch", false},
        FieldCase{"roomCode", false, "/pk", "pkJoinButton", "pkRoomCodeInput", true},
        FieldCase{"nickname", false, "/profile", "editProfileRow", "nicknameInput", true},
        FieldCase{"tradeAmount", false, nullptr, nullptr, "amountInput", false}),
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
