// Every built-in indicator record written as JSON, compared byte for byte
// with the texts in indicator_records_golden.txt: the defaults of each
// record and one instance that sets every field away from its default.

#include "lumo_kline/src/indicators/boll_indicator.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/indicators/ema_indicator.h"
#include "lumo_kline/src/indicators/kdj_indicator.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/indicators/ma_volume_indicator.h"
#include "lumo_kline/src/indicators/macd_indicator.h"
#include "lumo_kline/src/indicators/rsi_indicator.h"
#include "lumo_kline/src/indicators/sar_indicator.h"
#include "lumo_kline/src/indicators/time_indicator.h"
#include "lumo_kline/src/indicators/vol_ma_indicator.h"
#include "lumo_kline/src/indicators/volume_indicator.h"
#include "lumo_kline/tests/support/test_kline_host.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::TestKlineHost;
using testing::TestKlineTheme;

// Checks the JSON text of indicator records against a stored table, in both directions.
// goldenRecords() builds rows that pair a factory with the fromJson of the same class, and
// readGoldenRecords() loads the expected texts into a map under the same names. One test writes
// each made record and compares the text; the other parses each stored text and writes it again.
// The name joins the two sides, so a new row needs a line in the text file or both tests fail. The
// path comes from the QT_TESTCASE_SOURCEDIR macro, so the working directory does not matter.
std::filesystem::path goldenRecordsPath()
{
    return std::filesystem::path(QT_TESTCASE_SOURCEDIR) / "tests" / "indicators" / "indicator_records_golden.txt";
}

// "name<TAB>text" lines.
std::map<std::string, std::string> readGoldenRecords()
{
    std::map<std::string, std::string> out;
    // A file that cannot be opened raises no error here: the loop does not run, the map stays
    // empty, and the tests fail at their name lookups instead.
    std::ifstream in(goldenRecordsPath());
    std::string line;
    while (std::getline(in, line)) {
        // The first tab splits the line, so later tabs would stay in the text. Lines without a
        // tab, such as blank ones, are skipped.
        const auto tab = line.find('\t');
        if (tab != std::string::npos) {
            // emplace keeps the first entry, so a second line with the same name has no effect.
            out.emplace(line.substr(0, tab), line.substr(tab + 1));
        }
    }
    return out;
}

// One row of the comparison. make builds a new record at each call, and both functions return the
// base pointer so that rows of different classes fit into one vector.
struct GoldenRecord {
    std::string name;
    std::function<std::shared_ptr<Indicator>()> make;
    std::function<std::shared_ptr<Indicator>(const Json&)> read;
};

// The explicit return type converts the pointer returned by R::fromJson to the base class, which
// gives the readers one common signature.
template <class R>
std::function<std::shared_ptr<Indicator>(const Json&)> goldenReader()
{
    return [](const Json& j) -> std::shared_ptr<Indicator> { return R::fromJson(j); };
}

// Height and padding set after construction, so the written layout is the
// current one, not the constructed one.
template <class R>
std::shared_ptr<R> relaid(std::shared_ptr<R> record)
{
    // The object is changed in place and the same pointer is returned. Four different edge values
    // make swapped edges visible in the text, and 123.5 shows that the fraction survives.
    record->updateLayout({ .height = 123.5, .padding = EdgeInsets{ 1, 2, 3, 4 } });
    return record;
}

// Makes one parameter per count, in the given order, for parameter types that have count and
// tips.label. The counts { 7, 30 } give two entries labelled P7 and P30; their other fields keep
// the defaults.
template <class Param>
std::vector<Param> goldenPeriods(std::initializer_list<int> counts)
{
    std::vector<Param> out;
    for (int count : counts) {
        Param p;
        p.count = count;
        p.tips.label = QStringLiteral("P%1").arg(count).toStdString();
        out.push_back(p);
    }
    return out;
}

