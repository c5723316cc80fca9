// The one dialog card: each frame's width in narrow and wide windows, who
// paints the ground, a card opened over a page closing as its options say
// and with its page, a double-click on its opener or on what closes it, and
// a sheet along the window's bottom edge.
#include "veldrun_client/src/widget/dialog_card.h"

#include "veldrun_client/src/widget/alert_dialog.h"

#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace veldrun {
namespace {

class DialogCardTest : public testing::PageFixture {
protected:
    static inline const QString kPage = QStringLiteral("/dialog-card-page");

    std::vector<toolkit::Router::Route> standInRoutes() const override
    {
        return {{kPage, [](const toolkit::RouteMatch&) -> QWidget* { return new QLabel(QStringLiteral("page")); }}};
    }
    void TearDown() override
    {
        if (app != nullptr) {
            window()->resize(393, 852);
            QApplication::processEvents();
        }
        PageFixture::TearDown();
    }

    [[nodiscard]] QWidget* window() const { return context().overlay().window(); }
    // A card of `frame` with a line of text in it.
    DialogCard* card(DialogCard::Frame frame) const
    {
        auto* made = new DialogCard(context(), std::move(frame));
        made->body()->addWidget(new QLabel(QStringLiteral("Remove this stock?")));
        return made;
    }
};

TEST_F(DialogCardTest, WidthStaysInsideTheWindowWhereTheFrameSaysSo)
{
    QWidget* page = push(kPage);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* frame;
        std::function<DialogCard::Frame()> make;
        int windowWidth;
        std::function<int(const PageMetrics&)> width;
    };
    const Case cases[] = {
        // A short question is 280 px wide in any window but one narrower
        // than that and 40 px.
        {"alert", &DialogCard::alertFrame, 1200, [](const PageMetrics&) { return 280; }},
        {"alert", &DialogCard::alertFrame, 300, [](const PageMetrics&) { return 260; }},
        {"remove", &DialogCard::removeFrame, 393, [](const PageMetrics& m) { return m.ri(300); }},
        {"remove", &DialogCard::removeFrame, 300,
         [](const PageMetrics& m) { return std::min(m.ri(300), 300 - 2 * m.ri(24)); }},
        // The welcome reaches the window's edges up to 400 px.
        {"welcome", &DialogCard::welcomeFrame, 393, [](const PageMetrics&) { return 393; }},
        {"welcome", &DialogCard::welcomeFrame, 1200, [](const PageMetrics&) { return 400; }},
        // Fixed frames keep their design width.
        {"profile", [] { return DialogCard::profileFrame(340); }, 300, [](const PageMetrics& m) { return m.ri(340); }},
        {"choice", &DialogCard::choiceFrame, 300, [](const PageMetrics& m) { return m.ri(280); }},
    };
    for (const Case& c : cases) {
        window()->resize(c.windowWidth, 852);
        settleLayout(window());
        DialogCard* made = card(c.make());
        const QPointer<toolkit::OverlayDialog> shown = DialogCard::open(context(), made, page, {});
        ASSERT_FALSE(shown.isNull()) << c.frame;
        EXPECT_EQ(made->width(), c.width(context().metrics())) << c.frame << " in " << c.windowWidth;
        shown->close();
        settleLayout(window());
    }
    // A long question follows its text up to 560 px, in pixels whatever the
    // window's scale; opened in a wide window, it fits again when the window
    // narrows.
    const QString line = QStringLiteral("Exiting will be directly judged as a loss, and the bet will be deducted!");
    for (const int width : {120, 400, 2000}) {
        SCOPED_TRACE(width);
        window()->resize(1200, 852);
        settleLayout(window());
        DialogCard* made = card(DialogCard::alertFrame());
        auto* text = new QLabel(line.left(width / 20));
        text->setWordWrap(true);
        text->setFixedHeight(20); // unwrapped, as wide as its line
        made->body()->addWidget(text);
        const int lineWidth = QFontMetrics(text->font()).horizontalAdvance(text->text());
        const QPointer<toolkit::OverlayDialog> shown = DialogCard::open(context(), made, page, {});
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(made->width(), std::clamp(made->contentWidth(), 280, 560));
        EXPECT_GE(made->contentWidth(), lineWidth + 24 + 12);
        window()->resize(393, 852);
        settleLayout(made);
        EXPECT_EQ(made->width(), std::clamp(made->contentWidth(), 280, 393 - 40));
        shown->close();
        settleLayout(window());
    }
}

