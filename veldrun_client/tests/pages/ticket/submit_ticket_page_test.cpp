// Filing a ticket against the double: checks on submit only, the texts as
// typed, the busy second after a success, and refusals shown with the form
// kept.
#include "testing/service_double/src/fault.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/pages/ticket/submit_ticket_page.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/tests/pages/ticket/ticket_page_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using namespace std::chrono_literals;
using service_double::Fault;

// Every test starts with the tickets list open and the form pushed on top of it, so closing or
// popping the form lands on the list. Widgets are looked up by object name at each use rather than
// kept, and a null result is itself a finding: it is how a test sees that no error message is
// shown. Time in the page moves only when a test advances the clock, while requests are counted
// and faulted through the service double.
class SubmitTicketPageTest : public testing::TicketPageFixture {
protected:
    void SetUp() override
    {
        TicketPageFixture::SetUp();
        // A fatal ASSERT in the base SetUp returns from that function only, so it has to be
        // checked here before the pages are opened.
        ASSERT_FALSE(HasFatalFailure());
        // Opening the list accounts for the first kMyTickets request, which is why tests wait for
        // request number 2 to see the reload after a submit.
        list = openList();
        ASSERT_NE(list, nullptr);
        page = qobject_cast<SubmitTicketPage*>(push(QStringLiteral("/submit-ticket")));
        ASSERT_NE(page, nullptr);
    }

    [[nodiscard]] QPushButton* submitButton() const { return find<QPushButton>(QStringLiteral("submitTicket")); }
    // The label's object name is the field's name plus "Error", for example "ticketTitleError".
    // Null means that the field has no message at the moment.
    [[nodiscard]] QLabel* error(const QString& field) const { return find<QLabel>(field + QStringLiteral("Error")); }
    // Returns void because the ASSERT macros need it. A failure in here ends fill alone, not the
    // test that called it.
    void fill(const QString& title, const QString& description)
    {
        ASSERT_TRUE(type(QStringLiteral("ticketTitle"), title));
        ASSERT_TRUE(type(QStringLiteral("ticketDescription"), description));
    }
    // With exceptions turned off, a body that is not JSON parses to a discarded value, and no
    // request at all gives a null one. Calling value() with a key throws on both, so callers wait
    // for the request before they read the body.
    [[nodiscard]] nlohmann::json lastBody() const
    {
        const auto request = double_.lastRequestTo(kCreate);
        return request ? nlohmann::json::parse(request->body.toStdString(), nullptr, false) : nlohmann::json();
    }

    TicketsListPage* list = nullptr;
    SubmitTicketPage* page = nullptr;
};

TEST_F(SubmitTicketPageTest, EmptyFieldsShowBothMessagesAndSendNothing)
{
    EXPECT_EQ(error(QStringLiteral("ticketTitle")), nullptr);
    ASSERT_TRUE(click(submitButton()));
    ASSERT_NE(error(QStringLiteral("ticketTitle")), nullptr);
    ASSERT_NE(error(QStringLiteral("ticketDescription")), nullptr);
    EXPECT_EQ(error(QStringLiteral("ticketTitle"))->text(), S::current().enterTitle());
    EXPECT_EQ(error(QStringLiteral("ticketDescription"))->text(), S::current().enterDescription());
    // Waiting first gives a ticket sent by mistake the chance to be counted, so that the 0 below
    // means something.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(kCreate), 0);
    EXPECT_TRUE(submitButton()->isEnabled());

    // Once filled, the messages go with the next submit.
    ASSERT_TRUE(type(QStringLiteral("ticketTitle"), QStringLiteral("T")));
    ASSERT_TRUE(click(submitButton()));
    EXPECT_EQ(error(QStringLiteral("ticketTitle")), nullptr);
    // One empty field is enough to hold the whole ticket back: the title passes now, yet nothing
    // is sent.
    EXPECT_NE(error(QStringLiteral("ticketDescription")), nullptr);
    EXPECT_EQ(requestCount(kCreate), 0);
}

