// The invited users against the double: paging to the end, one request at a
// time, a tall window, pull-to-refresh, the rows and the failures.
#include "testing/service_double/src/fault.h"
#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/pages/profile/invited_users_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/referral_notifier.h"
#include "veldrun_client/src/widget/network_image_loader.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/tests/pages/profile/account_page_fixture.h"
#include "veldrun_client/tests/support/painted_texts.h"
#include "veldrun_client/tests/support/tiny_http_server.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

// Drives the invited users page against the service double and judges it from both sides: the rows
// in the list's model and the page numbers the double recorded. A test queues its faults, opens
// the page, then scrolls or refreshes and waits on the row count and loading(). A fault is used up
// by one matching request, in the order added, so it must be queued before the action that sends
// that request. Unless a test supplies its own replies or another account, the counts come from
// pages of ten over 23 users: 10, then 20, then 23 rows.
class InvitedUsersPageTest : public testing::AccountPageFixture {
protected:
    // The base runs first because it brings up the double and the signed-in app that the added
    // users belong to.
    void SetUp() override
    {
        AccountPageFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it is checked
        // here before the double is used.
        ASSERT_FALSE(HasFatalFailure());
        // With the three seeded: 23.
        double_.state().addInvitedUsers(ServiceState::traderEmail(), 20);
    }

    // Returns null when the pushed page is of another type. It does not wait for the first reply,
    // so callers wait on rows() or loading() before they act.
    InvitedUsersPage* open()
    {
        auto* page = qobject_cast<InvitedUsersPage*>(push(QStringLiteral("/invited_users")));
        return page;
    }
    // The page numbers asked for, in order.
    [[nodiscard]] std::vector<int> pagesAsked() const
    {
        std::vector<int> pages;
        for (const auto& request : double_.requestsTo(kInvited)) {
            // A request without a page number is recorded as 0, so it makes a comparison fail and
            // is not dropped.
            pages.push_back(request.queryValue(QStringLiteral("page")).value_or(QString()).toInt());
        }
        return pages;
    }
    // A page of the list is loading.
    [[nodiscard]] static bool loading(InvitedUsersPage* page)
    {
        // A refresh and a next-page load are separate flags. A wait on just one of them could end
        // while the other load is still running.
        return page->list()->isReloading() || page->list()->isLoadingMore();
    }
    // The page the list asks for next: the one after the last page held.
    [[nodiscard]] std::int64_t nextPage() const
    {
        // Read from the provider's state, not from the list widget, so it checks what the app
        // holds and not what it shows.
        const ReferralState& state = context().scope().read(referralProvider);
        // With page 1 held this gives 2. With nothing held, as after a failed first load, it gives
        // 1.
        return state.invitedUsers ? state.invitedUsers->page() + 1 : 1;
    }
    // Gives -1 when the list or its model is not there, so a missing page cannot pass for an empty
    // list, which gives 0.
    [[nodiscard]] int rows() const
    {
        const auto* list = find<toolkit::RefreshableList>(QStringLiteral("invitedUsersList"));
        return list != nullptr && list->view()->model() != nullptr ? list->view()->model()->rowCount() : -1;
    }
    // As a user does, once the rows in are laid out.
    void scrollToEnd(InvitedUsersPage* page)
    {
        // The view lays out its rows lazily. Without this the scroll bar could still have the
        // range from before the newest rows, and its maximum would stop short of the true end.
        page->list()->view()->doItemsLayout();
        QScrollBar* bar = page->list()->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
};

// Walks the whole list, 10 + 10 + 3 rows, and compares the recorded page numbers after each stage,
// so a page asked for twice or skipped shows up.
TEST_F(InvitedUsersPageTest, PagesThroughToTheEndOneRequestAtATime)
{
    double_.addFault("GET", kInvited, Fault::delayed(150));
    InvitedUsersPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rows() == 10; }));
    EXPECT_EQ(nextPage(), 2);
    EXPECT_EQ(find(QStringLiteral("invitedUsersEmpty")), nullptr);

    // Two quick scrolls to the end ask once.
    double_.addFault("GET", kInvited, Fault::delayed(200));
    // The 200 ms delay keeps page 2 on its way during both scrolls, so a second request for it
    // would appear as an extra entry in pagesAsked().
    scrollToEnd(page);
    // Going back to the top makes the next scroll a real change. A scroll bar set to the value it
    // already has signals nothing.
    page->list()->view()->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    scrollToEnd(page);
    EXPECT_TRUE(loading(page));
    // The trailing row spins while the page loads.
    EXPECT_EQ(page->list()->footerState(), toolkit::RefreshableList::FooterState::Loading);
    ASSERT_NE(page->list()->footerSpinner(), nullptr);
    EXPECT_TRUE(page->list()->footerSpinner()->isVisible());
    // Both are waited for because a scroll made while a page still counts as loading asks for
    // nothing, and the next step needs its scroll to count.
    ASSERT_TRUE(waitUntil([&] { return rows() == 20 && !loading(page); }));
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2}));

    // The last page holds the seeded invitees, one with a picture address
    // that does not resolve.
    testing::ExpectQtWarning unreachable(QStringLiteral("picture not loaded"));
    // The expected warning is set up before this scroll, since page 3 brings the address that
    // causes it.
    scrollToEnd(page);
    ASSERT_TRUE(waitUntil([&] { return rows() == 23 && !loading(page); }));
    // A host name that does not resolve can take much longer to fail than a reply from the double,
    // hence the longer limit.
    ASSERT_TRUE(waitUntil([&] { return unreachable.count() > 0; }, 15000));
    // Page 3 brought three users, fewer than the ten asked for, so the list knows it is at the
    // end.
    EXPECT_FALSE(page->list()->hasMore());
    // One more scroll at the end, with all replies awaited, gives a needless fourth request the
    // chance to be recorded before the comparison.
    scrollToEnd(page);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2, 3}));
    // No more pages: the trailing row is gone, nothing said.
    EXPECT_EQ(page->list()->footerState(), toolkit::RefreshableList::FooterState::NoMore);
    EXPECT_FALSE(page->list()->footerRow()->isVisible());
}

