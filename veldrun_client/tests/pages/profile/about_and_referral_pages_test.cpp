// The about page (version, update check, web links) and the invitation page
// (the code, copying it, sharing the link) against the double.
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/pages/profile/about_page.h"
#include "veldrun_client/src/pages/profile/share_referral_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/util/app_version.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/tests/pages/profile/account_page_fixture.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::ServiceState;

using AboutPageTest = testing::AccountPageFixture;

TEST_F(AboutPageTest, ShowsTheVersionAndChecksForUpdates)
{
    ASSERT_NE(qobject_cast<AboutPage*>(push(QStringLiteral("/about"))), nullptr);
    auto* version = find<QLabel>(QStringLiteral("aboutVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), S::current().version(appVersion(), appBuildNumber()));
    EXPECT_EQ(appBuildNumber(), "1");

    // Only a newer version brings up the dialog. An equal or older one gives a toast, and "0.9",
    // with two parts where the others have three, must still compare as older.
    const struct {
        const char* announced;
        bool update;
    } cases[] = {{"9.0.0", true}, {"1.0.0", false}, {"0.9", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.announced);
        configure(QStringLiteral("app_version"), QStringLiteral(R"({"windows": "%1"})").arg(c.announced));
        // Dialogs and toasts pile up over the cases, so each case measures from its own starting
        // counts.
        const int dialogs = feedback->updateDialogs;
        const auto shown = toasts().size();
        ASSERT_TRUE(click(QStringLiteral("checkUpdatesRow")));
        // Either outcome ends the wait, so a wrong one fails at the exact count below instead of
        // running into the timeout.
        ASSERT_TRUE(waitUntil([&] { return feedback->updateDialogs > dialogs || toasts().size() > shown; }));
        EXPECT_EQ(feedback->updateDialogs, dialogs + (c.update ? 1 : 0));
        if (!c.update) {
            EXPECT_EQ(lastToast(), "Currently the latest version...");
        }
    }
}

TEST_F(AboutPageTest, LinkRowsOpenTheConfiguredAddresses)
{
    push(QStringLiteral("/about"));
    const struct {
        const char* row;
        const char* path;
    } cases[] = {
        {"userAgreementRow", "/site/terms"},
        {"privacyPolicyRow", "/site/privacy"},
        {"officialWebsiteRow", "/site"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(click(QString::fromLatin1(c.row)));
        // back() on an empty list is undefined, so a row that opened nothing has to stop the test
        // here.
        ASSERT_FALSE(feedback->opened.empty());
        EXPECT_EQ(feedback->opened.back(), QUrl(double_.baseUrl().toString() + QString::fromLatin1(c.path)));
    }
    // An address that is not a web address is refused with a toast.
    configure(QStringLiteral("website_url"), QStringLiteral(R"({"terms_url": "file:///etc/passwd"})"));
    // The page stays open while the setting changes, so the row must look up its address at the
    // click and not when the page was built.
    const auto opened = feedback->opened.size();
    ASSERT_TRUE(click(QStringLiteral("userAgreementRow")));
    // Refusal means that the address never reaches the opener. The toast names it, so the user can
    // see what was turned down.
    EXPECT_EQ(feedback->opened.size(), opened);
    EXPECT_TRUE(lastToast().contains(QStringLiteral("file:///etc/passwd")));
}

TEST_F(AboutPageTest, TheBackArrowAndEscReturn)
{
    // Gives the about page something to return to, and a location that tells a return from a page
    // that stayed.
    go(QStringLiteral("/profile"));
    push(QStringLiteral("/about"));
    ASSERT_TRUE(click(QStringLiteral("appBarBack")));
    EXPECT_EQ(router().location(), "/profile");
    push(QStringLiteral("/about"));
    QWidget* row = find(QStringLiteral("checkUpdatesRow"));
    ASSERT_NE(row, nullptr);
    // The key goes to a row inside the page, as it would after a user has tabbed there, and still
    // has to close the page.
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(router().location(), "/profile");
}

// The page takes its code from the signed-in user, so a test stores the code and reads the user
// again with useInviteCode() before it opens the page. Opened the other way round, the page would
// start with the earlier code.
class ShareReferralPageTest : public testing::AccountPageFixture {
protected:
    // Stores `code` for the demo trader and has the app read the user again.
    void useInviteCode(const QString& code)
    {
        double_.state().setInviteCode(ServiceState::traderEmail(), code);
        // Storing the code changes the double alone. The app keeps the user it has until this read
        // finishes, hence the blocking wait.
        QCoro::waitFor(root_->notifier(authProvider)->initAuth());
        ASSERT_TRUE(root_->read(authProvider).signedIn());
    }
    ShareReferralPage* open()
    {
        auto* page = qobject_cast<ShareReferralPage*>(push(QStringLiteral("/share_referral")));
        // Lets work the page has queued for its first turn of the event loop run before a test
        // looks at it.
        QCoreApplication::processEvents();
        return page;
    }
    [[nodiscard]] QString shownCode() const
    {
        const auto* label = find<QLabel>(QStringLiteral("inviteCodeText"));
        // The marker keeps a missing label from passing for a label with no text.
        return label != nullptr ? label->text() : QStringLiteral("<missing>");
    }
};

TEST_F(ShareReferralPageTest, ALowerCaseCodeIsShownAndCopiedInCapitals)
{
    useInviteCode(QStringLiteral("ab12cd"));
    ShareReferralPage* page = open();
    ASSERT_NE(page, nullptr);
    // The capitals are made by the app, since the service holds the code as "ab12cd". Both the
    // label and the clipboard must have them.
    EXPECT_EQ(shownCode(), "AB12CD");

    ASSERT_TRUE(click(QStringLiteral("copyCodeButton")));
    ASSERT_TRUE(waitUntil([&] { return !clipboard->writes.empty(); }));
    EXPECT_EQ(clipboard->held, "AB12CD");
    EXPECT_EQ(lastToast(), S::current().copiedToClipboard());
    EXPECT_TRUE(shareSheet->shared.empty());

    ASSERT_TRUE(click(QStringLiteral("inviteRecordsRow")));
    EXPECT_EQ(router().location(), "/invited_users");
}

TEST_F(ShareReferralPageTest, TheCodeIsThereAsThePageIsBuiltWithNoSpinner)
{
    // Nothing loads: the code is the signed-in user's, read before the
    // page's first turn of the event loop.
    useInviteCode(QStringLiteral("ab12cd"));
    // Pushed directly because open() runs the event loop, which would give a code filled in late
    // the time to appear.
    router().push(QStringLiteral("/share_referral"));
    auto* page = qobject_cast<ShareReferralPage*>(currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->inviteCode(), "AB12CD");
    EXPECT_EQ(page->findChild<LoadingWidget*>(), nullptr);
}

TEST_F(ShareReferralPageTest, CopyTakesTheLinkAndTheOthersShareIt)
{
    useInviteCode(QStringLiteral("ab12cd"));
    open();
    // The link carries the code in capitals as well, although it was stored in lower case.
    const QString link = double_.baseUrl().toString() + QStringLiteral("/register?invite_code=AB12CD");

    ASSERT_TRUE(click(QStringLiteral("shareLink")));
    ASSERT_TRUE(waitUntil([&] { return clipboard->held == link; }));
    EXPECT_TRUE(shareSheet->shared.empty());

    for (const char* button : {"shareWhatsApp", "shareReddit", "shareMore"}) {
        SCOPED_TRACE(button);
        // The link is still on the clipboard from the step before. Emptied, it can only match
        // again if this button copies it too.
        clipboard->held.clear();
        const auto shared = shareSheet->shared.size();
        const auto shown = toasts().size();
        ASSERT_TRUE(click(QString::fromLatin1(button)));
        // Waits for the sheet and for both toasts, because the outcome toast comes after the sheet
        // has been handed the text.
        ASSERT_TRUE(waitUntil([&] { return shareSheet->shared.size() > shared && toasts().size() >= shown + 2; }));
        EXPECT_EQ(clipboard->held, link);
        EXPECT_EQ(shareSheet->shared.back(), S::current().shareText(QStringLiteral("AB12CD"), link));
        // Two toasts: the copy, then the outcome of the sheet.
        EXPECT_EQ(shareSheet->toastWhenOpened, S::current().copiedToClipboard());
        EXPECT_EQ(lastToast(), S::current().shareSuccess());
    }
}

TEST_F(ShareReferralPageTest, WithoutACodeEverythingIsInert)
{
    useInviteCode(QString());
    open();
    EXPECT_EQ(shownCode(), ShareReferralPage::kNoCode);
    for (const char* name : {"copyCodeButton", "shareWhatsApp", "shareReddit", "shareLink", "shareMore"}) {
        SCOPED_TRACE(name);
        auto* button = find<QAbstractButton>(QString::fromLatin1(name));
        // The buttons remain on the page without a code. They are there but do nothing.
        ASSERT_NE(button, nullptr);
        // The result of the click is dropped, because a button may refuse it. What counts is that
        // nothing is copied, shared or told.
        click(button);
    }
    ASSERT_TRUE(allRepliesIn());
    EXPECT_TRUE(clipboard->writes.empty());
    EXPECT_TRUE(shareSheet->shared.empty());
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
}

TEST_F(ShareReferralPageTest, NoShareAddressGivesNoLinkAndNoSheet)
{
    // A valid code is set, so the missing address is the only thing that can hold the link back.
    useInviteCode(QStringLiteral("AB12CD"));
    configure(QStringLiteral("website_url"), QStringLiteral("{}"));
    open();
    ASSERT_TRUE(click(QStringLiteral("shareMore")));
    // Unlike a missing code, a missing address is told to the user. Waiting for that toast also
    // shows that the click was handled before the empty lists are checked.
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_TRUE(clipboard->writes.empty());
    EXPECT_TRUE(shareSheet->shared.empty());
}

} // namespace
} // namespace veldrun
