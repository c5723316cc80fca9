// The one app bar in each of its styles, on a page pushed in the real
// window: the arrow and Esc go back once (Esc first closes a dialog or sheet
// over the page), an escape action replaces what Esc does, and the title sits where the style puts it without running under
// the arrow or the actions; a title it cuts shows whole in a tool tip when
// the mouse rests on it.
#include "veldrun_client/src/widget/page_app_bar.h"

#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace veldrun {
namespace {

using Style = PageAppBar::Style;
using Align = PageAppBar::TitleAlign;

// push() asks for this path and standInRoutes() answers it, so both have to use the same constant.
const QString kBarPage = QStringLiteral("/bar-under-test");

// Notes the tool tip event Qt sends for a mouse resting at `globalPos`.
class ToolTipAsked : public QObject {
public:
    // Installed on the application, the filter sees events for every widget, so it does not matter
    // which one lies under the mouse. It is removed with the object, before its address becomes
    // invalid.
    explicit ToolTipAsked(QPoint globalPos) : globalPos_(globalPos) { qApp->installEventFilter(this); }
    ~ToolTipAsked() override { qApp->removeEventFilter(this); }
    bool asked = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The position is compared so that a tip event for some other spot does not count. The
        // event is passed on, since the widget still has to show its tip.
        if (event->type() == QEvent::ToolTip && static_cast<QHelpEvent*>(event)->globalPos() == globalPos_) {
            asked = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPoint globalPos_;
};

// open() stores the style and the preparation and pushes the test route; the router then calls
// back into buildPage(), which reads both and fills in `bar_` and `field_`. Those two pointers
// belong to the page built last and must not be used after it has been popped.
class PageAppBarTest : public testing::PageFixture {
protected:
    void TearDown() override
    {
        // The tip and the language outlive a single page, so they are put back while the fixture
        // is still up; the base class tears down last.
        hideTip();
        QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("en"))));
        PageFixture::TearDown();
    }

    static void hideTip()
    {
        QToolTip::hideText();
        // Qt hides a tip after a short delay, so hideText() alone would leave it visible for a
        // moment.
        EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
    }

    // The tip shown once the mouse rests on the middle of `widget`: moved
    // there through the window, it waits for the tool tip event Qt sends to
    // whatever widget lies under it; empty when none shows. `shows`: a tip
    // is expected, and the headless platform's note as its window comes up.
    QString tipOver(const QWidget* widget, bool shows)
    {
        // With the old tip gone, a tip visible at the end can only come from this rest of the
        // mouse.
        hideTip();
        std::optional<testing::ExpectQtWarning> raised;
        if (shows) {
            // The warning is expected only where a tip will come up, and the optional keeps that
            // expectation alive until the function returns.
            raised.emplace(QStringLiteral("This plugin does not support raise()"));
        }
        QWidget* window = app.get();
        const QPoint at = widget->mapTo(window, widget->rect().center());
        // The filter has to be in place before the mouse moves, or the event could pass unnoticed.
        const ToolTipAsked asked(window->mapToGlobal(at));
        // From the field, so that the mouse comes onto the widget.
        QTest::mouseMove(window->windowHandle(), field_->mapTo(window, field_->rect().center()));
        QTest::mouseMove(window->windowHandle(), at);
        // The wait is for the event and not for the tip, so a widget without a tip gives an empty
        // string here instead of a timeout.
        EXPECT_TRUE(waitUntil([&] { return asked.asked; })) << "no tool tip event came";
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    std::vector<toolkit::Router::Route> standInRoutes() const override
    {
        // The lambda runs only when the page is pushed, so it picks up whatever open() has stored
        // by then.
        return {{kBarPage, [this](const toolkit::RouteMatch&) -> QWidget* { return buildPage(); }}};
    }

    // A page with the bar of `style` over a field; `prepare` runs on the bar.
    QWidget* open(const Style& style, std::function<void(PageAppBar&)> prepare = {})
    {
        // Both members have to be set before push(), because the page is built from them during
        // that call.
        style_ = style;
        prepare_ = std::move(prepare);
        QWidget* page = push(kBarPage);
        // A user works in the page: the field has the keyboard.
        EXPECT_TRUE(click(field_));
        return page;
    }

    [[nodiscard]] QRect inBar(const QWidget* widget) const
    {
        // Title, arrow and action may have different parents; in the bar's coordinates their boxes
        // can be compared directly.
        return QRect(widget->mapTo(bar_, QPoint(0, 0)), widget->size());
    }

public:
    // Mutable because buildPage() fills them in while being const, as the const route list
    // requires.
    mutable PageAppBar* bar_ = nullptr;
    mutable QLineEdit* field_ = nullptr;

private:
    QWidget* buildPage() const
    {
        auto* page = new QWidget;
        bar_ = new PageAppBar(context(), &S::trainingHistory, page, style_);
        if (prepare_) {
            // Preparation runs before the bar enters the page's layout, so a test sees the bar as
            // if the page had set it up.
            prepare_(*bar_);
        }
        field_ = new QLineEdit(page);
        field_->setObjectName(QStringLiteral("barTestField"));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar_);
        layout->addWidget(field_);
        layout->addStretch(1);
        return page;
    }

    Style style_ = PageAppBar::standard();
    std::function<void(PageAppBar&)> prepare_;
};