// A field's message stays while the field is filled in and goes with the
// next submit; neither showing nor clearing a message moves Submit, in a
// narrow window and in a wide one, in both languages.
TEST_F(SubmitTicketPageTest, MessagesStayUntilTheNextSubmitAndSubmitStaysUnderThePointer)
{
    // The service refuses each ticket, so the form stays.
    double_.addFault("POST", kCreate, Fault::withStatus(503, QStringLiteral("busy")), -1);
    // Measured in the app window's coordinates, so a shift of any parent shows up as well as a
    // move inside the form. The size is compared too.
    const auto submitPlace = [&] { return QRect(submitButton()->mapTo(app.get(), QPoint()), submitButton()->size()); };
    // Six rounds run on the same form, three sizes in two languages, so each round has to leave
    // the form open and ready for the next.
    for (const QSize size : {QSize(393, 852), QSize(1200, 852), QSize(320, 640)}) {
        for (const char* language : {"en", "zh"}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(language).toStdString());
            // waitFor runs the event loop until the switch has finished, so the layout is measured
            // with the new language's texts.
            QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QString::fromLatin1(language))));
            app->resize(size);
            ASSERT_TRUE(waitUntil([&] { return app->size() == size; }, 5000));
            // A refused ticket keeps its texts, so from the second round on the fields still hold
            // "T" and "D". They must be empty for the next submit to raise both messages.
            find<QLineEdit>(QStringLiteral("ticketTitle"))->clear();
            find<QPlainTextEdit>(QStringLiteral("ticketDescription"))->clear();
            settleLayout(currentPage());
            // The reference is taken with no message showing: none has appeared before the first
            // round, and the last submit of each round clears them.
            const QRect before = submitPlace();
            ASSERT_TRUE(click(submitButton()));
            ASSERT_NE(error(QStringLiteral("ticketTitle")), nullptr);
            ASSERT_NE(error(QStringLiteral("ticketDescription")), nullptr);
            settleLayout(currentPage());
            EXPECT_EQ(submitPlace(), before);

            ASSERT_TRUE(type(QStringLiteral("ticketTitle"), QStringLiteral("T")));
            ASSERT_TRUE(type(QStringLiteral("ticketDescription"), QStringLiteral("D")));
            EXPECT_NE(error(QStringLiteral("ticketTitle")), nullptr);
            EXPECT_NE(error(QStringLiteral("ticketDescription")), nullptr);

            // Requests add up over the rounds, so the wait is for one more than before: request 1
            // in the first round, request 2 in the second.
            const int sent = requestCount(kCreate);
            ASSERT_TRUE(click(submitButton()));
            // Checked before any wait, so the messages must go on the click itself and not when
            // the reply comes.
            EXPECT_EQ(error(QStringLiteral("ticketTitle")), nullptr);
            EXPECT_EQ(error(QStringLiteral("ticketDescription")), nullptr);
            ASSERT_TRUE(waitForRequest(kCreate, sent + 1));
            ASSERT_TRUE(waitUntil([&] { return !page->isSubmitting(); }));
            settleLayout(currentPage());
            EXPECT_EQ(submitPlace(), before);
        }
    }
    // The last round leaves the language at zh, so it is put back for whatever runs next.
    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("en"))));
}