// Exactly ten users, their reply without a total: more may remain, so the
// end asks for page 2; an empty page 2 ends the list and its trailing row.
TEST_F(InvitedUsersPageTest, AFullPageAsksForTheNextWhateverTheTotal)
{
    // Ten users fill a page of size 10 exactly, so the count alone cannot tell whether more
    // follow.
    nlohmann::json users = nlohmann::json::array();
    for (int i = 0; i < 10; ++i) {
        users.push_back({{"id", "u" + std::to_string(i)},
                         {"nickname", "User " + std::to_string(i)},
                         {"avatar", ""},
                         {"invite_code", "ABC123"},
                         {"created_at", "2024-03-05T01:07:00.000+00:00"}});
    }
    // Builds the whole reply body and leaves out the total, so the page can judge only by how many
    // items came.
    const auto reply = [](int page, const nlohmann::json& items) {
        return Fault::rawBody(
            QByteArray::fromStdString(nlohmann::json{{"page", page}, {"size", 10}, {"items", items}}.dump()));
    };
    // The first request gets the ten users and the second gets the empty page, in the order queued
    // here.
    double_.addFault("GET", kInvited, reply(1, users));
    double_.addFault("GET", kInvited, reply(2, nlohmann::json::array()));
    InvitedUsersPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rows() == 10 && !loading(page); }));
    EXPECT_TRUE(page->list()->hasMore());

    scrollToEnd(page);
    // The second request is waited for first, because loading() can still be false just after the
    // scroll and would end the next wait too early.
    ASSERT_TRUE(waitForRequest(kInvited, 2));
    ASSERT_TRUE(waitUntil([&] { return !loading(page); }));
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2}));
    // The empty page adds nothing and does not replace the ten rows already held.
    EXPECT_EQ(rows(), 10);
    EXPECT_FALSE(page->list()->hasMore());
    EXPECT_FALSE(page->list()->footerRow()->isVisible());
}

