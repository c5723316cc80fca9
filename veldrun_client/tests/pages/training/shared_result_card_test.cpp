// The result card from a result record: the headline and colour by the sign
// of the return rate, the rate's text, the rows, and the QR code only with
// a link.
#include "veldrun_client/src/chart/shared_result_card.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/widget/qr_code_view.h"
#include "veldrun_client/tests/support/page_fixture.h"
#include "veldrun_client/tests/support/qr_decoder.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>

namespace veldrun {
namespace {

using CardJson = nlohmann::ordered_json;

// Cards are built directly from a JSON record and read back by object name, without going through
// a page. The unique_ptr a test holds is what deletes the card, so it must outlive any pointer
// taken from it.
class SharedResultCardTest : public testing::SignedOutPageFixture {
protected:
    std::unique_ptr<SharedResultCard> card(const CardJson& result, const QString& link = {})
    {
        // The size is fixed because the name row's room depends on it, and events are processed so
        // that layout has run before a test reads texts.
        auto made = std::make_unique<SharedResultCard>(context(), JsonObject(result), link, nullptr);
        made->resize(320, 460);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }
    static QString text(const SharedResultCard& card, const char* name)
    {
        // A label that isn't there gives a marker text instead of a null access, so the comparison
        // fails with a readable message.
        const auto* label = card.findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->text() : QStringLiteral("<missing>");
    }
    static QColor color(const SharedResultCard& card, const char* name)
    {
        const auto* label = card.findChild<QLabel*>(QString::fromLatin1(name));
        // The colour is looked up under the label's own foreground role. A missing label gives an
        // invalid colour, which equals neither expected one.
        return label != nullptr ? label->palette().color(label->foregroundRole()) : QColor();
    }
};

TEST_F(SharedResultCardTest, HeadlineColourAndRateFollowTheSignOfTheRate)
{
    const S& s = S::current();
    struct Case {
        CardJson result;
        QString rate;
        bool win;
    };
    // Zero counts as a win, and a missing or unreadable rate is taken as zero. The text drops a
    // trailing zero but keeps one decimal: "12.50" becomes "+12.5%", "0.00" becomes "+0.0%" and
    // "-3.25" stays whole.
    const Case cases[] = {
        {{{"r", "0.00"}, {"a", "100000.00"}, {"c", 0}, {"s", "Alpha"}}, "+0.0%", true},
        {{{"r", "-3.25"}, {"a", "96750.00"}, {"c", 1}, {"s", "Alpha"}}, "-3.25%", false},
        {{{"r", "12.50"}, {"a", "112500.00"}, {"c", 2}, {"s", "Alpha"}}, "+12.5%", true},
        {{{"a", "100000.00"}, {"c", 0}, {"s", "Alpha"}}, "+0.0%", true},
        {{{"r", "not a number"}}, "+0.0%", true},
    };
    for (const Case& c : cases) {
        const auto shown = card(c.result);
        const QColor expected = c.win ? SharedResultCard::kWinColor : SharedResultCard::kLossColor;
        EXPECT_EQ(text(*shown, "resultRate"), c.rate) << c.result.dump();
        EXPECT_EQ(color(*shown, "resultRate"), expected) << c.result.dump();
        EXPECT_EQ(text(*shown, "resultHeadline"), c.win ? s.trainingVictory() : s.summaryAndFightAgain());
        EXPECT_EQ(color(*shown, "resultHeadline"), expected);
    }
}

TEST_F(SharedResultCardTest, RowsShowTheRecordAndMissingKeysAsNull)
{
    const auto full = card({{"r", "5.00"}, {"a", "105000.00"}, {"c", 3}, {"s", "Beta Holdings"}});
    EXPECT_EQ(text(*full, "resultAssets"), "105000.00");
    EXPECT_EQ(text(*full, "resultTradeCount"), "3 " + S::current().times());
    EXPECT_EQ(text(*full, "resultStock"), "Beta Holdings");

    const auto empty = card(CardJson::object());
    EXPECT_EQ(text(*empty, "resultAssets"), "null");
    EXPECT_EQ(text(*empty, "resultStock"), "null");

    // A long name is cut at the row's end.
    const QString longName = QString(60, QLatin1Char('W'));
    // Sixty wide letters don't fit a card 320 wide. The label's text itself is shortened and ends
    // in an ellipsis, so text() differs from the name.
    const auto cut = card({{"s", longName.toStdString()}});
    EXPECT_NE(text(*cut, "resultStock"), longName);
    EXPECT_TRUE(text(*cut, "resultStock").endsWith(QChar(0x2026)));
}

TEST_F(SharedResultCardTest, QrCodeOnlyWithALink)
{
    const QString link = QStringLiteral("http://127.0.0.1:1/#/share-result?d=eyJyIjoiMC4wMCJ9");
    const auto with = card({{"r", "0.00"}}, link);
    ASSERT_NE(with->qrCode(), nullptr);
    EXPECT_EQ(with->qrCode()->level(), QrCodeView::Level::L);
    // Decoding the drawn image checks that the whole link can be read back, not just that a code
    // is there.
    EXPECT_EQ(testing::decodeQrCode(with->qrCode()->toImage(400)), std::optional<QString>(link));
    // The temporary card lives until the end of this statement, so its code can still be asked for
    // here.
    EXPECT_EQ(card({{"r", "0.00"}})->qrCode(), nullptr);
}

} // namespace
} // namespace veldrun