TEST_F(DialogCardTest, GroundIsPaintedByTheCardOrByTheWrapper)
{
    QWidget* page = push(kPage);
    ASSERT_NE(page, nullptr);

    // Wrapper frames sit in a DialogWrapper in the colour read from the page.
    DialogCard* alert = card(DialogCard::alertFrame());
    const QPointer<toolkit::OverlayDialog> alertShown = DialogCard::open(context(), alert, page, {});
    ASSERT_FALSE(alertShown.isNull());
    auto* wrapper = qobject_cast<DialogWrapper*>(alertShown->content());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->content(), alert);
    EXPECT_EQ(wrapper->background(), page->palette().color(QPalette::Base));
    alertShown->close();
    settleLayout(window());

    // Own frames paint a rounded card; a bottom sheet squares its lower corners.
    for (const bool sheet : {false, true}) {
        DialogCard* own = card(DialogCard::profileFrame(340));
        own->setBottomSheet(sheet);
        const QPointer<toolkit::OverlayDialog> shown = DialogCard::open(context(), own, page, {});
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown->content(), own);
        settleLayout(own);
        const QImage picture = own->grab().toImage();
        const QColor base = own->palette().color(QPalette::Base);
        const int w = picture.width() - 1;
        const int h = picture.height() - 1;
        EXPECT_EQ(picture.pixelColor(w / 2, h / 2), base);
        EXPECT_NE(picture.pixelColor(0, 0), base) << "top corner drawn square";
        EXPECT_EQ(picture.pixelColor(0, h) == base, sheet) << (sheet ? "sheet" : "card");
        shown->close();
        settleLayout(window());
    }
}

TEST_F(DialogCardTest, OpenedCardClosesAsToldAndWithItsPage)
{
    QWidget* page = push(kPage);
    ASSERT_NE(page, nullptr);

    // Neither a click beside it nor Esc closes a dialog that says so; Esc
    // closes one only a click may not close, and never reaches the page.
    const QPointer<toolkit::OverlayDialog> kept =
        DialogCard::open(context(), card(DialogCard::welcomeFrame()), page,
                         {.tag = QStringLiteral("kept"), .maskClickCloses = false, .backKeyCloses = false});
    ASSERT_FALSE(kept.isNull());
    ASSERT_TRUE(clickAt(window(), QPoint(4, 4)));
    pressKey(Qt::Key_Escape);
    settleLayout(window());
    ASSERT_FALSE(kept.isNull() || kept->isClosing());
    kept->close();
    settleLayout(window());
    const QPointer<toolkit::OverlayDialog> modal = DialogCard::open(
        context(), card(DialogCard::welcomeFrame()), page, {.tag = QStringLiteral("modal"), .maskClickCloses = false});
    ASSERT_TRUE(clickAt(window(), QPoint(4, 4)));
    settleLayout(window());
    ASSERT_FALSE(modal.isNull() || modal->isClosing());
    pressKey(Qt::Key_Escape);
    settleLayout(window());
    EXPECT_TRUE(modal.isNull() || modal->isClosing());
    EXPECT_EQ(currentPage(), page);

    // Esc closes a question; the page stays.
    const QPointer<toolkit::OverlayDialog> question =
        DialogCard::open(context(), card(DialogCard::alertFrame()), page, {.tag = QStringLiteral("question")});
    ASSERT_FALSE(question.isNull());
    pressKey(Qt::Key_Escape);
    settleLayout(window());
    EXPECT_TRUE(question.isNull() || question->isClosing());
    EXPECT_EQ(currentPage(), page);

    // Opened again under its tag: still one dialog.
    const int before = context().overlay().dialogCount();
    const QPointer<toolkit::OverlayDialog> first =
        DialogCard::open(context(), card(DialogCard::choiceFrame()), page, {.tag = QStringLiteral("choice")});
    const QPointer<toolkit::OverlayDialog> second =
        DialogCard::open(context(), card(DialogCard::choiceFrame()), page, {.tag = QStringLiteral("choice")});
    EXPECT_EQ(first, second);
    EXPECT_EQ(context().overlay().dialogCount(), before + 1);

    // The page goes: so does its dialog, card and all.
    const QPointer<QWidget> content(second->content());
    router().pop();
    settleLayout(window());
    EXPECT_TRUE(second.isNull() || second->isClosing());
    EXPECT_TRUE(content.isNull());
}