// One style with the object names its parts must carry; an empty bar name means that the bar is
// expected to have none.
struct NamedStyle {
    const char* name;
    Style style;
    const char* barName;
    const char* backName;
    const char* titleName;
};

// The order counts: the test of cut titles takes the first two entries by index.
std::vector<NamedStyle> namedStyles()
{
    return {
        {"standard", PageAppBar::standard(), "appBar", "appBarBack", "appBarTitle"},
        {"section", PageAppBar::section(), "trainingAppBar", "appBarBack", "appBarTitle"},
        {"account", PageAppBar::account(), "pageAppBar", "appBarBack", "appBarTitle"},
        {"arena", PageAppBar::arena(), "", "pkBackButton", "pkAppBarTitle"},
        {"chart", PageAppBar::chart(), "chartPageAppBar", "chartPageBack", "chartPageTitle"},
    };
}

TEST_F(PageAppBarTest, TheArrowAndEscGoBackOnceAndAnEscapeActionTakesEsc)
{
    enum class Input { arrow, escape };
    struct Case {
        const char* name;
        Input input;
        bool back;
        bool escapeAction;
        bool pops; // the page is gone after the input
        int actionRuns; // the escape action ran this often
    };
    // The arrow pops whether or not an escape action is set. Esc runs the escape action if there
    // is one, otherwise presses the arrow, and does nothing when the arrow is hidden.
    const Case cases[] = {
        {"the arrow pops", Input::arrow, true, false, true, 0},
        {"Esc presses the arrow", Input::escape, true, false, true, 0},
        {"without the arrow Esc does nothing", Input::escape, false, false, false, 0},
        {"an escape action takes Esc", Input::escape, true, true, false, 1},
        {"an escape action works without the arrow", Input::escape, false, true, false, 1},
        {"an escape action leaves the arrow alone", Input::arrow, true, true, true, 0},
    };
    // Six cases in each of five styles make thirty pages, each pushed fresh so that no bar carries
    // settings over from the case before.
    for (const NamedStyle& named : namedStyles()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(named.name) + ": " + c.name);
            int runs = 0;
            QWidget* page = open(named.style, [&](PageAppBar& bar) {
                // Set in both directions, so the outcome does not hang on what a style shows by
                // default.
                bar.setBackVisible(c.back);
                if (c.escapeAction) {
                    bar.setEscapeAction([&runs] { ++runs; });
                }
            });
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(bar_->objectName(), QString::fromLatin1(named.barName));
            EXPECT_EQ(bar_->backButton()->objectName(), QString::fromLatin1(named.backName));
            EXPECT_EQ(bar_->titleLabel()->objectName(), QString::fromLatin1(named.titleName));
            if (c.input == Input::arrow) {
                ASSERT_TRUE(click(bar_->backButton()));
            } else {
                pressKey(Qt::Key_Escape);
            }
            // A different current page means that this one was popped. Together with the run count
            // it shows that an input did one thing and not both.
            EXPECT_EQ(currentPage() != page, c.pops);
            EXPECT_EQ(runs, c.actionRuns);
            if (currentPage() == page) {
                // A page that survived its input is removed here, so that the next case starts
                // from the same stack.
                router().pop();
            }
        }
    }
}