// The list's own texts in Chinese: the pull and a failed refresh; and again
// in English once the language goes back.
TEST_F(InvitedUsersPageTest, TheListsOwnTextsFollowTheLanguage)
{
    // Set before the page opens, so the list gets its first texts in Chinese. The switch back
    // further down then tests a change on a living page.
    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("zh"))));
    InvitedUsersPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows() == 10 && !loading(page); }));
    toolkit::RefreshableList* list = page->list();

    // Presses at (50, 20), drags 40 pixels down, reads the header and lets go. A hidden header
    // gives an empty string, so a text left over in an invisible label does not count.
    const auto pullText = [&] {
        QWidget* viewport = list->view()->viewport();
        const QPoint start(50, 20);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // The event names no changed button but holds the left one down, which is what makes the
        // move a drag.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(0, 40), viewport->mapToGlobal(start + QPoint(0, 40)),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
        // Read before the release, because the pull ends there and its text may go with it.
        const QString text = list->headerLabel()->isVisible() ? list->headerLabel()->text() : QString();
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(0, 40));
        return text;
    };
    EXPECT_EQ(pullText(), "下拉刷新");

    double_.addFault("GET", kInvited, Fault::withStatus(503, QStringLiteral("busy")));
    // The list is put at its top first, where the refresh header belongs.
    list->view()->verticalScrollBar()->setValue(0);
    list->triggerRefresh();
    ASSERT_TRUE(waitUntil([&] { return list->headerState() == toolkit::RefreshableList::HeaderState::Failed; }));
    EXPECT_EQ(list->headerLabel()->text(), "刷新失败");

    // The header stays in its failed state, so only the language can change its text. This also
    // leaves English set for later tests.
    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("en"))));
    EXPECT_TRUE(waitUntil([&] { return list->headerLabel()->text() == "Refresh failed"; }))
        << list->headerLabel()->text().toStdString();
}

// The next page is asked for at the very end of the list only: any way
// short of it asks for nothing.
TEST_F(InvitedUsersPageTest, OnlyTheVeryEndAsksForTheNextPage)
{
    InvitedUsersPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows() == 10 && !loading(page); }));
    QListView* view = page->list()->view();
    // Laid out first, so that the distances below are measured from the true end of the ten rows.
    view->doItemsLayout();
    QScrollBar* bar = view->verticalScrollBar();
    // With a shorter range the step of 100 would be cut off at the top and would not test its
    // distance from the end.
    ASSERT_GT(bar->maximum(), 100);
    // Moves closer step by step. With a maximum of 500 the bar stands at 400, 430, 470 and 499,
    // and even the last pixel before the end must not load.
    for (const int short_ : {100, 70, 30, 1}) {
        SCOPED_TRACE(short_);
        bar->setValue(bar->maximum() - short_);
        // Two rounds, since handling the first events can post further ones that would start a
        // load.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(loading(page));
    }
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1}));
    scrollToEnd(page);
    ASSERT_TRUE(waitUntil([&] { return rows() == 20; }));
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2}));
}

// Ten rows do not fill a window 2000 pixels high, so the end of the list is in view from the start
// and page 2 must load without a scroll.
TEST_F(InvitedUsersPageTest, ATallWindowLoadsTheSecondPageUnscrolled)
{
    // Resized before the page opens, so its first layout already has the full height.
    app->resize(393, 2000);
    InvitedUsersPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows() == 20; }));
    // A bar still at the top shows that no scroll caused the second request.
    EXPECT_EQ(page->list()->view()->verticalScrollBar()->value(), 0);
    // Only the second request is checked, because twenty rows may leave room for a third page too.
    EXPECT_EQ(pagesAsked().at(1), 2);
}