// Default rows start from empty Fields, while custom rows take the fields the host generates for
// the theme and overwrite some of them. The lambdas capture host and theme by value, so the rows
// stay usable after this function returns.
std::vector<GoldenRecord> goldenRecords()
{
    // Dark theme at scale 2: colours and lengths away from the defaults.
    const TestKlineTheme theme(true, 2, 0.5);
    const auto host = std::make_shared<TestKlineHost>(std::make_shared<TestKlineTheme>(theme));

    // Used by volume.custom and again as a child of maVol.custom. Each call makes a separate
    // record, so laying out one does not touch the other.
    const auto customVolume = [host, theme] {
        // auto takes a copy of the fields, so the edits below stay local and do not reach the
        // record the host made.
        auto f = host->genSubVolumeIndicator(theme)->fields();
        f.name = QStringLiteral("V");
        f.paintMode = PaintMode::combine;
        f.zIndex = 7;
        f.tickCount = 5;
        f.precision = 4;
        return relaid(std::make_shared<VolumeIndicator>(f));
    };
    // The precision of 1 and zIndex of 3 differ from the 4 and 7 of customVolume, so mixed-up
    // children would show in the maVol.custom text.
    const auto customVolMa = [host, theme] {
        auto f = host->genSubVolMaIndicator(theme)->fields();
        f.name = QStringLiteral("VM");
        f.zIndex = 3;
        f.calcParams = goldenPeriods<MaParam>({ 7, 30 });
        f.precision = 1;
        return relaid(std::make_shared<VolMaIndicator>(f));
    };

    return {
        { "candle.default", [] { return std::make_shared<CandleIndicator>(CandleIndicator::Fields{}); },
            goldenReader<CandleIndicator>() },
        { "candle.custom",
            [host, theme] {
                auto f = host->genCandleIndicator(theme)->fields();
                // A key made from free text instead of an IndicatorType, to cover the other form a
                // key can take.
                f.key = IndicatorKey(std::string("myCandle"));
                f.zIndex = 4;
                f.useCandleColorAsLatestBg = false;
                f.showCountDown = false;
                // These fields go through copyWith instead of Fields, so the stored text also pins
                // what copyWith carries over.
                const auto record = std::make_shared<CandleIndicator>(f)->copyWith({
                    .candleStyle = CandleStyle::hollow,
                    .isTimeSharing = true,
                    .preClose = Unsettable<BagNum>(std::optional<BagNum>(BagNum::fromDecimal(Decimal::parse("12.345")))),
                });
                return relaid(record);
            },
            goldenReader<CandleIndicator>() },
        { "volume.default", [] { return std::make_shared<VolumeIndicator>(VolumeIndicator::Fields{}); },
            goldenReader<VolumeIndicator>() },
        { "volume.custom", customVolume, goldenReader<VolumeIndicator>() },
        { "ma.default", [] { return std::make_shared<MAIndicator>(MAIndicator::Fields{}); },
            goldenReader<MAIndicator>() },
        { "ma.custom",
            [host, theme] {
                auto f = host->genMaIndicator(theme)->fields();
                f.name = QStringLiteral("M");
                f.zIndex = 2;
                f.allCalcParams = goldenPeriods<MaParam>({ 3, 5, 8, 13 });
                // copyWith narrows the active periods to 3 and 13 while allCalcParams keeps four,
                // so the two lists cannot be swapped unnoticed. It runs before relaid(), which
                // puts the new layout on the final copy.
                return relaid(std::make_shared<MAIndicator>(f)->copyWith(goldenPeriods<MaParam>({ 3, 13 })));
            },
            goldenReader<MAIndicator>() },
        { "ema.default", [] { return std::make_shared<EMAIndicator>(EMAIndicator::Fields{}); },
            goldenReader<EMAIndicator>() },
        { "ema.custom",
            [host, theme] {
                auto f = host->genEmaIndicator(theme)->fields();
                f.name = QStringLiteral("E");
                // A negative value, so the sign is covered in writing and reading.
                f.zIndex = -3;
                f.allCalcParams = goldenPeriods<MaParam>({ 12, 26 });
                return relaid(std::make_shared<EMAIndicator>(f)->copyWith(goldenPeriods<MaParam>({ 26 })));
            },
            goldenReader<EMAIndicator>() },
        { "boll.default", [] { return std::make_shared<BOLLIndicator>(BOLLIndicator::Fields{}); },
            goldenReader<BOLLIndicator>() },
        { "boll.custom",
            [host, theme] {
                auto f = host->genSubBollIndicator(theme)->fields();
                f.name = QStringLiteral("B");
                f.zIndex = 1;
                f.isFillBetweenUpAndDn = false;
                // fromRgba takes the alpha from the top byte: 0x80 is alpha, then 0x12 red, 0x34
                // green and 0x56 blue.
                f.fillColor = QColor::fromRgba(0x80123456);
                f.tickCount = 6;
                return relaid(std::make_shared<BOLLIndicator>(f)->copyWith(BOLLParam{ 26, 3 }));
            },
            goldenReader<BOLLIndicator>() },
        { "sar.default", [] { return std::make_shared<SARIndicator>(SARIndicator::Fields{}); },
            goldenReader<SARIndicator>() },
        { "sar.custom",
            [host, theme] {
                auto f = host->genSubSarIndicator(theme)->fields();
                f.name = QStringLiteral("S");
                f.zIndex = 9;
                // Three different numbers, so exchanged parameters would change the text.
                f.calcParam = SARParam{ 0.01, 0.03, 0.25 };
                f.radius = 2.5;
                f.useCandleColor = false;
                f.tickCount = 2;
                return relaid(std::make_shared<SARIndicator>(f));
            },
            goldenReader<SARIndicator>() },
        { "macd.default", [] { return std::make_shared<MACDIndicator>(MACDIndicator::Fields{}); },
            goldenReader<MACDIndicator>() },
        { "macd.custom",
            [host, theme] {
                auto f = host->genMacdIndicator(theme)->fields();
                f.name = QStringLiteral("MD");
                f.zIndex = 5;
                f.tickCount = 4;
                f.precision = 3;
                return relaid(std::make_shared<MACDIndicator>(f)->copyWith(MACDParam{ 6, 13, 5 }));
            },
            goldenReader<MACDIndicator>() },
        { "kdj.default", [] { return std::make_shared<KDJIndicator>(KDJIndicator::Fields{}); },
            goldenReader<KDJIndicator>() },
        { "kdj.custom",
            [host, theme] {
                auto f = host->genKdjIndicator(theme)->fields();
                f.name = QStringLiteral("K");
                f.zIndex = 6;
                f.tickCount = 1;
                // Zero is a real precision here and must not be treated as unset.
                f.precision = 0;
                return relaid(std::make_shared<KDJIndicator>(f)->copyWith(KDJParam{ 14, 4, 2 }));
            },
            goldenReader<KDJIndicator>() },
        { "rsi.default", [] { return std::make_shared<RSIIndicator>(RSIIndicator::Fields{}); },
            goldenReader<RSIIndicator>() },
        { "rsi.custom",
            [host, theme] {
                auto f = host->genSubRsiIndicator(theme)->fields();
                f.name = QStringLiteral("R");
                f.zIndex = 8;
                f.tickCount = 7;
                f.precision = 5;
                return relaid(std::make_shared<RSIIndicator>(f)->copyWith(goldenPeriods<RsiParam>({ 9, 21 })));
            },
            goldenReader<RSIIndicator>() },
        { "volMa.default", [] { return std::make_shared<VolMaIndicator>(VolMaIndicator::Fields{}); },
            goldenReader<VolMaIndicator>() },
        { "volMa.custom", customVolMa, goldenReader<VolMaIndicator>() },
        { "time.default", [] { return std::make_shared<TimeIndicator>(TimeIndicator::Fields{}); },
            goldenReader<TimeIndicator>() },
        { "time.custom",
            [host, theme] {
                auto f = host->genTimeIndicator(theme)->fields();
                f.key = IndicatorKey(std::string("myTime"));
                f.name = QStringLiteral("T");
                f.zIndex = -5;
                f.position = DrawPosition::bottom;
                return relaid(std::make_shared<TimeIndicator>(f));
            },
            goldenReader<TimeIndicator>() },
        { "maVol.default",
            [] {
                // The children have to be given even for the defaults, because the constructor
                // throws std::invalid_argument when they are absent.
                return std::make_shared<MAVolumeIndicator>(MAVolumeIndicator::Fields{
                    .volumeIndicator = std::make_shared<VolumeIndicator>(VolumeIndicator::Fields{}),
                    .volMaIndicator = std::make_shared<VolMaIndicator>(VolMaIndicator::Fields{}),
                });
            },
            goldenReader<MAVolumeIndicator>() },
        { "maVol.custom",
            [host, theme, customVolume, customVolMa] {
                auto f = host->genMavolIndicator(theme)->fields();
                f.name = QStringLiteral("MV");
                // Flipped instead of assigned, so the value differs from the host's whichever that
                // is.
                f.drawBelowTipsArea = !f.drawBelowTipsArea;
                f.volumeIndicator = customVolume();
                f.volMaIndicator = customVolMa();
                return relaid(std::make_shared<MAVolumeIndicator>(f));
            },
            goldenReader<MAVolumeIndicator>() },
    };
}