TEST_F(PageAppBarTest, TheArrowRunsItsBackActionInsteadOfPopping)
{
    int runs = 0;
    // The back action takes the place of the pop for both inputs, since Esc works by pressing the
    // arrow: one run after Esc, two after the click, and the page stays.
    QWidget* page = open(PageAppBar::chart(), [&runs](PageAppBar& bar) { bar.setBackAction([&runs] { ++runs; }); });
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(runs, 1) << "Esc presses the arrow, which runs the page's action";
    ASSERT_TRUE(click(bar_->backButton()));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(currentPage(), page);
}

TEST_F(PageAppBarTest, EachStylePlacesItsTitleClearOfTheArrowAndTheActions)
{
    const QString longTitle = QStringLiteral("A strategy name from the service that is far too long for one bar");
    // Works in doubled coordinates to avoid halves, so the limit of 2 is one real pixel. In a bar
    // 400 wide, a box from 150 to 249 has its centre at 199; 2 * 199 + 1 is 399, which is 1 off
    // and passes.
    const auto centred = [this](const QRect& box) { return std::abs(box.center().x() * 2 + 1 - bar_->width()) <= 2; };
    struct Case {
        const char* name;
        Style style;
        bool back;
        bool action;
        bool longText;
        // Gets the drawn text, the arrow and the action as boxes in the bar's coordinates. The
        // action box is empty when the case adds none, so only cases with an action may look at
        // it.
        std::function<void(PageAppBarTest&, const QRect& title, const QRect& arrow, const QRect& actions)> check;
    };
    const Case cases[] = {
        {"standard: centred", PageAppBar::standard(), true, true, false,
         [&](auto&, const QRect& title, auto&, auto&) { EXPECT_TRUE(centred(title)); }},
        {"standard: a long title is elided, whole in its tip", PageAppBar::standard(), true, true, true,
         [&](auto& test, const QRect& title, const QRect& arrow, const QRect& actions) {
             EXPECT_TRUE(centred(title));
             EXPECT_GT(title.left(), arrow.right());
             EXPECT_LT(title.right(), actions.left());
             // The label holds the shortened text, while the tool tip keeps the whole.
             EXPECT_NE(test.bar_->titleLabel()->text(), longTitle);
             EXPECT_EQ(test.bar_->titleLabel()->toolTip(), longTitle);
         }},
        {"section: at the start, 8 px after the arrow", PageAppBar::section(), true, false, false,
         [](auto&, const QRect& title, const QRect& arrow, auto&) { EXPECT_EQ(title.left(), arrow.right() + 8); }},
        {"section: centred when there is room", PageAppBar::section(Align::centreIfRoom), true, true, false,
         [&](auto&, const QRect& title, auto&, auto&) { EXPECT_TRUE(centred(title)); }},
        {"section: a long title starts after the arrow and stops before the actions, elided, whole in its tip",
         PageAppBar::section(Align::centreIfRoom), true, true, true,
         [&](auto& test, const QRect& title, const QRect& arrow, const QRect& actions) {
             // QRect::right() is the last column inside the box: an arrow that ends at column 47
             // puts the title at column 55.
             EXPECT_EQ(title.left(), arrow.right() + 8);
             EXPECT_LE(title.right(), actions.left() - 8);
             const QLabel* name = test.bar_->titleLabel();
             EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
             // The shortened text must fit as well; an ellipsis on a text that is still too wide
             // would be clipped.
             EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->text()), name->width());
             EXPECT_EQ(name->toolTip(), longTitle);
         }},
        {"account: centred between equal sides", PageAppBar::account(), true, false, false,
         [&](auto& test, const QRect& title, auto&, auto&) {
             // Here the label's alignment is checked too, so the text is centred by the label and
             // not just by where its box happens to lie.
             EXPECT_TRUE(centred(title));
             EXPECT_TRUE(test.bar_->titleLabel()->alignment() & Qt::AlignHCenter);
         }},
        {"arena: at the start after the arrow", PageAppBar::arena(), true, true, false,
         [](auto&, const QRect& title, const QRect& arrow, const QRect& actions) {
             EXPECT_GT(title.left(), arrow.right());
             EXPECT_LT(title.right(), actions.left());
         }},
        {"chart: centred and clear of the arrow", PageAppBar::chart(), true, false, false,
         [&](auto&, const QRect& title, const QRect& arrow, auto&) {
             EXPECT_TRUE(centred(title));
             EXPECT_GT(title.left(), arrow.right());
         }},
        {"chart: a long name shrinks, whole, and never runs under the arrow", PageAppBar::chart(), true, false, true,
         [&](auto& test, const QRect& title, const QRect& arrow, auto&) {
             EXPECT_GT(title.left(), arrow.right());
             const QLabel* name = test.bar_->titleLabel();
             // The chart style keeps the full text and makes it fit through the font, so the width
             // is measured with the font the label has now.
             EXPECT_EQ(name->text(), longTitle);
             EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(longTitle), name->width());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* page = open(c.style, [&](PageAppBar& bar) {
            bar.setBackVisible(c.back);
            if (c.action) {
                bar.addAction(new AppButton(AppButton::Kind::icon, &S::refresh, nullptr), QStringLiteral("barAction"));
            }
            if (c.longText) {
                bar.setTitleLines(longTitle, QStringLiteral("600000"));
            }
        });
        ASSERT_NE(page, nullptr);
        QLabel* title = bar_->titleLabel();
        // The text as drawn: the label's box narrowed to its text where it aligns it.
        QRect box = inBar(title);
        // A label may be wider than its text, or too narrow for it, hence the smaller of the two
        // widths.
        const int drawn = std::min(box.width(), QFontMetrics(title->font()).horizontalAdvance(title->text()));
        if (title->alignment() & Qt::AlignHCenter) {
            // A label from 50 with a width of 300 and a text 100 wide gives a box from 150; with
            // the text at the start, the box would stay at 50 and only its width would shrink to
            // 100.
            box = QRect(box.left() + (box.width() - drawn) / 2, box.top(), drawn, box.height());
        } else {
            box.setWidth(drawn);
        }
        auto* action = bar_->findChild<QWidget*>(QStringLiteral("barAction"));
        // The action is looked up by the name it was added under, and a case without one passes an
        // empty box.
        c.check(*this, box, inBar(bar_->backButton()), action != nullptr ? inBar(action) : QRect());
        router().pop();
    }
}

