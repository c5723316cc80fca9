// The profile page against the double: the two views, the narrow and wide
// layouts, the user fetched again on each full view, renaming, theme and
// language, the contact sheet and signing out.
#include "testing/service_double/src/fault.h"
#include "toolkit/src/locale.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/main_adaptive_scaffold.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/pages/profile/profile_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/tests/pages/profile/account_page_fixture.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;

// Runs the profile page inside the whole app and checks together what it shows, what the double
// was sent and what the auth, theme and language state hold. SetUp signs in, opens the page and
// waits until the page's own fetch of the user has been stored, so that late reply cannot
// overwrite what a test does. Tests that need another stored name set it in the double, run
// initAuth() and wait for it to arrive before they open the dialog. Renames then go through clicks
// and keys, and are judged by the number and body of the PUT requests and by the name shown once
// the dialog has closed.
class ProfilePageTest : public testing::AccountPageFixture {
protected:
    void SetUp() override
    {
        AccountPageFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from there, so it is checked before the
        // app is used.
        ASSERT_FALSE(HasFatalFailure());
        // Signing in may have fetched the user already. Those requests are counted here so that
        // meGets() can leave them out.
        mesBefore = requestCount("GET", kMe);
        // Created before the page opens, since the change can be signalled while the request is
        // still being waited for. A spy made later would miss it.
        QSignalSpy reloaded(root_->notifier(authProvider), &toolkit::NotifierBase::changed);
        page = qobject_cast<ProfilePage*>(go(QStringLiteral("/profile")));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitForMeGets(1));
        // The user is stored again before the test acts.
        ASSERT_TRUE(reloaded.count() > 0 || reloaded.wait(5000));
    }

    // Waits until `count` more GET /me than before the page were sent.
    bool waitForMeGets(int count) { return double_.waitForRequests(kMe, mesBefore + count) && meGets() >= count; }
    // Counts from the moment before the page opened, so the page's own first fetch is number 1.
    [[nodiscard]] int meGets() const { return requestCount("GET", kMe) - mesBefore; }

    // A missing label gives a marker text, so a comparison fails with a readable value and no null
    // pointer is followed.
    [[nodiscard]] QString shownText(const QString& name) const
    {
        const auto* label = find<QLabel>(name);
        return label != nullptr ? label->text() : QStringLiteral("<missing>");
    }
    [[nodiscard]] QWidget* editDialog() const { return find(QStringLiteral("editProfileDialog")); }
    [[nodiscard]] QLineEdit* nickname() const { return find<QLineEdit>(QStringLiteral("nicknameInput")); }
    // Changes only the width, which is what picks the layout. The second round of events handles
    // what the first one posted while the page was being rebuilt.
    void resizeWindow(int width)
    {
        app->resize(width, 852);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Set by SetUp and not deleted by the test.
    ProfilePage* page = nullptr;
    // The GET requests for the user sent before the page opened, which meGets() subtracts.
    int mesBefore = 0;
};

// The session ends outside the page, so the page has to follow the auth state and not just its own
// logout button.
TEST_F(ProfilePageTest, ShowsTheSignedInUserAndTheSignedOutViewAfterASignOutElsewhere)
{
    EXPECT_NE(find(QStringLiteral("profileSignedIn")), nullptr);
    EXPECT_EQ(find(QStringLiteral("profileSignedOut")), nullptr);
    EXPECT_EQ(shownText(QStringLiteral("profileName")), "Demo Trader");
    EXPECT_EQ(shownText(QStringLiteral("profileEmail")), service_double::ServiceState::traderEmail());
    EXPECT_EQ(find(QStringLiteral("profileBusy")), nullptr);

    // An expired token elsewhere signs out: the page turns at once.
    root_->notifier(authProvider)->expireSession(QStringLiteral("expired"));
    // One round of events is enough for the page to turn. No reply is waited for.
    QCoreApplication::processEvents();
    EXPECT_NE(find(QStringLiteral("profileSignedOut")), nullptr);
    EXPECT_EQ(find(QStringLiteral("profileSignedIn")), nullptr);
    ASSERT_TRUE(click(QStringLiteral("loginNowButton")));
    EXPECT_EQ(router().location(), "/login");
}

