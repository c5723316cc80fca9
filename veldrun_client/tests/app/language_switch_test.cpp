// A language switch with any page of the route table on the stack: every
// text the window shows afterwards is in the new language. A text counts as
// left behind when it is the old language's text of a catalogue key (a
// parameterised text with any arguments, or such a text inside a longer
// line) and the new language's text of that key differs.
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/message_tables.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/app_router.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/stock/stock_detail_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/tests/support/page_fixture.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace veldrun {
namespace {

using service_double::ServiceState;

// The old language's texts of the keys whose texts differ in the new one.
class LeftBehind {
public:
    LeftBehind(const MessageLookup& old, const MessageLookup& fresh)
    {
        static const QRegularExpression slot(QStringLiteral("\\{\\d+\\}"));
        for (const MessageLookup::Entry& entry : old.entries()) {
            const QString* other = fresh.find(entry.key);
            if (other == nullptr || *other == entry.text) {
                continue;
            }
            const QString key = QString::fromStdString(entry.key);
            fresh_.insert(key, *other);
            if (!entry.text.contains(slot)) {
                // One letter is as likely an avatar's initial; as a unit it
                // counts after a number ("100K").
                const QString text = entry.text.trimmed();
                if (text.size() > 1) {
                    texts_.push_back({key, text});
                } else if (text.size() == 1 && text.front().isLetter()) {
                    patterns_.push_back({key,
                                         QRegularExpression(QStringLiteral("^[+-]?[\\d.,]+") +
                                                            QRegularExpression::escape(text) + QStringLiteral("$"))});
                }
                continue;
            }
            // The fixed parts around the arguments, at least three letters.
            QString pattern;
            int fixedLetters = 0;
            qsizetype at = 0;
            for (auto it = slot.globalMatch(entry.text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                const QString fixed = entry.text.mid(at, match.capturedStart() - at);
                fixedLetters +=
                    static_cast<int>(std::count_if(fixed.begin(), fixed.end(), [](QChar c) { return c.isLetter(); }));
                pattern += QRegularExpression::escape(fixed) + QStringLiteral(".+?");
                at = match.capturedEnd();
            }
            const QString tail = entry.text.mid(at);
            fixedLetters +=
                static_cast<int>(std::count_if(tail.begin(), tail.end(), [](QChar c) { return c.isLetter(); }));
            pattern += QRegularExpression::escape(tail);
            if (fixedLetters >= 3) {
                patterns_.push_back({key,
                                     QRegularExpression(QRegularExpression::anchoredPattern(pattern.trimmed()),
                                                        QRegularExpression::DotMatchesEverythingOption)});
            }
        }
    }

    // The key whose old text `shown` is, or holds; none when it is none's.
    [[nodiscard]] std::optional<QString> keyOf(const QString& shown) const
    {
        const QString text = shown.trimmed();
        if (text.isEmpty()) {
            return std::nullopt;
        }
        for (const auto& [key, old] : texts_) {
            if (text == old) {
                return key;
            }
        }
        for (const auto& [key, pattern] : patterns_) {
            if (pattern.match(text).hasMatch()) {
                return key;
            }
        }
        // Inside a longer line, whole words only: old texts of two words or
        // more ("3 signals found"), or of one word next to a figure or to
        // Chinese ("3 times"), as names of stocks and strategies never are.
        for (const auto& [key, old] : texts_) {
            if (text.size() <= old.size() || fresh_.value(key).contains(old)) {
                continue;
            }
            const QString word = QRegularExpression::escape(old);
            if (old.contains(QLatin1Char(' ')) && old.size() >= 8) {
                if (QRegularExpression(QStringLiteral("(^|\\W)%1($|\\W)").arg(word)).match(text).hasMatch()) {
                    return key;
                }
            } else if (old.size() >= 3 && old.front().isLetter()) {
                static const QString beside = QStringLiteral("[\\d\\x{4e00}-\\x{9fff}] ?");
                const QRegularExpression nextTo(
                    QStringLiteral("(%1%2($|\\W))|((^|\\W)%2 ?[\\d\\x{4e00}-\\x{9fff}])").arg(beside, word));
                if (nextTo.match(text).hasMatch()) {
                    return key;
                }
            }
        }
        return std::nullopt;
    }

private:
    std::vector<std::pair<QString, QString>> texts_;
    // The new language's texts by key.
    QHash<QString, QString> fresh_;
    std::vector<std::pair<QString, QRegularExpression>> patterns_;
};

// Every text the window shows: what it paints, and the texts of its visible
// labels, buttons and inputs (those scrolled out of view too).
QStringList shownTexts(QWidget* window)
{
    QStringList texts = testing::paintedTexts(window);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        // What the pointer shows over it.
        texts << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << (Qt::mightBeRichText(label->text()) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                         : label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            texts << line->text() << line->placeholderText();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            texts << plain->placeholderText();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            texts << combo->currentText();
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                texts << tabs->tabText(i);
            }
        }
    }
    QStringList lines;
    for (const QString& text : texts) {
        lines << text.split(QLatin1Char('\n'));
    }
    return lines;
}

// What the visible item views' rows are named (a strategy's or a stock's
// name, the rows' display texts): a line of one that wraps is a piece of a
// name, never a text left behind, even when it reads as one ("Cross").
QStringList rowNames(QWidget* window)
{
    QStringList names;
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!view->isVisible() || model == nullptr) {
            continue;
        }
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            names << model->index(row, 0, view->rootIndex()).data(Qt::DisplayRole).toString();
        }
    }
    return names;
}