TEST_F(PageAppBarTest, AChartTitleHasTwoLinesAndTheTitleFollowsTheLanguage)
{
    open(PageAppBar::chart(),
         [](PageAppBar& bar) { bar.setTitleLines(QStringLiteral("Sunwell"), QStringLiteral("000105")); });
    // The second line must exist before its text is read through the object name below.
    ASSERT_NE(bar_->subtitleLabel(), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("chartPageTitle"))->text(), "Sunwell");
    EXPECT_EQ(find<QLabel>(QStringLiteral("chartPageSubtitle"))->text(), "000105");
    EXPECT_TRUE(bar_->backButton()->isVisible()) << "a chart page always has its arrow";
    router().pop();

    for (const NamedStyle& named : namedStyles()) {
        SCOPED_TRACE(named.name);
        // Opened without preparation, the bar shows the catalogue title that buildPage() gave it.
        open(named.style);
        EXPECT_EQ(bar_->titleLabel()->text(), S::current().trainingHistory());
        router().pop();
    }
}

// A title the bar cuts with an ellipsis shows the whole of it in a tool tip
// when the mouse rests on it, a catalogue title and a name from the service
// alike; a title that fits shows none. The tip follows a resize and a
// language switch.
TEST_F(PageAppBarTest, ACutTitleShowsItsWholeTextAsItsTip)
{
    const QString name = QStringLiteral("Momentum Breakout with Volume Confirmation");
    // The whole text is a function and not a string because the catalogue title changes with the
    // language and has to be read after each switch.
    const struct {
        const char* what;
        std::function<void(PageAppBar&)> set;
        std::function<QString()> whole;
    } titles[] = {
        {"a catalogue title", [](PageAppBar& bar) { bar.setTitle(&S::confirmCloseTicket); },
         [] { return S::current().confirmCloseTicket(); }},
        {"a name from the service", [&](PageAppBar& bar) { bar.setTitleText(name); }, [&] { return name; }},
    };
    // The steps run one after another on the same page, so the bar must cut, restore and cut
    // again. From the second to the third step, width and language change together.
    const struct {
        int width;
        const char* language;
        bool cut;
    } steps[] = {{393, "en", true}, {1200, "en", false}, {393, "zh", true}, {1200, "zh", false}};
    // The families whose bar cuts its title.
    for (const NamedStyle& named : {namedStyles()[0], namedStyles()[1]}) {
        for (const auto& title : titles) {
            open(named.style, [&](PageAppBar& bar) {
                bar.setBackVisible(true);
                bar.addAction(new AppButton(AppButton::Kind::icon, &S::refresh, nullptr), QStringLiteral("barAction"));
                title.set(bar);
            });
            QLabel* label = bar_->titleLabel();
            for (const auto& step : steps) {
                SCOPED_TRACE(::testing::Message() << named.name << ", " << title.what << " at " << step.width << " in "
                                                  << step.language);
                // The switch is a coroutine and is waited for, so that the new text is in place
                // before the window is resized.
                QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QString::fromLatin1(step.language))));
                app->resize(step.width, 852);
                // Eliding depends on the final width of the label, so nothing is read until the
                // layout has settled.
                settleLayout(label);
                const QString whole = title.whole();
                EXPECT_EQ(label->text().endsWith(QChar(0x2026)), step.cut) << label->text().toStdString();
                // A title that fits must have its old tip cleared, not merely left unshown. Both
                // sides are turned into std::string so that a failure prints readable text.
                EXPECT_EQ(label->toolTip().toStdString(), (step.cut ? whole : QString()).toStdString())
                    << label->text().toStdString();
                // The tip property alone does not show that one appears, so the mouse is brought
                // over the title as well.
                EXPECT_EQ(tipOver(label, step.cut).toStdString(), (step.cut ? whole : QString()).toStdString())
                    << "the tip the mouse raises over " << label->text().toStdString();
            }
            router().pop();
        }
    }
}