// Both sides of the limit are tried, 900 and 901, then a phone width and a wide one, so the page
// changes its layout in both directions.
TEST_F(ProfilePageTest, NarrowUpTo900AndWideFrom901)
{
    const struct {
        int width;
        bool wide;
    } cases[] = {{900, false}, {901, true}, {393, false}, {1400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        resizeWindow(c.width);
        EXPECT_EQ(page->isWide(), c.wide);
        // The three checks together make sure the old layout's header is gone and does not stay
        // beside the new one.
        EXPECT_EQ(find(QStringLiteral("pageAppBar")) != nullptr, !c.wide);
        EXPECT_EQ(find(QStringLiteral("profileMobileHeader")) != nullptr, !c.wide);
        EXPECT_EQ(find(QStringLiteral("profilePcHeader")) != nullptr, c.wide);
    }
    resizeWindow(1400);
    EXPECT_EQ(shownText(QStringLiteral("profileWelcome")), S::current().welcomeBack(QStringLiteral("Demo Trader")));
    // The body is at most 1200 logical pixels wide.
    EXPECT_LE(find(QStringLiteral("profilePcHeader"))->width(), ProfilePage::kMaxWideWidth);
    // The wide layout has its own button for the dialog that the narrow one opens from a row.
    ASSERT_TRUE(click(QStringLiteral("profileSettingsButton")));
    EXPECT_NE(editDialog(), nullptr);
}

// Counts the fetches after each way of leaving and coming back. Only a return to full view may add
// one.
TEST_F(ProfilePageTest, EachFullViewFetchesTheUserOnce)
{
    // This is the fetch that SetUp waited for.
    EXPECT_EQ(meGets(), 1);
    // A pushed page covers it; coming back is a full view.
    ASSERT_TRUE(click(QStringLiteral("aboutRow")));
    EXPECT_EQ(router().location(), "/about");
    router().pop();
    // Waits for a total of two: the first view and the one after the pop.
    ASSERT_TRUE(waitForMeGets(2));

    // Another tab and back.
    auto* scaffold = qobject_cast<MainAdaptiveScaffold*>(router().shell());
    ASSERT_NE(scaffold, nullptr);
    // Destination 1 leads to the home tab and destination 4 back to the profile.
    ASSERT_TRUE(click(scaffold->bottomDestination(1)));
    EXPECT_EQ(router().location(), "/home");
    ASSERT_TRUE(click(scaffold->bottomDestination(4)));
    EXPECT_EQ(router().location(), "/profile");
    ASSERT_TRUE(waitForMeGets(3));

    // A dialog over it is not a new view.
    ASSERT_TRUE(click(QStringLiteral("languageRow")));
    app->overlay()->dismissDialog(ProfilePage::kLanguageDialogTag);
    // A fetch caused by the dialog would be on its way by now, so all replies are awaited before
    // the count is compared.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(meGets(), 3);
}

TEST_F(ProfilePageTest, MenuRowsOpenTheirPages)
{
    const struct {
        const char* row;
        const char* location;
    } cases[] = {
        {"statisticsRow", "/training-statistics"},
        {"historyRow", "/training-history"},
        {"inviteRow", "/share_referral"},
        {"aboutRow", "/about"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(click(QString::fromLatin1(c.row)));
        EXPECT_EQ(router().location(), c.location);
        // Shows that the row pushed its page over the profile and did not replace it. The pop
        // below depends on that to get back for the next row.
        EXPECT_TRUE(router().canPop());
        router().pop();
        QCoreApplication::processEvents();
    }
}

// The typed text is compared after trimming. Three blanks count as empty and are refused, while
// the current name with a blank on both sides counts as unchanged and closes the dialog without a
// word.
TEST_F(ProfilePageTest, NicknamesThatAreEmptyOrUnchangedSendNothing)
{
    const struct {
        const char* typed;
        bool refused; // toast and the dialog stays
    } cases[] = {{"", true}, {"   ", true}, {" Demo Trader ", false}, {"Demo Trader", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
        ASSERT_NE(nickname(), nullptr);
        EXPECT_EQ(nickname()->text(), "Demo Trader");
        // The dialog opens with the keyboard in the field, so a user can type at once.
        EXPECT_TRUE(nickname()->hasFocus());
        nickname()->clear();
        QTest::keyClicks(nickname(), QString::fromLatin1(c.typed));
        // Earlier cases have left toasts behind, so only a change in their number tells whether
        // this one added any.
        const auto shown = toasts().size();
        ASSERT_TRUE(click(QStringLiteral("editConfirm")));
        if (c.refused) {
            EXPECT_EQ(lastToast(), S::current().nicknameCannotBeEmpty());
            EXPECT_NE(editDialog(), nullptr);
            // A refused name leaves the dialog open, and it has to go before the next case can
            // open it again.
            ASSERT_TRUE(click(QStringLiteral("editCancel")));
        } else {
            EXPECT_EQ(toasts().size(), shown);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(editDialog(), nullptr);
    }
    // Checked once after the four cases, so it covers all of them together.
    EXPECT_EQ(requestCount("PUT", kMe), 0);
}

TEST_F(ProfilePageTest, TheNicknameFieldStopsAtTwentyCharactersAndTheMaskDoesNotClose)
{
    ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
    nickname()->clear();
    // Types 21 letters. The last one, u, finds the field full and is dropped.
    QTest::keyClicks(nickname(), QStringLiteral("abcdefghijklmnopqrstu"));
    EXPECT_EQ(nickname()->text(), "abcdefghijklmnopqrst");
    // A click beside the dialog leaves it open.
    ASSERT_TRUE(clickAt(app->overlay()->dialog(ProfilePage::kEditDialogTag), QPoint(5, 5)));
    // The overlay is larger than the card in it, so the point (5, 5) near its corner falls on the
    // mask.
    EXPECT_NE(editDialog(), nullptr);
    // Esc in the dialog cancels.
    nickname()->setFocus();
    // Sent from the field, which was given the focus again because the click on the mask may have
    // taken it.
    QTest::keyClick(nickname(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(editDialog(), nullptr);
}

// A stored name longer than the field's twenty characters (sign-up makes it
// from the e-mail) shows whole; unchanged it sends nothing, one Backspace
// takes one character, a letter more is refused over the limit, and the
// change goes out whole.
TEST_F(ProfilePageTest, AStoredNameShowsWholeAndIsSentOnlyWhenChanged)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        QString name;
        QString shortened; // after one Backspace
    } cases[] = {
        {QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("abcdefghijklmnopqrs")},
        {QStringLiteral("abcdefghijklmnopqrstu"), QStringLiteral("abcdefghijklmnopqrst")},
        {QStringLiteral("christopher.anderson.dev"), QStringLiteral("christopher.anderson.de")},
        {QStringLiteral("Grandmasterofthemidnightcandlestickbreakoutsociety"),
         QStringLiteral("Grandmasterofthemidnightcandlestickbreakoutsociet")},
        // Twenty characters, twenty-one UTF-16 units.
        {QStringLiteral("abcdefghijklmnopqrs") + smile, QStringLiteral("abcdefghijklmnopqrs")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Writes the name straight into the double, past the field and its limit, which is how a
        // stored name can be longer than twenty characters.
        ASSERT_TRUE(double_.state().setProfile(service_double::ServiceState::traderEmail(), c.name,
                                               service_double::ServiceState::traderEmail()));
        // Loads the user again, so the app learns of the name that was changed behind its back.
        QCoro::waitFor(root_->notifier(authProvider)->initAuth());
        ASSERT_TRUE(waitUntil([&] { return shownText(QStringLiteral("profileName")) == c.name; }));
        // Earlier cases have sent their own renames, so each one counts from here.
        const int puts = requestCount("PUT", kMe);

        ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
        ASSERT_NE(nickname(), nullptr);
        EXPECT_EQ(nickname()->text(), c.name);
        // Return confirms. The text is still the stored name, so the dialog closes and no request
        // goes out.
        QTest::keyClick(nickname(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(editDialog(), nullptr);

        ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
        // Puts the cursor behind the last character with nothing selected, so that the Backspace
        // takes one character and not the whole name.
        QTest::keyClick(nickname(), Qt::Key_End);
        QTest::keyClick(nickname(), Qt::Key_Backspace);
        EXPECT_EQ(nickname()->text(), c.shortened);
        QTest::keyClicks(nickname(), QStringLiteral("Z"));
        // The letter fits only below twenty characters. A name of 20 shortened to 19 takes the Z
        // and is sent with 20; one of 24 shortened to 23 refuses it and is sent with 23. The
        // shortened names hold no character of two units, so size() counts them rightly.
        const QString sent = c.shortened.size() < 20 ? c.shortened + QStringLiteral("Z") : c.shortened;
        EXPECT_EQ(nickname()->text(), sent);
        // Editing alone sends nothing. Only the confirm below may add a request.
        EXPECT_EQ(requestCount("PUT", kMe), puts);
        ASSERT_TRUE(click(QStringLiteral("editConfirm")));
        ASSERT_TRUE(waitUntil([&] { return editDialog() == nullptr; }));
        EXPECT_EQ(requestCount("PUT", kMe), puts + 1);
        // The whole body is compared, so a rename must send the name and no other field.
        EXPECT_EQ(lastJsonBody(kMe), nlohmann::json({{"full_name", sent.toStdString()}}));
        EXPECT_EQ(shownText(QStringLiteral("profileName")), sent);
    }
}

// A name pasted over the whole stored one, too long for the field, keeps the
// start of what was pasted, even where its end repeats the old name's, and
// Confirm sends what shows.
TEST_F(ProfilePageTest, APastedNameTooLongKeepsItsStartAndIsSentAsShown)
{
    // The clipboard is shared beyond this test, so its text is kept here and put back at the end.
    const QString clipboard = QGuiApplication::clipboard()->text();
    // Both pasted names end as the stored one does, with .smith and nna. A field that took such an
    // ending for old text left in place would cut somewhere else. The first twenty characters must
    // stay: jonathan.alexander.smith becomes jonathan.alexander.s.
    const struct {
        QString stored;
        QString pasted;
        QString shown;
    } cases[] = {
        {QStringLiteral("john.smith"), QStringLiteral("jonathan.alexander.smith"), QStringLiteral("jonathan.alexander.s")},
        {QStringLiteral("Anna"), QStringLiteral("Marianna Katharina Johanna"), QStringLiteral("Marianna Katharina J")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        ASSERT_TRUE(double_.state().setProfile(service_double::ServiceState::traderEmail(), c.stored,
                                               service_double::ServiceState::traderEmail()));
        QCoro::waitFor(root_->notifier(authProvider)->initAuth());
        ASSERT_TRUE(waitUntil([&] { return shownText(QStringLiteral("profileName")) == c.stored; }));
        ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
        ASSERT_NE(nickname(), nullptr);
        QGuiApplication::clipboard()->setText(c.pasted);
        // With everything selected the paste replaces the stored name and does not add to it.
        QTest::keySequence(nickname(), QKeySequence(QKeySequence::SelectAll));
        QTest::keySequence(nickname(), QKeySequence(QKeySequence::Paste));
        EXPECT_EQ(nickname()->text().toStdString(), c.shown.toStdString());
        ASSERT_TRUE(click(QStringLiteral("editConfirm")));
        ASSERT_TRUE(waitUntil([&] { return editDialog() == nullptr; }));
        // What is sent is the shortened text from the field and not the longer one from the
        // clipboard.
        EXPECT_EQ(lastJsonBody(kMe), nlohmann::json({{"full_name", c.shown.toStdString()}}));
        EXPECT_EQ(shownText(QStringLiteral("profileName")).toStdString(), c.shown.toStdString());
    }
    QGuiApplication::clipboard()->setText(clipboard);
}

// A name pasted with line breaks or tabs in it shows them as spaces and
// goes out as it shows, trimmed: never with a line break the field hides.
TEST_F(ProfilePageTest, APastedNameWithLineBreaksIsSentAsItShows)
{
    // Kept so that the text from before the test can be put back at the end.
    const QString clipboard = QGuiApplication::clipboard()->text();
    // A carriage return with its line feed shows as one space, not two. The blank that a closing
    // line break leaves stays visible in the field, as in "Jane Doe ", and goes only when the name
    // is sent.
    const struct {
        QString pasted;
        QString shown;
        QString sent;
    } cases[] = {
        {QStringLiteral("John\nSmith"), QStringLiteral("John Smith"), QStringLiteral("John Smith")},
        {QStringLiteral("Jane\r\nDoe\r\n"), QStringLiteral("Jane Doe "), QStringLiteral("Jane Doe")},
        {QStringLiteral("\tAnna\tLee"), QStringLiteral(" Anna Lee"), QStringLiteral("Anna Lee")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // The count starts anew for each case, as each of them sends one rename.
        const int puts = requestCount("PUT", kMe);
        ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
        ASSERT_NE(nickname(), nullptr);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keySequence(nickname(), QKeySequence(QKeySequence::SelectAll));
        QTest::keySequence(nickname(), QKeySequence(QKeySequence::Paste));
        EXPECT_EQ(nickname()->text().toStdString(), c.shown.toStdString());
        ASSERT_TRUE(click(QStringLiteral("editConfirm")));
        ASSERT_TRUE(waitUntil([&] { return editDialog() == nullptr; }));
        EXPECT_EQ(requestCount("PUT", kMe), puts + 1);
        EXPECT_EQ(lastJsonBody(kMe), nlohmann::json({{"full_name", c.sent.toStdString()}}));
        // The saved name is the next case's starting point. The three names differ, so each paste
        // is a real change and has to be sent.
        ASSERT_TRUE(waitUntil([&] { return shownText(QStringLiteral("profileName")) == c.sent; }));
    }
    QGuiApplication::clipboard()->setText(clipboard);
}

// A stored name with blanks around it, confirmed as it shows, is not sent
// trimmed.
TEST_F(ProfilePageTest, AStoredNameWithBlanksAroundItIsNotSentUnchanged)
{
    // The blanks are part of the stored name here, unlike in the test where they are typed around
    // a stored name without any.
    const QString stored = QStringLiteral(" Demo Trader ");
    ASSERT_TRUE(double_.state().setProfile(service_double::ServiceState::traderEmail(), stored,
                                           service_double::ServiceState::traderEmail()));
    QCoro::waitFor(root_->notifier(authProvider)->initAuth());
    // The state must hold the name with its blanks before the dialog opens, or the field would
    // still show the old one.
    ASSERT_TRUE(waitUntil([&] { return root_->read(authProvider).user->fullName() == stored.toStdString(); }));
    ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
    EXPECT_EQ(nickname()->text(), stored);
    // The field's text equals the stored name as it is. Comparing only the trimmed text with it
    // would see a change and send one that the user did not make.
    ASSERT_TRUE(click(QStringLiteral("editConfirm")));
    QCoreApplication::processEvents();
    EXPECT_EQ(editDialog(), nullptr);
    // Awaited so that a rename sent by mistake would be recorded before the count is checked.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount("PUT", kMe), 0);
}

TEST_F(ProfilePageTest, ANewNameIsSentAndShownWhileTheOldOneStaysDuringTheRequest)
{
    // The delay leaves 400 ms in which the state during the request can be looked at.
    double_.addFault("PUT", kMe, Fault::delayed(400));
    ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
    nickname()->clear();
    // Typed with blanks around it, which the request body further down no longer has.
    QTest::keyClicks(nickname(), QStringLiteral("  Chart Fan "));
    QTest::keyClick(nickname(), Qt::Key_Return);
    QCoreApplication::processEvents();

    // Meanwhile: still signed in with the old name, busy, the dialog locked.
    ASSERT_NE(editDialog(), nullptr);
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("editConfirm"))->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("editCancel"))->isEnabled());
    EXPECT_NE(find(QStringLiteral("editSaving")), nullptr);
    // The rename puts the whole auth state into loading. The page must not take that for signed
    // out, which the next checks make sure of.
    EXPECT_EQ(root_->read(authProvider).status, AuthStatus::loading);
    EXPECT_NE(find(QStringLiteral("profileSignedIn")), nullptr);
    EXPECT_EQ(find(QStringLiteral("profileSignedOut")), nullptr);
    // The new name is not shown ahead of the reply, so a rename that fails has nothing to take
    // back.
    EXPECT_EQ(shownText(QStringLiteral("profileName")), "Demo Trader");
    EXPECT_NE(find(QStringLiteral("profileBusy")), nullptr);

    // The dialog closes when the reply is in, so the name and the busy mark can be checked right
    // after it.
    ASSERT_TRUE(waitUntil([&] { return editDialog() == nullptr; }));
    EXPECT_EQ(lastJsonBody(kMe), nlohmann::json::parse(R"({"full_name": "Chart Fan"})"));
    EXPECT_EQ(shownText(QStringLiteral("profileName")), "Chart Fan");
    EXPECT_EQ(find(QStringLiteral("profileBusy")), nullptr);
}

// While the new name is saved the dialog refuses to close: Esc and the back
// keys do nothing, with the keyboard in the field as after a click on the
// dialog's padding. Saved, it closes; opened again, it closes on Esc after
// such a click.
TEST_F(ProfilePageTest, NoBackKeyClosesTheDialogWhileTheNameIsSaved)
{
    // A fatal assertion in here leaves only the lambda, which therefore returns nothing. The test
    // itself goes on.
    const auto clickPadding = [&] {
        auto* card = qobject_cast<DialogCard*>(editDialog());
        ASSERT_NE(card, nullptr);
        // Half of each margin lies inside the card but outside its contents, so the click hits no
        // field or button.
        const QMargins padding = card->body()->contentsMargins();
        ASSERT_TRUE(clickAt(card, QPoint(padding.left() / 2, padding.top() / 2)));
    };
    // Held and not delayed, so that all the keys can be tried however long it takes.
    double_.addFault("PUT", kMe, Fault::held());
    ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
    nickname()->clear();
    QTest::keyClicks(nickname(), QStringLiteral("Chart Fan"));
    pressKey(Qt::Key_Return);
    // The request has to be at the double before it can be released, and from then on the dialog
    // counts as saving.
    ASSERT_TRUE(waitUntil([&] { return requestCount("PUT", kMe) == 1; }));
    ASSERT_NE(find(QStringLiteral("editSaving")), nullptr);
    // A closed dialog may be deleted while the keys are tried. The QPointer then turns null and
    // does not dangle.
    const QPointer<toolkit::OverlayDialog> dialog = app->overlay()->dialog(ProfilePage::kEditDialogTag);
    ASSERT_FALSE(dialog.isNull());

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Esc", Qt::Key_Escape, {}}, {"back", Qt::Key_Back, {}}, {"Alt+Left", Qt::Key_Left, Qt::AltModifier}};
    // The first round leaves the keyboard in the field. The second clicks the padding first, after
    // which the keys may reach another widget and take another path.
    for (const bool clicked : {false, true}) {
        SCOPED_TRACE(clicked ? "after a click on the padding" : "in the field");
        if (clicked) {
            clickPadding();
        }
        for (const auto& key : keys) {
            SCOPED_TRACE(key.name);
            // A key closes a dialog as it is handled.
            pressKey(key.key, key.modifiers);
            // A dialog that is gone and one that is just closing both count as closed, so an
            // animation cannot hide a wrong close.
            EXPECT_FALSE(dialog.isNull() || dialog->isClosing()) << "closed while saving";
        }
    }
    // The back keys must not fall through to the router either and leave the page under the
    // dialog.
    EXPECT_EQ(router().location(), "/profile");

    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return editDialog() == nullptr; }));
    EXPECT_EQ(shownText(QStringLiteral("profileName")), "Chart Fan");

    ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
    ASSERT_NE(editDialog(), nullptr);
    clickPadding();
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return editDialog() == nullptr; }));
    // Still the one rename from before: opening the dialog again and leaving it with Esc sends
    // nothing.
    EXPECT_EQ(requestCount("PUT", kMe), 1);
}