// A success: the list below reloads, then the button stays busy for a
// second, then "success" is said and the form closes.
TEST_F(SubmitTicketPageTest, SuccessIsSaidASecondAfterTheListReloadedThenTheFormCloses)
{
    auto* kind = find<QComboBox>(QStringLiteral("ticketType"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->currentText(), S::current().suggestion());
    // The item data is the value that goes out as the category, while the visible text is
    // translated. TheChosenTypeIsSent relies on this order, as it picks index 2 for "payment".
    const QStringList order{kind->itemData(0).toString(), kind->itemData(1).toString(), kind->itemData(2).toString(),
                            kind->itemData(3).toString()};
    EXPECT_EQ(order, (QStringList{"suggestion", "bug", "payment", "other"}));

    // Set after the list's first load, so it is the reload following the ticket that gets held.
    // That separates the end of the POST from the start of the pause.
    double_.addFault("GET", kMyTickets, Fault::held());
    // The trailing space is deliberate: the request must carry it, although the reloaded row at
    // the end reads without it.
    fill(QStringLiteral("Export my trades "), QStringLiteral("A CSV of every trade,"));
    find<QPlainTextEdit>(QStringLiteral("ticketDescription"))->appendPlainText(QStringLiteral("please."));
    ASSERT_TRUE(click(submitButton()));
    EXPECT_FALSE(submitButton()->isEnabled());
    ASSERT_TRUE(waitForRequest(kCreate));
    const nlohmann::json body = lastBody();
    EXPECT_EQ(body.value("category", ""), "suggestion");
    EXPECT_EQ(body.value("title", ""), "Export my trades ");
    EXPECT_EQ(body.value("content", ""), "A CSV of every trade,\nplease.");

    // Filed, the list reloading: the pause has not started.
    ASSERT_TRUE(waitForRequest(kMyTickets, 2));
    // Twice the length of the pause. Had it started with the reply to the POST, "success" would be
    // out by now.
    clock->advance(2s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    ASSERT_EQ(currentPage(), page);
    EXPECT_FALSE(submitButton()->isEnabled());

    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return rowCount(list) == 3; }));
    // Lets the page act on the finished reload and start its pause before the clock moves; time
    // advanced earlier would not count towards it.
    QCoreApplication::processEvents();
    // 999 ms and then 1 ms pin the pause to exactly one second: nothing is said at 999, and the
    // toast is there at 1000.
    clock->advance(999ms);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    ASSERT_EQ(currentPage(), page);
    EXPECT_FALSE(submitButton()->isEnabled());
    ASSERT_TRUE(click(submitButton())); // a second tap does nothing
    EXPECT_EQ(requestCount(kCreate), 1);

    clock->advance(1ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts(), QStringList{S::current().success()});
    ASSERT_TRUE(waitUntil([&] { return currentPage() == list; }));
    EXPECT_EQ(cell(list, 0, TicketTitleRole).toString(), "Export my trades");
}

// "success" comes at the end of the pause whatever page is on top then,
// also when the form has gone; only a form still on top closes, one under
// another page is ready again.
TEST_F(SubmitTicketPageTest, SuccessIsSaidWhateverPageIsOnTopAndOnlyAShownFormCloses)
{
    enum class Then { leave, cover };
    for (const Then then : {Then::leave, Then::cover}) {
        SCOPED_TRACE(then == Then::leave ? "left" : "covered");
        // The first round pops the form, so the second needs a new one. The old pointer is only
        // compared here, never followed.
        if (currentPage() != page) {
            page = qobject_cast<SubmitTicketPage*>(push(QStringLiteral("/submit-ticket")));
            ASSERT_NE(page, nullptr);
        }
        // Toasts and requests pile up over both rounds, so each round checks against the counts it
        // started with.
        const auto shown = toasts().count(S::current().success());
        const int created = requestCount(kCreate);
        const int listed = requestCount(kMyTickets);
        fill(QStringLiteral("Slow chart"), QStringLiteral("The chart takes long to open."));
        ASSERT_TRUE(click(submitButton()));
        ASSERT_TRUE(waitForRequest(kCreate, created + 1));
        ASSERT_TRUE(waitForRequest(kMyTickets, listed + 1));
        // Each filed ticket adds one row: 3 rows in the first round, where created is 0, and 4 in
        // the second, where it is 1.
        ASSERT_TRUE(waitUntil([&] { return rowCount(list) == 3 + created; }));
        QCoreApplication::processEvents();
        // Within the busy second the user goes back, or opens another page.
        QWidget* top = nullptr;
        if (then == Then::leave) {
            router().pop();
            top = list;
        } else {
            top = push(QStringLiteral("/about"));
            ASSERT_NE(top, nullptr);
        }
        QCoreApplication::processEvents();
        // Leaving or covering the form must not bring the message forward.
        EXPECT_EQ(toasts().count(S::current().success()), shown);
        clock->advance(1s);
        QCoreApplication::processEvents();
        // The end of the pause must not pop a page that is not the form.
        EXPECT_EQ(currentPage(), top);
        EXPECT_EQ(toasts().count(S::current().success()), shown + 1);
        if (then == Then::cover) {
            // The form is still there under the other page, ready again.
            router().pop();
            QCoreApplication::processEvents();
            EXPECT_EQ(currentPage(), page);
            EXPECT_TRUE(submitButton()->isEnabled());
        }
    }
}