TEST_F(PageAppBarTest, EscClosesWhatIsOverThePageBeforeThePageGoesBack)
{
    QWidget* page = open(PageAppBar::standard(), [](PageAppBar& bar) { bar.setBackVisible(true); });
    ASSERT_NE(page, nullptr);
    const auto question = [&] {
        return DialogCard::open(context(), new DialogCard(context(), DialogCard::alertFrame()), page,
                                {.tag = QStringLiteral("question")});
    };
    const auto sheet = [&] {
        return DialogCard::openSheet(context(), new DialogCard(context(), DialogCard::profileFrame(340)), page,
                                     QStringLiteral("sheet"));
    };
    // Wrapping both lambdas in std::function gives them one type, which the initializer list
    // needs.
    for (const auto& opener : {std::function(question), std::function(sheet)}) {
        // The guarded pointer turns null if the dialog is deleted while closing, so the check
        // below can accept either a dialog that is gone or one still on its way out.
        const QPointer<toolkit::OverlayDialog> shown = opener();
        ASSERT_FALSE(shown.isNull());
        // The overlay gets a turn of the event loop before Esc is pressed, and another one
        // afterwards to act on it.
        QCoreApplication::processEvents();
        pressKey(Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown.isNull() || shown->isClosing());
        // One Esc closes only the overlay; the page beneath it has to remain.
        EXPECT_EQ(currentPage(), page);
    }
    // Nothing over it: Esc goes back.
    ASSERT_TRUE(click(field_));
    // The same key on the same page now pops it, which shows that the overlays had been holding it
    // back.
    pressKey(Qt::Key_Escape);
    EXPECT_NE(currentPage(), page);
}

} // namespace
} // namespace veldrun