TEST_F(ProfilePageTest, AFailedRenameKeepsTheOldNameAndSaysWhy)
{
    double_.addFault("PUT", kMe, Fault::withStatus(503, QStringLiteral("down for maintenance")));
    ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
    nickname()->clear();
    QTest::keyClicks(nickname(), QStringLiteral("Chart Fan"));
    ASSERT_TRUE(click(QStringLiteral("editConfirm")));
    // The dialog closes after a failure too, so the reason is given in a toast and not in the
    // dialog.
    ASSERT_TRUE(waitUntil([&] { return editDialog() == nullptr; }));
    EXPECT_EQ(requestCount("PUT", kMe), 1);
    // A failed rename brings the auth state back from loading to signed in. It does not end the
    // session.
    EXPECT_TRUE(root_->read(authProvider).signedIn());
    EXPECT_NE(find(QStringLiteral("profileSignedIn")), nullptr);
    EXPECT_EQ(shownText(QStringLiteral("profileName")), "Demo Trader");
    // Only the service's own words are looked for, as the toast may put other text around them.
    EXPECT_TRUE(lastToast().contains(QStringLiteral("down for maintenance"))) << lastToast().toStdString();
}

TEST_F(ProfilePageTest, TheThemeSwitchStoresDarkOrLight)
{
    // Reads the cache anew at each call, so it shows what was stored and not what the provider
    // holds.
    auto storedTheme = [] { return CacheUtil::instance().get<QString>(cache_keys::theme).value_or(QString()); };
    // Looked up once and used to the end, so the page has to keep the same switch through the
    // theme changes.
    auto* themeSwitch = find<QAbstractButton>(QStringLiteral("themeSwitch"));
    ASSERT_NE(themeSwitch, nullptr);
    EXPECT_FALSE(themeSwitch->isChecked());
    // The row's text names what a click would do and not the theme in use, so it offers the dark
    // mode while the light one is on.
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("themeRow"))->text(), S::current().enableDarkMode());

    ASSERT_TRUE(click(themeSwitch));
    EXPECT_EQ(root_->read(themeModeProvider), ThemeMode::dark);
    EXPECT_EQ(storedTheme(), "dark");
    EXPECT_TRUE(themeSwitch->isChecked());
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("themeRow"))->text(), S::current().enableLightMode());

    ASSERT_TRUE(click(themeSwitch));
    EXPECT_EQ(root_->read(themeModeProvider), ThemeMode::light);
    EXPECT_EQ(storedTheme(), "light");

    // From the system mode (a light platform here) the switch picks dark.
    root_->notifier(themeModeProvider)->set(ThemeMode::system);
    QCoreApplication::processEvents();
    // The system mode shows as off on a light platform. The click therefore goes to dark and does
    // not just store the light theme already seen.
    EXPECT_FALSE(themeSwitch->isChecked());
    ASSERT_TRUE(click(themeSwitch));
    EXPECT_EQ(root_->read(themeModeProvider), ThemeMode::dark);
    EXPECT_EQ(storedTheme(), "dark");

    // A click on the row beside the switch changes nothing.
    ASSERT_TRUE(click(QStringLiteral("themeRow")));
    // The theme was dark before the click on the row, so a row that acted like its switch would
    // have made it light.
    EXPECT_EQ(root_->read(themeModeProvider), ThemeMode::dark);
}

