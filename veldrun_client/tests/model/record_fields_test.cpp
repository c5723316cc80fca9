/*
 * Pins down the rules by which record fields are read, written, compared and printed, using
 * SampleRecord because it mixes required, defaulted and optional fields. Tests start from
 * minimal(), which has just the required keys, or from fullRecord(), which fills in every field,
 * and then change one part. A read either gives a record or throws RecordReadError with a kind and
 * a path; the table suite checks both for a single key, and the later tests cover round trips, key
 * order, deep equality and the text form.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "veldrun_client/tests/support/json_helpers.h"
#include "veldrun_client/tests/support/sample_record.h"

namespace veldrun {
namespace {

using test_support::Json;
using test_support::parse;
using test_support::readErrorKind;
using test_support::SampleRecord;
using Kind = RecordReadError::Kind;

// Holds just the three required keys, so whatever else a record read from it contains comes from a
// default or is unset.
Json minimal()
{
    return parse(R"({"text": "t", "flag": true, "numbers": [1, 2]})");
}

struct FieldCase {
    const char* key;
    const char* situation;  // "absent", "null" or a JSON value
    std::optional<Kind> error;
};

class FieldKinds : public ::testing::TestWithParam<FieldCase> {};

// Puts one key of an otherwise valid record into the given situation, so the outcome depends on
// that key alone.
TEST_P(FieldKinds, ReadsOrFailsWithTheRightKind)
{
    const FieldCase& c = GetParam();
    Json json = minimal();
    const std::string situation = c.situation;
    // A missing key and an explicit null are separate inputs and are set up separately, even where
    // the table expects the same result.
    if (situation == "absent") {
        json.erase(c.key);
    } else if (situation == "null") {
        json[c.key] = nullptr;
    } else {
        json[c.key] = parse(situation);
    }
    std::string path;
    EXPECT_EQ(readErrorKind([&] { SampleRecord::fromJson(json); }, &path), c.error)
        << c.key << " " << situation;
    if (c.error) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The path may go on past the key, as in numbers[1] for the key numbers.
        EXPECT_EQ(path.rfind(c.key, 0), 0u) << path;
    }
}

// The wrong JSON kind gives a type error, while the right kind with an unusable value gives a
// format error: 1e30 is a number but does not fit a 64-bit integer, and "2024/01/05" is text but
// not an accepted date. Null is fine for defaulted and optional fields, yet not for a list
// element. An empty stock object fails because the nested record has required keys of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldKinds,
    ::testing::Values(
        // required
        FieldCase{"text", "absent", Kind::type}, FieldCase{"text", "null", Kind::type},
        FieldCase{"text", "5", Kind::type}, FieldCase{"flag", "absent", Kind::type},
        FieldCase{"flag", "1", Kind::type}, FieldCase{"flag", R"("true")", Kind::type},
        FieldCase{"numbers", "absent", Kind::type}, FieldCase{"numbers", "{}", Kind::type},
        FieldCase{"numbers", R"([1, "2"])", Kind::type},
        FieldCase{"numbers", "[1, null]", Kind::type},
        FieldCase{"numbers", "[1e30]", Kind::format},
        // with a default
        FieldCase{"ratio", "absent", std::nullopt}, FieldCase{"ratio", "null", std::nullopt},
        FieldCase{"ratio", R"("1.5")", Kind::type}, FieldCase{"tags", "null", std::nullopt},
        FieldCase{"tags", R"(["a", 1])", Kind::type}, FieldCase{"extra", "[]", Kind::type},
        FieldCase{"by_code", "[]", Kind::type},
        FieldCase{"by_code", R"({"x": {"name": "n"}})", Kind::type},
        // optional
        FieldCase{"count", "absent", std::nullopt}, FieldCase{"count", "null", std::nullopt},
        FieldCase{"count", "true", Kind::type}, FieldCase{"at", "null", std::nullopt},
        FieldCase{"at", "20240105", Kind::type}, FieldCase{"at", R"("2024/01/05")", Kind::format},
        FieldCase{"stock", "[]", Kind::type}, FieldCase{"stock", "{}", Kind::type}));

TEST(RecordFields, DefaultsAndEmptyValues)
{
    const SampleRecord r = SampleRecord::fromJson(minimal());
    // No ratio was sent, so this is the default.
    EXPECT_EQ(r.ratio(), 1.5);
    EXPECT_FALSE(r.count().has_value());
    EXPECT_FALSE(r.at().has_value());
    EXPECT_TRUE(r.tags().empty());
    // An unset extra is an empty object and not null, so it can be written and compared like any
    // other.
    EXPECT_TRUE(r.extra().isObject());
    EXPECT_EQ(r.extra().dump(), "{}");
    EXPECT_TRUE(r.byCode().empty());
}

TEST(RecordFields, NumbersConvertBetweenKinds)
{
    Json json = minimal();
    json["ratio"] = 10;
    // Fractions are cut toward zero: 12.9 becomes 12 and -12.9 becomes -12, where rounding down
    // would give -13. The page number of PageModel follows another rule and turns a fraction into
    // 0.
    json["count"] = 12.9;
    json["numbers"] = parse("[-12.9, 3, 50.0]");
    const SampleRecord r = SampleRecord::fromJson(json);
    EXPECT_EQ(r.ratio(), 10.0);
    EXPECT_EQ(r.count(), 12);
    EXPECT_EQ(r.numbers(), (std::vector<std::int64_t>{-12, 3, 50}));
}

TEST(RecordFields, UndeclaredKeysAreIgnored)
{
    Json json = minimal();
    json["surplus"] = parse(R"({"deep": [1, 2]})");
    // The surplus key leaves no trace in the record, so new keys from the service do not disturb
    // equality.
    EXPECT_EQ(SampleRecord::fromJson(json), SampleRecord::fromJson(minimal()));
}

TEST(RecordFields, NotAnObjectIsATypeError)
{
    EXPECT_EQ(readErrorKind([] { SampleRecord::fromJson(parse("[]")); }), Kind::type);
    // A default-built Json is null, so a null document fails in the same way as a list.
    EXPECT_EQ(readErrorKind([] { SampleRecord::fromJson(Json()); }), Kind::type);
}

TEST(RecordFields, ErrorPathNamesNestedValues)
{
    Json json = minimal();
    // Member a is valid and b has a number for its code, so the path must name the map key as well
    // as the field.
    json["by_code"] = parse(R"({"a": {"name": "n", "code": "c", "symbol": "s"},
                                "b": {"name": "n", "code": 7, "symbol": "s"}})");
    try {
        SampleRecord::fromJson(json);
        FAIL() << "read succeeded";
    } catch (const RecordReadError& error) {
        EXPECT_EQ(error.kind(), Kind::type);
        EXPECT_EQ(error.path(), "by_code.b.code");
        EXPECT_STREQ(error.what(), "Type error at by_code.b.code: expected text, got an integer");
    }

    json = minimal();
    json["numbers"] = parse(R"([1, 2, "x"])");
    std::string path;
    // The returned kind is dropped here because this step is about the path.
    readErrorKind([&] { SampleRecord::fromJson(json); }, &path);
    EXPECT_EQ(path, "numbers[2]");
}

// The values are picked to expose losses: the time has an offset and a single microsecond, numbers
// are unsorted, and by_code lists z before a, so a reader or writer that sorted its members would
// be noticed.
SampleRecord fullRecord()
{
    return SampleRecord::fromJson(parse(R"({
        "text": "t", "ratio": 2.25, "count": 7, "flag": false,
        "at": "2024-01-05T09:31:00.000001+08:00",
        "tags": ["x", "y"], "numbers": [3, 1, 2],
        "stock": {"name": "Ping An", "code": "000001.SZ", "symbol": "000001"},
        "extra": {"b": [1, {"c": null}], "a": 1.5},
        "by_code": {"z": {"name": "Z", "code": "z", "symbol": "z", "area": "sz"},
                    "a": {"name": "A", "code": "a", "symbol": "a"}}})"));
}

TEST(RecordShape, WriteThenReadGivesAnEqualRecordAndHash)
{
    const SampleRecord r = fullRecord();
    const Json written = r.toJson();
    // Goes through JSON text and not just the object in memory, so number formatting and member
    // order are tested too.
    const SampleRecord back = SampleRecord::fromJson(Json::parse(written.dump()));
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.hash(), r.hash());
    EXPECT_EQ(std::hash<SampleRecord>{}(back), std::hash<SampleRecord>{}(r));
    // The one microsecond must survive; a time kept in milliseconds would give 0 here.
    EXPECT_EQ(back.at()->microsecondsSinceEpoch() % 1'000'000, 1);
}

TEST(RecordShape, WriterKeepsDeclarationOrderAndWritesEveryKey)
{
    const Json written = SampleRecord::fromJson(minimal()).toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) {
        keys.push_back(key);
    }
    // Ten keys come out although three were read, in the order the fields are declared and not
    // sorted by name.
    EXPECT_EQ(keys, (std::vector<std::string>{"text", "ratio", "count", "flag", "at", "tags",
                                              "numbers", "stock", "extra", "by_code"}));
    EXPECT_TRUE(written["count"].is_null());
    EXPECT_TRUE(written["ratio"].is_number_float());
    EXPECT_TRUE(written["numbers"][0].is_number_integer());
    // The time is written in UTC: 09:31 at +08:00 becomes 01:31Z.
    EXPECT_EQ(fullRecord().toJson()["at"], "2024-01-05T01:31:00.000001Z");
    // The service's member order survives.
    EXPECT_EQ(fullRecord().toJson()["by_code"].begin().key(), "z");
}

TEST(RecordShape, EqualityIsDeep)
{
    const SampleRecord r = fullRecord();
    // Copies the fields of r, edits the copy and builds a new record from it, so r stays the same
    // for the checks that follow.
    auto changed = [&](const std::function<void(SampleRecord::Data&)>& edit) {
        SampleRecord::Data d = r.fields();
        edit(d);
        return SampleRecord(d);
    };
    // A list in another order is another value.
    EXPECT_NE(changed([](auto& d) { d.numbers = {1, 2, 3}; }), r);
    EXPECT_NE(changed([](auto& d) { d.tags = {"y", "x"}; }), r);
    // The same instant flagged local instead of UTC is another value.
    EXPECT_NE(changed([](auto& d) { d.at = d.at->toLocal(); }), r);
    EXPECT_NE(changed([](auto& d) { d.count = std::nullopt; }), r);
    // Maps compare by members, whatever their order.
    const SampleRecord reordered = changed([](auto& d) {
        d.extra = JsonObject(Json::parse(R"({"a": 1.5, "b": [1, {"c": null}]})"));
        // Walks the entries backwards, so the map holds the same members in the opposite order.
        std::vector<OrderedMap<StockInfoModel>::Entry> entries(d.byCode.entries().rbegin(),
                                                               d.byCode.entries().rend());
        d.byCode = OrderedMap<StockInfoModel>(entries);
    });
    EXPECT_EQ(reordered, r);
    // Equal records must have equal hashes, so the hash may not depend on the order of map
    // members.
    EXPECT_EQ(reordered.hash(), r.hash());
    EXPECT_NE(changed([](auto& d) { d.extra = JsonObject(Json::parse(R"({"a": 1.5})")); }), r);
    // An integer and a floating number of the same value are equal.
    EXPECT_EQ(JsonObject(Json::parse(R"({"a": 1})")), JsonObject(Json::parse(R"({"a": 1.0})")));
    // Since 1 and 1.0 compare equal, they must hash alike as well, or a hash set could hold both.
    EXPECT_EQ(JsonObject(Json::parse(R"({"a": 1})")).hash(),
              JsonObject(Json::parse(R"({"a": 1.0})")).hash());

    std::unordered_set<SampleRecord> set{r, reordered};
    // The set merges the two only if equality and hash agree.
    EXPECT_EQ(set.size(), 1u);
}

TEST(RecordShape, TextFormListsEveryField)
{
    // Unset fields print as null, and the last field appears as byCode, not as its JSON key
    // by_code.
    EXPECT_EQ(SampleRecord::fromJson(minimal()).toString(),
              "SampleRecord(text: t, ratio: 1.5, count: null, flag: true, at: null, tags: [], "
              "numbers: [1, 2], stock: null, extra: {}, byCode: {})");
    const std::string full = fullRecord().toString();
    // The text form puts a space between date and time, where the JSON form has a T.
    EXPECT_NE(full.find("at: 2024-01-05 01:31:00.000001Z"), std::string::npos) << full;
    EXPECT_NE(full.find("stock: StockInfoModel(name: Ping An, code: 000001.SZ"), std::string::npos);
    EXPECT_NE(full.find("byCode: {z: StockInfoModel(name: Z"), std::string::npos);
}

TEST(RecordShape, TextFormWritesNumbersInFixedForm)
{
    // Covers sizes where many formatters switch to an exponent: 3e6 must print as 3000000.0. Whole
    // values keep their ".0", so a double can be told from an integer.
    const std::vector<std::pair<double, const char*>> cases = {
        {100000.0, "100000.0"}, {3e6, "3000000.0"}, {0.0001, "0.0001"}, {12.0, "12.0"},
        {0.1, "0.1"},           {12.5, "12.5"},     {123000.0, "123000.0"},
    };
    for (const auto& [value, text] : cases) {
        // appendText adds to the string it is given, so each case needs an empty one.
        std::string out;
        record::appendText(out, value);
        EXPECT_EQ(out, text) << value;
    }
}

}  // namespace
}  // namespace veldrun