// A form left before the reply still has its ticket told, a second after
// the list has reloaded.
TEST_F(SubmitTicketPageTest, AFormLeftBeforeTheReplyStillSaysSuccessAfterThePause)
{
    // Holding the reply makes sure that the form is gone before the service answers.
    double_.addFault("POST", kCreate, Fault::held());
    fill(QStringLiteral("Left early"), QStringLiteral("Gone before the reply."));
    ASSERT_TRUE(click(submitButton()));
    ASSERT_TRUE(waitForRequest(kCreate));
    router().pop();
    ASSERT_TRUE(waitUntil([&] { return currentPage() == list; }));
    ASSERT_TRUE(double_.releaseHeld());
    // The list is reloaded although the form that filed the ticket has been popped.
    ASSERT_TRUE(waitForRequest(kMyTickets, 2));
    ASSERT_TRUE(waitUntil([&] { return rowCount(list) == 3; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    clock->advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts(), QStringList{S::current().success()});
    EXPECT_EQ(currentPage(), list);
}

TEST_F(SubmitTicketPageTest, TheChosenTypeIsSent)
{
    auto* kind = find<QComboBox>(QStringLiteral("ticketType"));
    ASSERT_NE(kind, nullptr);
    kind->setCurrentIndex(2);
    fill(QStringLiteral("Charged twice"), QStringLiteral("Two payments for one month."));
    ASSERT_TRUE(click(submitButton()));
    ASSERT_TRUE(waitForRequest(kCreate));
    EXPECT_EQ(lastBody().value("category", ""), "payment");
}

TEST_F(SubmitTicketPageTest, ATitleOfSpacesIsSentAsTypedAndTheRefusalShownWithTheFormKept)
{
    fill(QStringLiteral("   "), QStringLiteral("Something"));
    ASSERT_TRUE(click(submitButton()));
    // Three spaces do not count as empty, so the form raises no message and leaves the refusal to
    // the service.
    EXPECT_EQ(error(QStringLiteral("ticketTitle")), nullptr);
    ASSERT_TRUE(waitForRequest(kCreate));
    EXPECT_EQ(lastBody().value("title", ""), "   ");
    // The button being enabled again marks the end of the request, so the toast is read after the
    // reply was handled.
    ASSERT_TRUE(waitUntil([&] { return submitButton()->isEnabled(); }));
    EXPECT_EQ(lastToast(), "Title must be 1 to 100 characters");
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("ticketTitle"))->text(), "   ");
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("ticketDescription"))->toPlainText(), "Something");
    EXPECT_EQ(currentPage(), page);
    EXPECT_EQ(submitButton()->text(), S::current().submitFeedback());
}