// A card with no field holds the keyboard itself, on its own ground or in
// the wrapper, as it opens and again once its page is uncovered: Enter bound
// on it acts, after a click on its text too.
TEST_F(DialogCardTest, ACardWithNoFieldHoldsTheKeyboardWhereItsEnterActs)
{
    QWidget* page = push(kPage);
    ASSERT_NE(page, nullptr);
    const struct {
        const char* name;
        std::function<DialogCard::Frame()> make;
    } frames[] = {{"own ground", [] { return DialogCard::profileFrame(300); }},
                  {"in the wrapper", &DialogCard::alertFrame}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        DialogCard* shown = card(f.make());
        auto* ok = new QPushButton(QStringLiteral("OK"), shown);
        shown->body()->addWidget(ok);
        pressOnEnter(shown, ok);
        QSignalSpy pressed(ok, &QPushButton::clicked);
        const QPointer<toolkit::OverlayDialog> dialog =
            DialogCard::open(context(), shown, page, {.tag = QStringLiteral("enter")});
        ASSERT_FALSE(dialog.isNull());
        settleLayout(window());
        EXPECT_EQ(QApplication::focusWidget(), shown);
        pressKey(Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 1);

        QWidget* cover = push(kPage);
        ASSERT_NE(cover, page);
        settleLayout(window());
        ASSERT_TRUE(dialog->isHidden());
        router().pop();
        settleLayout(window());
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), shown) << "once uncovered";
        ASSERT_TRUE(click(shown->findChild<QLabel*>()));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 2);
        dialog->close();
        settleLayout(window());
    }
}

// A card that refuses to close (a save running) keeps its dialog open on
// Esc, the back key and a click beside it; the code still closes it.
TEST_F(DialogCardTest, ACardThatRefusesToCloseRefusesEveryCloseOfTheUser)
{
    QWidget* page = push(kPage);
    ASSERT_NE(page, nullptr);
    DialogCard* busy = card(DialogCard::alertFrame());
    const QPointer<toolkit::OverlayDialog> dialog =
        DialogCard::open(context(), busy, page, {.tag = QStringLiteral("busy")});
    ASSERT_FALSE(dialog.isNull());
    busy->setRefusesClose(true);
    ASSERT_TRUE(clickAt(window(), QPoint(4, 4)));
    pressKey(Qt::Key_Escape);
    pressKey(Qt::Key_Back);
    settleLayout(window());
    ASSERT_FALSE(dialog.isNull() || dialog->isClosing());
    EXPECT_EQ(currentPage(), page);
    busy->setRefusesClose(false);
    pressKey(Qt::Key_Escape);
    settleLayout(window());
    EXPECT_TRUE(dialog.isNull() || dialog->isClosing());
}

