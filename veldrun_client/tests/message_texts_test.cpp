/*
 * Checks the English and Chinese texts against a catalogue index that lists, for each message, its
 * key, its parameter count and a way to call its getter. One test compares index and tables, the
 * next compares every getter with the table entry for its key, and a third pins literal texts. The
 * layers complement each other: comparing a getter with its table cannot notice a wrong text in
 * that table, which the literals can. The last test runs the slot replacement on its own, without
 * tables or a loaded language.
 */
#include "toolkit/src/locale.h"
#include "veldrun_client/generated/message_lookup.h"
#include "veldrun_client/generated/message_tables.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/tests/support/catalogue_fixture.h"
#include "veldrun_client/tests/support/catalogue_index.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace veldrun {
namespace {

using test_support::CatalogueFixture;
using test_support::catalogueIndex;
using toolkit::Locale;

// The slot numbers used in a text, in order of appearance.
std::multiset<int> slotNumbers(const QString& text)
{
    // A multiset keeps repeats, which the brace count below needs, and iterates in ascending
    // order: "{1}{0}{1}" gives 0, 1, 1.
    std::multiset<int> found;
    // Static, so the pattern is compiled once for the many texts checked. It matches digits only;
    // "{}" and "{x}" are not slots.
    static const QRegularExpression slot(QStringLiteral("\\{(\\d+)\\}"));
    for (auto it = slot.globalMatch(text); it.hasNext();) {
        found.insert(it.next().captured(1).toInt());
    }
    return found;
}

TEST(CatalogueTest, EveryKeyHasBothTextsWithMatchingPlaceholders)
{
    const auto& index = catalogueIndex();
    // A fixed total makes an added or lost message visible even when index and tables change
    // together. Adding a message means raising it, and also the count of 25 below if the message
    // takes parameters.
    EXPECT_EQ(index.size(), 575U);
    int parameterised = 0;
    std::set<std::string_view> keys;
    for (const auto& k : index) {
        // insert() reports false for a key already seen. Uniqueness also matters for the size
        // comparison at the end.
        EXPECT_TRUE(keys.insert(k.key).second) << "duplicate " << k.key;
        parameterised += k.parameterCount > 0 ? 1 : 0;
        for (const auto& table : {englishMessages(), chineseMessages()}) {
            const QString* text = table->find(k.key);
            // An assertion that stops the test, because the pointer is dereferenced right after
            // it.
            ASSERT_NE(text, nullptr) << k.key << " missing in " << table->localeName().toStdString();
            EXPECT_FALSE(text->trimmed().isEmpty()) << k.key;
            // Each parameter appears at least once, and no other slot does.
            std::set<int> expected;
            // Slots run from 0 to parameterCount - 1, so two parameters expect {0, 1} and a
            // message without parameters expects no slot.
            for (int i = 0; i < k.parameterCount; ++i) {
                expected.insert(i);
            }
            const auto used = slotNumbers(*text);
            // Turning the multiset into a set lets a translation repeat a slot, while a skipped or
            // extra number still fails.
            EXPECT_EQ(std::set<int>(used.begin(), used.end()), expected)
                << k.key << " in " << table->localeName().toStdString();
            // Here repeats do count: each numbered slot accounts for one opening brace, so any
            // surplus is a brace that formatting would leave in the visible text.
            EXPECT_EQ(text->count(u'{'), qsizetype(used.size())) << "stray brace in " << k.key;
        }
    }
    EXPECT_EQ(parameterised, 25);
    // The tables hold nothing beyond the catalogue.
    EXPECT_EQ(englishMessages()->entries().size(), index.size());
    EXPECT_EQ(chineseMessages()->entries().size(), index.size());
}

class GetterTest : public CatalogueFixture {};

// Every getter reads its own key: in each language its text is the table's
// text for that key with the arguments in place.
TEST_F(GetterTest, EveryGetterReadsItsOwnKey)
{
    // The second argument itself contains a slot. It is used by getters that take two arguments
    // from the caller.
    const QStringList sample{"41", "x{0}y"};
    for (const auto& [language, table] : {std::pair{"en", englishMessages()}, std::pair{"zh", chineseMessages()}}) {
        // The language has to be loaded before the inner loop, since the getters read the
        // registry's current table and not the one named in the loop.
        S::load(Locale(language));
        for (const auto& k : catalogueIndex()) {
            // Arguments that a getter fills in itself are left out of the call but put in front
            // for the table, so both sides format the same full list.
            const auto callerArgs =
                std::span<const QString>(sample).first(std::size_t(k.parameterCount - k.fixedArguments.size()));
            const QStringList tableArgs = k.fixedArguments + QStringList(callerArgs.begin(), callerArgs.end());
            EXPECT_EQ(k.read(S::current(), callerArgs), table->evaluate(k.key, tableArgs).value_or("<none>"))
                << language << " " << k.key;
        }
    }
}

// A getter call with its expected text in both languages. The std::function member accepts a
// pointer to a getter without parameters as well as a lambda that supplies arguments.
struct TextCase {
    const char* label;
    std::function<QString(const S&)> read;
    const char* en;
    const char* zh;
};

TEST_F(GetterTest, TextsThePagesBuildOn)
{
    // Spaces are part of the expected texts: " Register Now" starts with one and "Estimated
    // Amount: " ends with one, so trimming a table entry would fail here. Arguments go in
    // unchanged: "05" keeps its zero, an empty name leaves "Welcome back, ", and 0 or 3 days use
    // the same wording.
    const TextCase cases[] = {
        {"hundredMillion", &S::hundredMillion, "B", "亿"},
        {"tenThousand", &S::tenThousand, "W", "万"},
        {"registerNow", &S::registerNow, " Register Now", " 立即注册"},
        {"login", &S::login, "Login", "登 录"},
        {"register", &S::register_, "Register", "注 册"},
        {"estimatedAmount", &S::estimatedAmount, "Estimated Amount: ", "预估金额: "},
        {"noAccount", &S::noAccount, "No account?", "没有账号？"},
        {"tooltipTime", &S::tooltipTime, "time", "时间"},
        {"finish", &S::finish, "finish", "完成"},
        {"english", &S::english, "English", "English"},
        {"victory", &S::victory, "VICTORY", "VICTORY"},
        {"historicalPatternWinRate", &S::historicalPatternWinRate, "Historical pattern win rate****",
         "历史上这种形态胜率****"},
        {"confirmDissolveRoom", &S::confirmDissolveRoom,
         "Are you sure you want to dissolve the current room?\nThe bet amount will be refunded.",
         "确定要解散当前房间吗？\n支付的底注将原路退还。"},
        {"waitingHandle/pending", &S::pending, "Pending", "待处理"},
        {"limitUpChallenge", &S::limitUpChallenge, "Rapid Surge Challenge", "极速飙升"},
        {"limitUpCharge", &S::limitUpCharge, "Rapid Surge Challenge", "极速飙升挑战"},
        {"remainingDays(3)", [](const S& s) { return s.remainingDays(3); }, "Remaining 3 days", "剩余 3 日"},
        {"remainingDays(0)", [](const S& s) { return s.remainingDays(0); }, "Remaining 0 days", "剩余 0 日"},
        {"signalCount(12)", [](const S& s) { return s.signalCount(12); }, "Signal Count: 12", "信号数：12"},
        {"roomWillAutoDissolveIn(4, 05)", [](const S& s) { return s.roomWillAutoDissolveIn("4", "05"); },
         "Room will automatically dissolve in 4 minutes 05 seconds", "房间将于 4分05秒 后自动解散"},
        {"similarity(87.5)", [](const S& s) { return s.similarity("87.5"); }, "Similarity 87.5%", "相似度 87.5%"},
        {"version(1.0.0, 12)", [](const S& s) { return s.version("1.0.0", "12"); }, "Version 1.0.0 (12)",
         "版本 1.0.0 (12)"},
        {"welcomeBack(empty)", [](const S& s) { return s.welcomeBack(""); }, "Welcome back, ", "欢迎回来，"},
        {"backtestWinRate", [](const S& s) { return s.backtestWinRate("60%", "9"); },
         "Backtest Win Rate: 60%  ·  Signals: 9", "回测胜率: 60%  ·  信号数: 9"},
        {"inviteText", [](const S& s) { return s.inviteText("AB12CD", "L"); },
         "[PK Battle] I've created a private room, winner takes all! Room number: AB12CD. Click the link to "
         "join directly: : L",
         "【巅峰对决】我建好私人场了，赢家通吃！房间号：AB12CD。点击链接直接加入: L"},
        {"shareText", [](const S& s) { return s.shareText("C0DE", "L"); },
         "Let's train K-line together! My exclusive invite code: C0DE\n\nRegistration link: L",
         "来和我一起训练K线！我的专属邀请码: C0DE\n\n注册链接：L"},
        // An argument that looks like a slot is inserted as it is.
        {"argument with braces", [](const S& s) { return s.battleTarget("{1}", "{0}"); },
         "Battle Target: {1} | Start: {0}", "对战标的: {1} | 起点: {0}"},
    };
    for (const char* language : {"en", "zh"}) {
        S::load(Locale(language));
        for (const auto& c : cases) {
            const char* expected = QStringView(u"en") == QString::fromLatin1(language) ? c.en : c.zh;
            // The expected literals hold Chinese characters, so they are decoded as UTF-8.
            EXPECT_EQ(c.read(S::current()), QString::fromUtf8(expected)) << language << " " << c.label;
        }
        // Two line breaks in a row make the empty line between the code and the registration link;
        // the arguments "c" and "l" add none.
        EXPECT_EQ(S::current().shareText("c", "l").count(u'\n'), 2) << language;
        const QString copyright = S::current().copyright();
        EXPECT_TRUE(copyright.contains("Quorvane")) << language;
        EXPECT_EQ(copyright.count(u'\n'), 1) << language;
    }
}

TEST(FormatMessageTest, FillsSlotsAndKeepsOtherBraces)
{
    // With two arguments, slots 0 and 1 are valid. "{2}" is well formed but has no argument and
    // becomes empty, so "{2}|" gives "|". Braces that form no numbered slot, such as "{x}", "{}"
    // or the unclosed "{0", stay as text.
    const QStringList args{"a", "b"};
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{0}-{1}", "a-b"},
        {"{1}{0}{1}", "bab"},
        {"{2}|", "|"},
        {"{x} {", "{x} {"},
        {"{}{0", "{}{0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatMessage(QString::fromUtf8(c.text), args), QString::fromUtf8(c.expected)) << c.text;
    }
}

} // namespace
} // namespace veldrun