TEST_F(ProfilePageTest, ALanguageChoiceIsStoredSentAndConfirmed)
{
    ASSERT_TRUE(click(QStringLiteral("languageRow")));
    auto* english = find<QAbstractButton>(QStringLiteral("languageOption_en"));
    ASSERT_NE(english, nullptr);
    ASSERT_NE(find(QStringLiteral("languageOption_zh")), nullptr);

    ASSERT_TRUE(click(QStringLiteral("languageOption_zh")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("languageDialog")) == nullptr; }));
    // The toast may come after the dialog has gone, so it is waited for separately.
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(CacheUtil::instance().get<QString>(cache_keys::locale), QStringLiteral("zh"));
    // The expected text is built after the switch, so it is in Chinese too, the name of the
    // language included.
    EXPECT_EQ(lastToast(), S::current().languageSwitchedTo(S::current().simplifiedChinese()));
    // A fixed text besides the generated one: if the switch had not worked, both sides of the
    // check above would be English and still agree.
    EXPECT_TRUE(lastToast().startsWith(QStringLiteral("语言已切换为"))) << lastToast().toStdString();
    // The page follows the language.
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("aboutRow"))->text(), S::current().aboutUs());

    // The next request asks for Chinese.
    const int before = requestCount("GET", kMe);
    // Covering the page and coming back makes a new full view, which fetches the user and so gives
    // a request whose language header can be read.
    ASSERT_TRUE(click(QStringLiteral("aboutRow")));
    router().pop();
    ASSERT_TRUE(double_.waitForRequests(kMe, before + 1));
    EXPECT_EQ(double_.lastRequestTo(kMe)->header("x-lang"), QByteArray("zh"));

    // Back to English for the tests after this one.
    ASSERT_TRUE(click(QStringLiteral("languageRow")));
    ASSERT_TRUE(click(QStringLiteral("languageOption_en")));
    // Waits for the stored value, so the test does not end before the language is back.
    ASSERT_TRUE(waitUntil([&] { return CacheUtil::instance().get<QString>(cache_keys::locale) == "en"; }));
}