// Covers the race between a next page on its way and a refresh: the refresh wins and the list
// starts over.
TEST_F(InvitedUsersPageTest, APullStartsAgainAtPageOne)
{
    InvitedUsersPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows() == 10; }));
    scrollToEnd(page);
    ASSERT_TRUE(waitUntil([&] { return rows() == 20 && !loading(page); }));

    // A pull while the next page loads: that page's reply is dropped.
    double_.addFault("GET", kInvited, Fault::delayed(300));
    // Asks for page 3, whose reply is now held back for 300 ms while the refresh goes out.
    scrollToEnd(page);
    ASSERT_TRUE(loading(page));
    page->list()->view()->verticalScrollBar()->setValue(0);
    page->list()->triggerRefresh();
    // The count of four, for pages 1, 2, 3 and 1 again, makes sure the refresh was sent before its
    // end is looked for.
    ASSERT_TRUE(waitUntil([&] { return !loading(page) && double_.requestsTo(kInvited).size() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return rows() == 10; }));
    // The late page 3 must have come in before the last checks. Had its three users been appended,
    // the list would now hold 13 rows and not 10.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(nextPage(), 2);
    EXPECT_TRUE(page->list()->hasMore());
}

TEST_F(InvitedUsersPageTest, CardsShowTheUserTheCodeAndTheLocalTime)
{
    InvitedUsersPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows() == 10; }));
    QCoreApplication::processEvents();
    // The invitees carry the inviter's own code, so it is read from the double and not written out
    // here.
    const QString code = *double_.state().inviteCode(ServiceState::traderEmail());
    const QModelIndex first = page->list()->view()->model()->index(0, 0);
    const QString name = first.data(InvitedUserNameRole).toString();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(first.data(InvitedUserCodeRole).toString(), code);
    // The cards are drawn by the view and are not widgets with a text to ask for, so the strings
    // are collected while the viewport paints.
    const QStringList painted = testing::paintedTexts(page->list()->view()->viewport());
    EXPECT_TRUE(painted.contains(name)) << painted.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(painted.contains(S::current().inviteCode() + QStringLiteral(": ") + code));
    EXPECT_TRUE(painted.contains(S::current().invitedAt() + QStringLiteral(": ") +
                                 first.data(InvitedUserTimeRole).toString()));

    // Local time, numbers padded (the tests run at UTC+8).
    const struct {
        DateTime time;
        const char* shown;
    } cases[] = {
        {DateTime::utc(2024, 3, 5, 1, 7), "2024-03-05 09:07"},
        {DateTime::utc(2023, 12, 31, 16, 0), "2024-01-01 00:00"},
    };
    // 01:07 UTC plus eight hours is 09:07, with month, day and hour padded to two digits. 16:00 on
    // the last day of December becomes midnight of the new year, so day, month and year all move
    // on.
    for (const auto& c : cases) {
        EXPECT_EQ(InvitedUsersPage::formatInvitedAt(c.time), c.shown);
    }

    // The labels follow the language.
    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("zh"))));
    // The expected label is fetched after the switch, so it is the Chinese one, while the code
    // beside it stays the same.
    EXPECT_TRUE(testing::paintedTexts(page->list()->view()->viewport())
                    .contains(S::current().inviteCode() + QStringLiteral(": ") + code));
    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("en"))));
}