// A double-click on a button that opens a dialog opens it and no more: the
// second press, begun before the dialog was there, lands on its mask or on
// an answer and does nothing, through either opener. A press of the user's
// own in the dialog acts, and a double-click begun in it is one.
TEST_F(DialogCardTest, ADoubleClickOnItsOpenerLeavesTheDialogOpen)
{
    QWidget* page = push(kPage);
    ASSERT_NE(page, nullptr);
    const auto doubleClick = [this](QWidget* widget, QPoint at) {
        QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window(), at));
    };
    auto* opener = new QPushButton(QStringLiteral("Open"), page);
    opener->setFixedSize(24, 24);
    opener->show();
    struct Row {
        const char* name;
        bool question;
        bool onAnswer;
    };
    for (const Row row : {Row{"question, on the mask", true, false}, Row{"question, on its answer", true, true},
                          Row{"card, on the mask", false, false}, Row{"card, on its answer", false, true}}) {
        SCOPED_TRACE(row.name);
        QPointer<toolkit::OverlayDialog> shown;
        QPointer<QAbstractButton> answer;
        int opened = 0;
        int answered = 0;
        const auto openDialog = [&] {
            ++opened;
            if (row.question) {
                auto* question = new AlertDialog(context(), &S::prompt, &S::confirmCloseTicket);
                answer = question->addButton(&S::confirm, QStringLiteral("answer"), std::nullopt,
                                             AlertDialog::Role::main);
                shown = AlertDialog::open(context(), question, page);
            } else {
                DialogCard* shownCard = card(DialogCard::alertFrame());
                answer = new QPushButton(QStringLiteral("Answer"), shownCard);
                shownCard->body()->addWidget(answer);
                shown = DialogCard::open(context(), shownCard, page, {.tag = QStringLiteral("opened")});
            }
            QObject::connect(answer, &QAbstractButton::clicked, page, [&answered] { ++answered; });
        };
        const QMetaObject::Connection opens = QObject::connect(opener, &QAbstractButton::clicked, page, openDialog);
        // The opener beside the card, or under its answer.
        opener->move(4, 4);
        if (row.onAnswer) {
            ASSERT_TRUE(click(opener));
            settleLayout(window());
            ASSERT_FALSE(answer.isNull());
            opener->move(page->mapFrom(window(), answer->mapTo(window(), answer->rect().center())) - QPoint(12, 12));
            shown->close();
            settleLayout(window());
        }
        opened = 0;
        doubleClick(opener, opener->rect().center());
        settleLayout(window());
        EXPECT_EQ(opened, 1);
        const bool open = shown && !shown->isClosing();
        EXPECT_TRUE(open);
        EXPECT_EQ(answered, 0);
        // The user's own press acts: on the answer, or beside the card.
        if (!open) {
        } else if (row.onAnswer) {
            ASSERT_TRUE(click(answer));
            EXPECT_EQ(answered, 1);
        } else {
            ASSERT_TRUE(clickAt(window(), QPoint(4, 4)));
            settleLayout(window());
            EXPECT_TRUE(shown.isNull() || shown->isClosing());
        }
        if (shown) {
            shown->close();
        }
        QObject::disconnect(opens);
        settleLayout(window());
    }

    // A double-click begun in the dialog is the dialog's: it picks a word.
    DialogCard* withField = card(DialogCard::alertFrame());
    auto* field = new QLineEdit(QStringLiteral("first second"), withField);
    withField->body()->addWidget(field);
    const QPointer<toolkit::OverlayDialog> typing =
        DialogCard::open(context(), withField, page, {.tag = QStringLiteral("typing")});
    settleLayout(window());
    doubleClick(field, QPoint(field->fontMetrics().horizontalAdvance(QStringLiteral("fi")) + 4, field->height() / 2));
    settleLayout(window());
    EXPECT_FALSE(field->selectedText().isEmpty());
    typing->close();
    settleLayout(window());
}