TEST_F(ProfilePageTest, ContactRowsFollowTheConfiguration)
{
    // An address that is missing or empty gives no row, while the ticket row needs none and shows
    // in all three cases. The rows keep a fixed order, custom, WhatsApp, WeChat, ticket, whatever
    // order the configuration has.
    const struct {
        const char* website;
        std::vector<const char*> rows; // top to bottom
    } cases[] = {
        {R"({"share_url": "{base}"})", {"contactTicketRow"}},
        {R"({"wechat_url": "https://wechat.example.invalid/x", "whatsapp_url": ""})",
         {"contactWeChatRow", "contactTicketRow"}},
        {R"({"custom_contact_url": "https://help.example.invalid", "whatsapp_url": "https://wa.example.invalid",
             "wechat_url": "https://wechat.example.invalid/x"})",
         {"contactCustomRow", "contactWhatsAppRow", "contactWeChatRow", "contactTicketRow"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.website);
        // Loaded before the sheet is opened, so the sheet is built from this case's addresses.
        configure(QStringLiteral("website_url"), QString::fromUtf8(c.website));
        ASSERT_TRUE(click(QStringLiteral("contactRow")));
        // Below any position in the window, so the first row passes wherever it stands.
        int lastY = -1;
        for (const char* name : c.rows) {
            QWidget* row = find(QString::fromLatin1(name));
            ASSERT_NE(row, nullptr) << name;
            // Mapped to the window, because positions within different parents could not be
            // compared.
            const int y = row->mapTo(app.get(), QPoint()).y();
            EXPECT_GT(y, lastY) << name;
            lastY = y;
        }
        // The sheet is its rows: no heading over them, with or without addresses.
        QWidget* sheet = find(QStringLiteral("contactSheet"));
        ASSERT_NE(sheet, nullptr);
        const QStringList texts = testing::paintedTexts(sheet);
        // Shows that the painted texts were really collected, without which the missing heading
        // below would prove nothing.
        EXPECT_TRUE(texts.contains(S::current().submitTicket()));
        EXPECT_FALSE(texts.contains(S::current().contactSupport())) << texts.join(QLatin1Char('|')).toStdString();
        for (const char* name : {"contactCustomRow", "contactWhatsAppRow", "contactWeChatRow"}) {
            // The string_view makes find() compare the characters. Two plain pointers would be
            // compared by address.
            if (std::find(c.rows.begin(), c.rows.end(), std::string_view(name)) == c.rows.end()) {
                EXPECT_EQ(find(QString::fromLatin1(name)), nullptr) << name;
            }
        }
        // Each case opens the sheet again, since the rows depend on the configuration of that
        // moment.
        app->overlay()->dismissDialog(ProfilePage::kContactSheetTag);
        QCoreApplication::processEvents();
    }

    // The ticket row closes the sheet and opens the tickets.
    ASSERT_TRUE(click(QStringLiteral("contactRow")));
    ASSERT_TRUE(click(QStringLiteral("contactTicketRow")));
    // The sheet must be gone as soon as the click returns, so it does not stay over the tickets.
    EXPECT_EQ(find(QStringLiteral("contactSheet")), nullptr);
    EXPECT_EQ(router().location(), "/tickets");
}