// While more pages exist, the list's last row is a centred spinner while the
// next page loads and nothing otherwise; the last page removes it.
TEST_F(InvitedUsersPageTest, TheNextPagesSpinnerIsTheListsLastRow)
{
    InvitedUsersPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows() == 10 && !loading(page); }));
    toolkit::RefreshableList* list = page->list();
    QListView* view = list->view();
    QScrollBar* bar = view->verticalScrollBar();
    // The scroll range with the ten rows alone, kept to show later how much the trailing row adds.
    const int rowsOnly = bar->maximum();
    EXPECT_FALSE(list->footerRow()->isVisible());

    // Held until released, so the geometry can be measured with the load surely still running.
    double_.addFault("GET", kInvited, Fault::held());
    scrollToEnd(page);
    // The request must have reached the double before there is anything to release.
    ASSERT_TRUE(double_.waitForRequests(kInvited, 2));
    ASSERT_TRUE(loading(page));
    QWidget* footer = list->footerRow();
    ASSERT_TRUE(footer->isVisible());
    // Being a child of the viewport, the row shares its coordinates with visualRect(), which the
    // next check depends on.
    EXPECT_EQ(footer->parentWidget(), view->viewport());
    // Index 9 is the tenth row. QRect::bottom() is the last pixel inside the rectangle, so one
    // more is the first line below it.
    EXPECT_EQ(footer->y(), view->visualRect(view->model()->index(9, 0)).bottom() + 1);
    EXPECT_EQ(footer->width(), view->viewport()->width());
    ASSERT_NE(list->footerSpinner(), nullptr);
    EXPECT_TRUE(list->footerSpinner()->isVisible());
    // Halving whole pixels can put the two centres one apart.
    EXPECT_LE(std::abs(list->footerSpinner()->geometry().center().x() - footer->width() / 2), 1);
    EXPECT_FALSE(list->footerLabel()->isVisible()) << "the spinner alone";
    // The list at its end shows it.
    EXPECT_EQ(bar->maximum(), rowsOnly + footer->height());
    // The view followed its grown range, so the spinner is in sight without another scroll.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(footer->geometry().bottom(), view->viewport()->height() - 1);

    // A full page: the row goes until the next page loads.
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return rows() == 20 && !loading(page); }));
    EXPECT_FALSE(footer->isVisible());
    EXPECT_TRUE(page->list()->hasMore());

    // The last page holds fewer than ten: no row any more.
    testing::ExpectQtWarning unreachable(QStringLiteral("picture not loaded"));
    scrollToEnd(page);
    ASSERT_TRUE(waitUntil([&] { return rows() == 23 && !loading(page); }));
    EXPECT_FALSE(page->list()->hasMore());
    EXPECT_FALSE(footer->isVisible());
    // Waited for while the expectation is still in scope, so the warning is not left to arrive
    // after it.
    ASSERT_TRUE(waitUntil([&] { return unreachable.count() > 0; }, 15000));
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    // Index 22 is the last of 23 rows. It ends flush with the viewport, so the removed trailing
    // row leaves no gap behind.
    EXPECT_EQ(view->visualRect(view->model()->index(22, 0)).bottom() + 1, view->viewport()->height());
}

