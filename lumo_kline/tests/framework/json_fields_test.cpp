/*
 * Tests the field helpers through two small records, where readGrid() hands the nested object to
 * readLine() and both read through an ObjectReader. A failure starts at the value that is wrong
 * and gains one key at each level on its way out, which gives paths such as line.color. The
 * writers are checked for whether an unset value is left out or becomes null.
 */
#include "lumo_kline/src/utils/json/json_fields.h"

#include "lumo_kline/src/model/json/json_converters.h"

#include <gtest/gtest.h>

namespace lumo_kline {
namespace {

// A nested record reader in the way configuration records use the helper.
struct Line {
    QColor color;
    double width = 1;
    std::optional<LineType> type;
};

struct Grid {
    Line line;
    int count = 0;
};

Line readLine(const Json& json)
{
    const json::ObjectReader r(json);
    Line line;
    line.color = r.required("color", [](const Json& v) { return ColorConverter::fromJson(v); });
    // A null counts as missing and gives 1.0, but a present value of a wrong kind, such as the
    // text "2", throws instead of taking the default.
    line.width = r.defaulted("width", 1.0, json::readNumber);
    line.type = r.optional("type", [](const Json& v) { return LineTypeConverter::fromJson(v); });
    return line;
}

Grid readGrid(const Json& json)
{
    const json::ObjectReader r(json);
    // readLine serves directly as the field reader, so its errors pass through this reader and get
    // the line prefix. readInt refuses 1.5 rather than rounding it.
    return { r.required("line", readLine), static_cast<int>(r.defaulted<std::int64_t>("count", 0, json::readInt)) };
}

TEST(JsonFieldsTest, RequiredDefaultedAndOptionalFields)
{
    const Grid g = readGrid(Json::parse(R"({"line": {"color": "0xff000000", "width": null}, "count": 4})"));
    EXPECT_EQ(g.line.color, QColor::fromRgba(0xFF000000));
    EXPECT_EQ(g.line.width, 1.0);
    EXPECT_EQ(g.line.type, std::nullopt);
    EXPECT_EQ(g.count, 4);

    const Grid typed = readGrid(Json::parse(R"({"line": {"color": "0xff000000", "type": "dotted", "width": 2}})"));
    EXPECT_EQ(typed.line.type, LineType::dotted);
    EXPECT_EQ(typed.line.width, 2.0);
    EXPECT_EQ(typed.count, 0);
}

TEST(JsonFieldsTest, FailuresNameTheKeyPath)
{
    struct Case {
        const char* json;
        const char* path;
    };
    // A missing required key is reported under its own name, and an array in place of the line
    // object under the key that holds it.
    for (const auto& c : {
             Case{ R"({"line": {"color": 1}})", "line.color" },
             Case{ R"({"line": {"color": "red"}})", "line.color" },
             Case{ R"({"line": {}})", "line.color" },
             Case{ R"({"line": {"color": "0xff000000", "width": "2"}})", "line.width" },
             Case{ R"({"line": {"color": "0xff000000"}, "count": 1.5})", "count" },
             Case{ R"({})", "line" },
             Case{ R"({"line": []})", "line" },
         }) {
        SCOPED_TRACE(c.json);
        try {
            readGrid(Json::parse(c.json));
            ADD_FAILURE() << "no failure";
        } catch (const JsonReadError& e) {
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos);
        }
    }
    const auto lines = [] {
        return json::readList(Json::parse(R"([{"color": "0xff000000"}, {"color": false}])"), readLine);
    };
    try {
        lines();
        ADD_FAILURE() << "no failure";
    } catch (const JsonReadError& e) {
        EXPECT_EQ(e.path(), "[1].color");
        // A key joins an index without a dot, whereas object keys are joined with one.
        EXPECT_EQ(e.underKey("lines").path(), "lines[1].color");
    }
}

TEST(JsonFieldsTest, Writers)
{
    Json out = Json::object();
    // putIfSet leaves a out entirely, while putOrNull keeps the key c with null.
    json::putIfSet(out, "a", std::optional<double>(), [](double v) { return v; });
    json::putIfSet(out, "b", std::optional<double>(2.0), [](double v) { return v; });
    json::putOrNull(out, "c", std::optional<LineType>(), LineTypeConverter::toJson);
    json::putOrNull(out, "d", std::optional<LineType>(LineType::dashed), LineTypeConverter::toJson);
    EXPECT_EQ(out.dump(), R"({"b":2.0,"c":null,"d":"dashed"})");
}

} // namespace
} // namespace lumo_kline