TEST_F(ProfilePageTest, OnlyWebAndMailAddressesAreOpened)
{
    // The scheme decides: https and mailto are opened, while file, javascript and ftp get a toast
    // and do not reach the platform.
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://help.example.invalid/chat", true},
        {"mailto:help@example.com", true},
        {"ftp://files.example.invalid", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromLatin1(c.address);
        configure(QStringLiteral("website_url"),
                  QStringLiteral(R"({"custom_contact_url": "%1"})").arg(address));
        ASSERT_TRUE(click(QStringLiteral("contactRow")));
        // Both counts are taken before the click, because earlier cases have left openings and
        // toasts behind.
        const auto opened = feedback->opened.size();
        const auto shown = toasts().size();
        ASSERT_TRUE(click(QStringLiteral("contactCustomRow")));
        if (c.opens) {
            ASSERT_EQ(feedback->opened.size(), opened + 1);
            EXPECT_EQ(feedback->opened.back(), QUrl(address));
            // An address that opens does so without a toast.
            EXPECT_EQ(toasts().size(), shown);
        } else {
            EXPECT_EQ(feedback->opened.size(), opened);
            // The toast names the address as configured, so the user can see what was refused.
            EXPECT_EQ(lastToast(), S::current().couldNotLaunchUrl(address));
        }
        // The sheet stays.
        EXPECT_NE(find(QStringLiteral("contactSheet")), nullptr);
        app->overlay()->dismissDialog(ProfilePage::kContactSheetTag);
        QCoreApplication::processEvents();
    }
    // A platform that refuses is reported too.
    feedback->openSucceeds = false;
    // An https address passes the check of the scheme, so the toast can only come from the
    // platform's refusal.
    configure(QStringLiteral("website_url"), QStringLiteral(R"({"custom_contact_url": "https://x.example.invalid"})"));
    ASSERT_TRUE(click(QStringLiteral("contactRow")));
    ASSERT_TRUE(click(QStringLiteral("contactCustomRow")));
    EXPECT_EQ(lastToast(), S::current().couldNotLaunchUrl(QStringLiteral("https://x.example.invalid")));
}

TEST_F(ProfilePageTest, LogoutSignsOutAndOpensTheSignInPage)
{
    ASSERT_TRUE(click(QStringLiteral("logoutButton")));
    // Waited for and not checked at once, as the sign-in page may open only after the sign-out has
    // run.
    ASSERT_TRUE(waitUntil([&] { return router().location() == "/login"; }));
    EXPECT_FALSE(root_->read(authProvider).signedIn());
    // The message is still the last toast after the change of page, so nothing on the way replaced
    // it.
    EXPECT_EQ(lastToast(), AuthNotifier::logoutSuccess);
}

} // namespace
} // namespace veldrun