// A pull that gives a user another picture address loads that picture for
// the card; it is not left to a later row change.
TEST_F(InvitedUsersPageTest, APullThatChangesAPictureLoadsTheNewOne)
{
    // A real local server, so the picture goes through the loader's own network path and its
    // requests can be counted.
    testing::TinyHttpServer pictures;
    ASSERT_TRUE(pictures.isListening());
    QImage image(QSize(8, 8), QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Both addresses serve the same bytes, so only the address tells the old picture from the new
    // one.
    pictures.setReply(QStringLiteral("/old.png"), {200, "image/png", png});
    pictures.setReply(QStringLiteral("/new.png"), {200, "image/png", png});
    const QString oldAddress = pictures.url(QStringLiteral("/old.png")).toString();
    const QString newAddress = pictures.url(QStringLiteral("/new.png")).toString();
    // One user, the same but for the picture.
    const auto onePage = [](const QString& avatar) {
        // The id and the texts stay the same between the two replies, so the picture address is
        // the row's only change.
        const nlohmann::json user = {{"id", "ann"},
                                     {"nickname", "Ann"},
                                     {"avatar", avatar.toStdString()},
                                     {"invite_code", "ABC123"},
                                     {"created_at", "2024-03-05T01:07:00.000+00:00"}};
        // The inner braces around the user make an array of one item.
        const nlohmann::json page = {{"page", 1}, {"size", 10}, {"total", 1}, {"items", {user}}};
        return Fault::rawBody(QByteArray::fromStdString(page.dump()));
    };
    NetworkImageLoader& loader = NetworkImageLoader::instance();

    double_.addFault("GET", kInvited, onePage(oldAddress));
    InvitedUsersPage* page = open();
    ASSERT_NE(page, nullptr);
    // The old picture must be in before the refresh, so that the card has finished with its first
    // address.
    ASSERT_TRUE(waitUntil([&] { return rows() == 1 && loader.cached(oldAddress).has_value(); }));

    double_.addFault("GET", kInvited, onePage(newAddress));
    page->list()->triggerRefresh();
    ASSERT_TRUE(waitForRequest(kInvited, 2));
    ASSERT_TRUE(waitUntil([&] { return !loading(page); }));
    EXPECT_EQ(page->list()->view()->model()->index(0, 0).data(InvitedUserAvatarRole).toString(), newAddress);
    EXPECT_TRUE(waitUntil([&] { return loader.cached(newAddress).has_value(); }));
    // One hit means the new picture was fetched once, not once for each repaint of the card.
    EXPECT_EQ(pictures.hits(QStringLiteral("/new.png")), 1);
}

// Until the first reply the empty view shows, no spinner; then the users.
TEST_F(InvitedUsersPageTest, TheEmptyViewShowsUntilTheFirstReply)
{
    // Holding the first reply keeps the page in the state before any data for as long as the
    // checks take.
    double_.addFault("GET", kInvited, Fault::held());
    InvitedUsersPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRequest(kInvited));
    // Gives a spinner the chance to appear, so that not finding one means something.
    QCoreApplication::processEvents();
    EXPECT_NE(find(QStringLiteral("invitedUsersEmpty")), nullptr);
    EXPECT_EQ(find(QStringLiteral("pageLoading")), nullptr);
    EXPECT_TRUE(loading(page));
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return rows() == 10; }));
    EXPECT_EQ(find(QStringLiteral("invitedUsersEmpty")), nullptr);
}

TEST_F(InvitedUsersPageTest, AFailedFirstLoadSaysWhyInsteadOfTheEmptyView)
{
    double_.addFault("GET", kInvited, Fault::withStatus(503, QStringLiteral("down for maintenance")));
    InvitedUsersPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pageFailure")) != nullptr; }));
    EXPECT_EQ(find<FailureView>(QStringLiteral("pageFailure"))->text(), "down for maintenance");
    EXPECT_TRUE(toasts().isEmpty()) << "said once, on the page";
    EXPECT_FALSE(loading(page));
    // The failed load left no page held, so the next attempt begins at page 1 again.
    EXPECT_EQ(nextPage(), 1);
    EXPECT_EQ(find(QStringLiteral("invitedUsersEmpty")), nullptr);
    // A single request shows that the page does not retry by itself.
    EXPECT_EQ(double_.requestsTo(kInvited).size(), 1u);
}

TEST_F(InvitedUsersPageTest, NoInvitedUsersShowTheEmptyView)
{
    const QString rival = ServiceState::rivalEmail();
    // The token is stored first because initAuth() signs in with the stored one. Both come before
    // open(), so the page asks as this other account.
    storeToken(double_.state().issueToken(rival));
    QCoro::waitFor(root_->notifier(authProvider)->initAuth());
    InvitedUsersPage* page = open();
    // The request is checked as well, because before it is sent nothing is loading and the list is
    // empty in any case.
    ASSERT_TRUE(waitUntil([&] { return !loading(page) && !double_.requestsTo(kInvited).empty(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->list()->hasMore());
    // Zero and not -1: the list and its model exist and hold no rows.
    EXPECT_EQ(rows(), 0);
    auto* empty = find(QStringLiteral("invitedUsersEmpty"));
    ASSERT_NE(empty, nullptr);
}

} // namespace
} // namespace veldrun