// The comparison is on text, so key order and number formatting count as well as values. EXPECT
// lets the loop go on after a mismatch, so one run reports each differing record.
TEST(IndicatorRecordGoldenTest, EveryRecordWritesTheRecordedText)
{
    const auto golden = readGoldenRecords();
    std::string actualLines;
    bool allEqual = true;
    for (const auto& record : goldenRecords()) {
        const std::string text = record.make()->toJson().dump();
        // Added before the comparison and in the format of the golden file, so the output holds
        // matching records too.
        actualLines += record.name + "\t" + text + "\n";
        const auto it = golden.find(record.name);
        // A name without a stored line counts as a mismatch; the end check must come first, since
        // the iterator is dereferenced after it.
        const bool equal = it != golden.end() && text == it->second;
        EXPECT_TRUE(equal) << record.name << "\n  written:  " << text
                           << "\n  recorded: " << (it == golden.end() ? std::string("(none)") : it->second);
        allEqual = allEqual && equal;
    }
    if (!allEqual) {
        // The temporary stream closes at the end of the statement, which flushes the text. A file
        // left by an earlier failing run is overwritten.
        std::ofstream(std::filesystem::temp_directory_path() / "indicator_records_golden.actual.txt") << actualLines;
    }
}

// Starts from the stored text and not from make(), so reading is tested on the recorded form
// itself.
TEST(IndicatorRecordGoldenTest, EveryRecordedTextReadsBackToItself)
{
    // The one change of a first read: unset decoration styles become solid.
    const auto afterFirstRead = [](std::string text) {
        const std::string unset = "\"decorationStyle\":null";
        // The search resumes where the replacement was put. The new text does not contain the
        // searched one, so the loop ends.
        for (auto at = text.find(unset); at != std::string::npos; at = text.find(unset, at)) {
            text.replace(at, unset.size(), "\"decorationStyle\":\"solid\"");
        }
        return text;
    };
    const auto golden = readGoldenRecords();
    for (const auto& record : goldenRecords()) {
        const auto it = golden.find(record.name);
        // ASSERT stops the test here, because the next line dereferences the iterator.
        ASSERT_NE(it, golden.end()) << record.name;
        EXPECT_EQ(record.read(Json::parse(it->second))->toJson().dump(), afterFirstRead(it->second)) << record.name;
    }
}

} // namespace
} // namespace lumo_kline