// A double-click on what closes a dialog (an answer, the mask) closes it
// and no more: the second press lands on the page where the dialog was and
// presses nothing there. The page's own click then acts.
TEST_F(DialogCardTest, ADoubleClickThatClosesADialogPressesNothingUnderIt)
{
    QWidget* page = push(kPage);
    ASSERT_NE(page, nullptr);
    auto* under = new QPushButton(QStringLiteral("Under"), page);
    under->setFixedSize(24, 24);
    under->show();
    int pressedUnder = 0;
    QObject::connect(under, &QAbstractButton::clicked, page, [&pressedUnder] { ++pressedUnder; });
    enum class Closer { questionAnswer, cardAnswer, mask };
    const std::pair<Closer, const char*> closers[] = {
        {Closer::questionAnswer, "a question's answer"}, {Closer::cardAnswer, "a card's answer"}, {Closer::mask, "the mask"}};
    for (const auto& [closer, name] : closers) {
        SCOPED_TRACE(name);
        QPointer<toolkit::OverlayDialog> shown;
        QAbstractButton* answer = nullptr;
        if (closer == Closer::questionAnswer) {
            auto* question = new AlertDialog(context(), &S::prompt, &S::confirmCloseTicket);
            answer = question->addButton(&S::confirm, QStringLiteral("answer"), std::nullopt, AlertDialog::Role::main);
            shown = AlertDialog::open(context(), question, page);
        } else {
            DialogCard* shownCard = card(DialogCard::alertFrame());
            answer = new QPushButton(QStringLiteral("Answer"), shownCard);
            shownCard->body()->addWidget(answer);
            shown = DialogCard::open(context(), shownCard, page, {.tag = QStringLiteral("closing")});
        }
        QObject::connect(answer, &QAbstractButton::clicked, page, [shown] { closeDialog(shown); });
        settleLayout(window());
        // What closes it, with the page's button under that point.
        const QPoint at =
            closer == Closer::mask ? QPoint(16, 16) : answer->mapTo(window(), answer->rect().center());
        under->move(page->mapFrom(window(), at) - QPoint(12, 12));
        pressedUnder = 0;
        QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, at);
        settleLayout(window());
        EXPECT_TRUE(shown.isNull() || shown->isClosing());
        EXPECT_EQ(pressedUnder, 0);
        ASSERT_TRUE(click(under));
        EXPECT_EQ(pressedUnder, 1);
    }
}

TEST_F(DialogCardTest, ASheetSitsOnTheWindowsBottomEdgeAndClosesLikeADialog)
{
    QWidget* page = push(kPage);
    ASSERT_NE(page, nullptr);
    const DialogCard::Frame wide{
        .width = 1e6, .widthAxis = DialogCard::Axis::px, .windowMargin = 0, .windowMarginAxis = DialogCard::Axis::px};
    enum class Close { beside, escape, pageGoes };
    for (const Close how : {Close::beside, Close::escape, Close::pageGoes}) {
        SCOPED_TRACE(static_cast<int>(how));
        if (currentPage() != page) {
            page = push(kPage);
        }
        DialogCard* sheet = card(wide);
        const QPointer<toolkit::OverlayDialog> shown =
            DialogCard::openSheet(context(), sheet, page, QStringLiteral("sheet"));
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(context().overlay().dialog(QStringLiteral("sheet")), shown.data());
        settleLayout(sheet);
        // Across the window along its bottom edge, its lower corners square.
        EXPECT_TRUE(sheet->frame().bottomSheet);
        const QRect area(sheet->mapTo(window(), QPoint(0, 0)), sheet->size());
        EXPECT_EQ(area.left(), 0);
        EXPECT_EQ(area.width(), window()->width());
        EXPECT_EQ(area.bottom(), window()->height() - 1);
        switch (how) {
        case Close::beside:
            ASSERT_TRUE(clickAt(window(), QPoint(4, 4)));
            break;
        case Close::escape:
            pressKey(Qt::Key_Escape);
            break;
        case Close::pageGoes:
            router().pop();
            break;
        }
        settleLayout(window());
        EXPECT_TRUE(shown.isNull() || shown->isClosing());
        EXPECT_EQ(currentPage() == page, how != Close::pageGoes);
    }
}

} // namespace
} // namespace veldrun