// A title pasted with a line break or a tab shows them as spaces and goes
// out as it shows; the description keeps its lines.
TEST_F(SubmitTicketPageTest, APastedTitleGoesOutOnOneLineAsItShows)
{
    // The clipboard is shared with the rest of the desktop, so its text is put back right after
    // the paste, before a check can end the test.
    const QString saved = QGuiApplication::clipboard()->text();
    auto* title = find<QLineEdit>(QStringLiteral("ticketTitle"));
    ASSERT_NE(title, nullptr);
    title->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("Charged\r\ntwice\tin May"));
    // Pasting by key takes the user's route into the field, which setText would bypass. The "\r\n"
    // pair has to become one space, not two.
    QTest::keySequence(title, QKeySequence(QKeySequence::Paste));
    QGuiApplication::clipboard()->setText(saved);
    EXPECT_EQ(title->text().toStdString(), "Charged twice in May");
    ASSERT_TRUE(type(QStringLiteral("ticketDescription"), QStringLiteral("First line")));
    auto* description = find<QPlainTextEdit>(QStringLiteral("ticketDescription"));
    description->appendPlainText(QStringLiteral("Second line"));
    ASSERT_TRUE(click(submitButton()));
    ASSERT_TRUE(waitForRequest(kCreate));
    EXPECT_EQ(lastBody().value("title", ""), "Charged twice in May");
    EXPECT_EQ(lastBody().value("content", ""), "First line\nSecond line");
}

// Enter in the title submits, as the button does; in the description it
// starts a new line, and on the drop-down it does nothing.
TEST_F(SubmitTicketPageTest, EnterInTheTitleSubmitsAndNowhereElse)
{
    // With both fields filled, a stray Enter could not be stopped by the empty-field check and
    // would show up as a submit.
    fill(QStringLiteral("Charged twice"), QStringLiteral("Two payments"));
    for (const char* name : {"ticketDescription", "ticketType"}) {
        SCOPED_TRACE(name);
        find(QString::fromLatin1(name))->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Return);
        EXPECT_FALSE(page->isSubmitting());
        EXPECT_EQ(error(QStringLiteral("ticketTitle")), nullptr);
    }
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("ticketDescription"))->toPlainText(), "Two payments\n");
    EXPECT_EQ(requestCount(kCreate), 0);

    find(QStringLiteral("ticketTitle"))->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(page->isSubmitting());
    ASSERT_TRUE(waitForRequest(kCreate));
    EXPECT_EQ(lastBody().value("title", ""), "Charged twice");
    // The line break that Enter added in the loop above is part of the text and is sent untrimmed.
    EXPECT_EQ(lastBody().value("content", ""), "Two payments\n");
}

// Repeats the set-up in a window wide enough for the form to reach its maximum width.
class SubmitTicketWideTest : public SubmitTicketPageTest {
protected:
    QSize windowSize() const override { return {1200, 852}; }
};

TEST_F(SubmitTicketWideTest, AWideWindowCentresTheFormAtMost700Wide)
{
    auto* form = find(QStringLiteral("ticketForm"));
    ASSERT_NE(form, nullptr);
    // The limit applies to the form's parent, so that is what gets measured, not the form itself.
    EXPECT_EQ(form->parentWidget()->width(), SubmitTicketPage::kMaxContentWidth) << "700 logical pixels";
    const QPoint centre = form->mapTo(page, form->rect().center());
    // Both centres are in the page's coordinates. On a page 1200 wide the middle is 600, so 580 to
    // 620 passes.
    EXPECT_NEAR(centre.x(), page->width() / 2, 20);
    EXPECT_EQ(find<PageAppBar>(QStringLiteral("appBar"))->look(), PageAppBar::Look::transparent);
}

// Counterpart of the wide test: at the fixture's default window size the same bar takes its
// primary look instead of the transparent one.
TEST_F(SubmitTicketPageTest, ANarrowWindowHasAPrimaryAppBar)
{
    auto* bar = find<PageAppBar>(QStringLiteral("appBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->look(), PageAppBar::Look::primary);
    EXPECT_EQ(find<QLabel>(QStringLiteral("appBarTitle"))->text(), S::current().submitTicket());
}

} // namespace
} // namespace veldrun