class LanguageSwitchTest : public testing::PageFixture {
protected:
    // Runs the page clock's timers for `ms` in steps; after each step the
    // requests started meanwhile end and their replies reach the pages.
    void settle(int ms)
    {
        const auto replyInFlight = [] {
            const auto replies = httpClient().findChildren<QNetworkReply*>();
            return std::any_of(replies.begin(), replies.end(), [](const QNetworkReply* r) { return !r->isFinished(); });
        };
        for (int waited = 0; waited < ms; waited += 50) {
            clock->advance(std::chrono::milliseconds(50));
            EXPECT_TRUE(allRepliesIn()) << "a request that does not end";
            EXPECT_TRUE(waitUntil([&] { return !replyInFlight(); })) << "a request that does not end";
        }
    }
    void switchTo(const char* language)
    {
        QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QString::fromLatin1(language))));
        // The change reaches the views on the next turns of the loop, and
        // what it asks for again comes back.
        ASSERT_TRUE(allRepliesIn());
    }
    // Clicks the widget of that name once it shows and lets the page settle.
    void press(const QString& name)
    {
        QWidget* widget = nullptr;
        waitUntil([&] { return (widget = find(name)) != nullptr; });
        if (widget != nullptr) {
            click(widget);
            settle(150);
        } else {
            ADD_FAILURE() << "nothing to press named " << name.toStdString();
        }
    }
    // Clicks tab `index` of the strip named `strip`.
    void pressTabIn(const QString& strip, int index)
    {
        TabStrip* tabs = nullptr;
        waitUntil([&] { return (tabs = find<TabStrip>(strip)) != nullptr; });
        if (tabs != nullptr) {
            clickTab(tabs, index);
            settle(150);
        } else {
            ADD_FAILURE() << "no tab strip named " << strip.toStdString();
        }
    }
    // What the window shows that is still English, as "text (key)".
    [[nodiscard]] QStringList englishLeft() const
    {
        static const LeftBehind english(*englishMessages(), *chineseMessages());
        QStringList found;
        const QStringList names = rowNames(app.get());
        const auto pieceOfName = [&names](const QString& text) {
            const QString piece = text.trimmed();
            return !piece.isEmpty() && std::any_of(names.begin(), names.end(), [&piece](const QString& name) {
                return name != piece && name.contains(piece);
            });
        };
        for (const QString& text : shownTexts(app.get())) {
            if (pieceOfName(text)) {
                continue;
            }
            if (const std::optional<QString> key = english.keyOf(text)) {
                const QString entry = QStringLiteral("\"%1\" (%2)").arg(text.trimmed(), *key);
                if (!found.contains(entry)) {
                    found << entry;
                }
            }
        }
        return found;
    }

    struct RouteCase {
        QString name;
        // Opens the page (in English) and brings it to what it shows.
        std::function<void()> open;
        // Further views of the page, each checked after the switch.
        std::vector<std::function<void()>> views = {};
    };

    // Opens each case in English, switches to Chinese with it on the stack
    // and reads the window, then every further view; the English texts
    // left, by case.
    QStringList run(const std::vector<RouteCase>& cases)
    {
        QStringList failures;
        for (const RouteCase& c : cases) {
            switchTo("en");
            go(QStringLiteral("/training-center"));
            c.open();
            settle(200);
            switchTo("zh");
            std::vector<std::function<void()>> views{[] {}};
            views.insert(views.end(), c.views.begin(), c.views.end());
            for (std::size_t i = 0; i < views.size(); ++i) {
                views[i]();
                settle(100);
                const QStringList left = englishLeft();
                if (!left.isEmpty()) {
                    failures
                        << QStringLiteral("%1 (view %2): %3").arg(c.name).arg(i).arg(left.join(QStringLiteral(", ")));
                }
            }
        }
        switchTo("en");
        return failures;
    }

    // Pushes `location` and waits for its page to show.
    std::function<void()> pushed(const QString& location, int settleMs = 400)
    {
        return [this, location, settleMs] {
            push(location);
            settle(settleMs);
        };
    }
    // Clicks tab `index` of the visible tab strip.
    void pressTab(int index)
    {
        waitUntil([&] { return find<TabStrip>(QStringLiteral("tabStrip")) != nullptr; });
        auto* strip = find<TabStrip>(QStringLiteral("tabStrip"));
        ASSERT_NE(strip, nullptr);
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(index).center());
        settle(300);
    }
    // The next `times` replies of `path` are an empty page.
    void emptyPages(const QString& path, int times = 1)
    {
        double_.addFault("GET", path,
                         service_double::Fault::rawBody(R"({"page": 1, "size": 10, "total": 0, "items": []})"), times);
    }
    // A training session of `type` on its page, as the entry routine opens it.
    void openTraining()
    {
        PageFixture::openTraining(TrainType::random);
        settle(300);
    }
    // The user's way (every tab opened, the switch made on the Profile tab,
    // each tab shown again), then every route of the table; the English
    // texts left, by case.
    QStringList runEveryRoute()
    {
        // Some made-up picture addresses of the double do not resolve; whether
        // a test before this one already tried them is no matter here.
        QLoggingCategory::setFilterRules(QStringLiteral("veldrun.networkimage.warning=false"));
        struct RestoreRules {
            ~RestoreRules() { QLoggingCategory::setFilterRules(QString()); }
        } restoreRules;
        const QString trader = ServiceState::traderEmail();
        double_.state().addInvitedUsers(trader, 4);
        double_.state().addTickets(trader, 2);
        double_.state().addFinishedSessions(trader, 3);
        QString sessionId;
        for (const auto& session : double_.state().sessionsOf(trader)) {
            if (session.status == QStringLiteral("finished")) {
                sessionId = session.id;
            }
        }
        const QString stock = AppLocations::stockDetail(QStringLiteral("600103.VX"));

        // The user's way first: every tab opened, the switch made on the
        // Profile tab, then each tab shown again.
        QStringList failures;
        for (int branch = 0; branch < router().branchCount(); ++branch) {
            router().goBranch(branch);
            settle(300);
        }
        go(QStringLiteral("/profile"));
        press(QStringLiteral("languageRow"));
        press(QStringLiteral("languageOption_zh"));
        EXPECT_TRUE(waitUntil([] { return S::current().login() == QStringLiteral("登 录"); }));
        for (int branch = 0; branch < router().branchCount(); ++branch) {
            router().goBranch(branch);
            settle(100);
            if (const QStringList left = englishLeft(); !left.isEmpty()) {
                failures << QStringLiteral("tab %1 after the Profile tab's switch: %2")
                                .arg(router().location(), left.join(QStringLiteral(", ")));
            }
        }

        const std::vector<RouteCase> signedIn{
            {"home", [] {}},
            {"training centre", [this] { go(QStringLiteral("/training-center")); }},
            {"pk lobby", [this] { go(QStringLiteral("/pk")); }},
            {"watchlist", [this] { go(QStringLiteral("/watchlist")); }},
            {"profile", [this] { go(QStringLiteral("/profile")); }},
            {"about", pushed(QStringLiteral("/about"))},
            {"share referral", pushed(QStringLiteral("/share_referral"))},
            {"invited users", pushed(QStringLiteral("/invited_users"))},
            {"training statistics", pushed(QStringLiteral("/training-statistics"))},
            {"training", [this] { openTraining(); }, {[this] { press(QStringLiteral("settingBarIndicators")); }}},
            {"training result",
             [this] {
                 openTraining();
                 press(QStringLiteral("chartPageBack"));
                 press(QStringLiteral("settleConfirmButton"));
                 settle(300);
             }},
            {"indicator setting",
             [this] {
                 openTraining();
                 press(QStringLiteral("settingBarIndicators"));
                 press(QStringLiteral("indicatorSetting_macd"));
             }},
            {"shared result",
             pushed(AppLocations::shareResult(
                 QStringLiteral("eyJyIjoiMTIuNTAiLCJhIjoiMTEyNTAwLjAwIiwiYyI6MywicyI6IkJyaWdodHdhdmUgTWVkaWEifQ==")))},
            {"broken shared result", pushed(QStringLiteral("/share-result"))},
            {"search", pushed(QStringLiteral("/search"))},
            {"target set-up", pushed(QStringLiteral("/target-train-config/custom")), {[this] {
                 press(QStringLiteral("stockTile"));
             }}},
            {"tickets", pushed(QStringLiteral("/tickets"))},
            {"ticket detail",
             [this] {
                 push(QStringLiteral("/tickets"));
                 settle(400);
                 waitUntil([&] {
                     QWidget* shown = find(QStringLiteral("ticketList"));
                     auto* rows = shown != nullptr ? shown->findChild<QListView*>() : nullptr;
                     return rows != nullptr && rows->model() != nullptr && rows->model()->rowCount() > 0;
                 });
                 auto* body = find(QStringLiteral("ticketList"));
                 ASSERT_NE(body, nullptr);
                 auto* list = body->findChild<QListView*>();
                 ASSERT_NE(list, nullptr);
                 ASSERT_GT(list->model()->rowCount(), 0);
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                   list->visualRect(list->model()->index(0, 0)).center());
                 settle(400);
             }},
            {"submit ticket",
             [this] {
                 push(QStringLiteral("/submit-ticket"));
                 press(QStringLiteral("submitTicket"));
             }},
            {"all strategies", pushed(QStringLiteral("/all-strategies"))},
            {"all signals", pushed(QStringLiteral("/all-signals")), {[this] { pressTab(1); }, [this] { pressTab(2); }}},
            {"no signals",
             [this] {
                 double_.addFault("GET", QStringLiteral("/api/v1/signals/recent"), service_double::Fault::rawBody("[]"));
                 push(QStringLiteral("/all-signals"));
                 settle(400);
             }},
            {"no invited users",
             [this] {
                 emptyPages(QStringLiteral("/api/v1/app/invited-users"));
                 push(QStringLiteral("/invited_users"));
                 settle(400);
             }},
            {"no tickets",
             [this] {
                 emptyPages(QStringLiteral("/api/v1/tickets/my-tickets"), 2);
                 push(QStringLiteral("/tickets"));
                 settle(400);
             }},
            {"no training history",
             [this] {
                 emptyPages(QStringLiteral("/api/v1/training/history"), 2);
                 push(QStringLiteral("/training-history"));
                 settle(400);
             }},
            {"strategy detail",
             pushed(AppLocations::strategyDetail(QStringLiteral("st-breakout"), QStringLiteral("Volume Breakout")))},
            {"pk leaderboard", pushed(QStringLiteral("/pk-leaderboard"))},
            {"pk history", pushed(QStringLiteral("/pk-history"))},
            {"training history", pushed(QStringLiteral("/training-history"))},
            {"training review", pushed(AppLocations::trainingReview(sessionId), 600), {[this] {
                 press(QStringLiteral("viewRecords"));
             }}},
            {"stock detail",
             pushed(stock, 900),
             {[this] { pressTabIn(QStringLiteral("stockTabs"), StockDetailPage::similarTab); },
              [this] { pressTabIn(QStringLiteral("similarSubTabs"), 0); },
              [this] { pressTabIn(QStringLiteral("stockTabs"), StockDetailPage::radarTab); },
              [this] { pressTabIn(QStringLiteral("stockTabs"), StockDetailPage::aiTab); }}},
            {"pk waiting room",
             [this] {
                 go(QStringLiteral("/pk"));
                 press(QStringLiteral("pkRoomButton"));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkWaitingRoomPage")) != nullptr; }));
             }},
            {"pk battle",
             [this] {
                 double_.state().setBotJoinDelay(0);
                 go(QStringLiteral("/pk"));
                 press(QStringLiteral("pkStartMatchButton"));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkBattleFrame")) != nullptr; }, 8000));
                 settle(300);
             }},
            {"pk result",
             [this] {
                 double_.state().setBotJoinDelay(0);
                 go(QStringLiteral("/pk"));
                 press(QStringLiteral("pkStartMatchButton"));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkBattleFrame")) != nullptr; }, 8000));
                 settle(300);
                 press(QStringLiteral("pkBackButton"));
                 press(QStringLiteral("pkCowardlyExitButton"));
                 ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkResultCards")) != nullptr; }));
             }},
            {"pk season preparing (last: PK stays off)",
             [this] {
                 double_.state().setPkEnabled(false);
                 go(QStringLiteral("/pk"));
                 settle(300);
                 waitUntil([&] { return find(QStringLiteral("pkSeasonPreparing")) != nullptr; });
                 ASSERT_NE(find(QStringLiteral("pkSeasonPreparing")), nullptr);
             }},
        };
        const std::vector<RouteCase> signedOut{
            {"sign-in", [this] { go(QStringLiteral("/login")); }},
            {"sign-up", [this] { go(QStringLiteral("/register")); }},
            {"password recovery", [this] { go(QStringLiteral("/forgot-password")); }},
            {"trial introduction", [this] { go(QStringLiteral("/trial-play")); }},
            {"guest trial",
             [this] {
                 go(QStringLiteral("/trial-play"));
                 press(QStringLiteral("trialStartButton"));
                 settle(300);
             },
             {[this] { press(QStringLiteral("trialUnderstandButton")); }}},
            {"visitor's training centre", [this] { go(QStringLiteral("/training-center")); }},
        };

        failures << run(signedIn);
        QCoro::waitFor(context().scope().notifier(authProvider)->signOut());
        failures << run(signedOut);
        return failures;
    }

};

TEST_F(LanguageSwitchTest, EveryRouteFollowsALanguageSwitch)
{
    const QStringList failures = runEveryRoute();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("\n")).toStdString();
}

// The same in a window wide enough for the wide layouts (the shell's rail,
// the profile's header, two-column pages).
class WideLanguageSwitchTest : public LanguageSwitchTest {
protected:
    QSize windowSize() const override { return {1280, 852}; }
};

TEST_F(WideLanguageSwitchTest, EveryRouteFollowsALanguageSwitchInTheWideShell)
{
    const QStringList failures = runEveryRoute();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("\n")).toStdString();
}

} // namespace
} // namespace veldrun
