/*
 * Reads replies that carry candles in two ways: from a decoded JSON tree, or straight from the
 * body's text with simdjson, without a tree for the rows. Each text reader runs inside readText(),
 * which turns a refused body or a thrown error into an empty result. Rows are first collected in
 * the buffer of TextParser::local() and then built into candles, while small records are still
 * decoded to a tree for their own fromJson. The text readers reach parser and buffer through the
 * same TextParser::local(), so one read has to end before another begins there.
 */
#include "veldrun_client/src/network/candle_replies.h"

#include "veldrun_client/src/model/record_codec.h"
#include "veldrun_client/src/model/training/stock_api_model.h"
#include "veldrun_client/src/network/api_readers.h"
#include "veldrun_client/src/network/candle_building.h"
#include "veldrun_client/src/network/candle_rows.h"

#include <simdjson.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veldrun::candle_replies {

namespace {

namespace od = simdjson::ondemand;
using namespace candle_text;
using record::Json;

// ----------------------------------------------------------------------------
// The tree readers.

TrainingPayload payloadFromTree(const Json& body, bool withLogs)
{
    record::requireObject(body);
    TrainingPayload payload{reader::objectAt<TrainingSessionModel>(body, "session"),
                            reader::objectAt<StockApiModel>(body, "train_data"), std::nullopt};
    // Without `withLogs` the key is not looked at, and `logs` stays empty even when the body has
    // it.
    if (withLogs) {
        payload.logs = record::readField<std::vector<TrainingTradeLogModel>>(body, "logs", record::required);
    }
    return payload;
}

// ----------------------------------------------------------------------------
// The text readers: nothing for a body one of them hands over (see
// candle_json_text.h).

// A small record through its own tree reader, from the object's text.
template <class R>
R recordOf(od::value& value)
{
    // raw_json() steps over the whole object and returns its text, which is then decoded a second
    // time as a tree. Errors from that parse or from fromJson end in readText().
    if (value.type() != od::json_type::object) {
        handOver();
    }
    od::object object = value.get_object();
    const std::string_view text = object.raw_json();
    return R::fromJson(Json::parse(text));
}

// Takes the keys in whatever order they come. Rows are only collected in the loop and turned into
// candles after it, because "pre_close" may follow "data" and minute rows need it. Each known key
// resets its value first, so the last of repeated keys counts, even when that one is null.
StockApiModel trainDataOf(od::value& value)
{
    if (value.type() != od::json_type::object) {
        handOver();
    }
    // The vector outlives this reply: clear() drops rows left by an earlier read but keeps their
    // memory for these.
    std::vector<RowValues>& rows = TextParser::local().rows;
    rows.clear();
    std::optional<StockInfoModel> info;
    std::optional<std::string> start;
    std::optional<double> preClose;
    for (od::field field : value.get_object()) {
        const std::string_view key = keyOf(field);
        od::value entry = field.value();
        if (key == "data") {
            rows.clear();
            // Anything but a list holds no rows.
            if (entry.type() != od::json_type::array) {
                // The value is still walked, so a malformed one hands the body over instead of
                // passing as an empty list.
                skipChecked(entry);
                continue;
            }
            readRows(entry, rows, RowList::training);
        } else if (key == "stock_info") {
            info.reset();
            if (!isNull(entry)) {
                info = recordOf<StockInfoModel>(entry);
            }
        } else if (key == "train_start_date") {
            start.reset();
            if (!isNull(entry)) {
                // get_string() gives a view into the parser's buffer, so the text is copied. A
                // value that is not a text throws.
                start = std::string(std::string_view(entry.get_string()));
            }
        } else if (key == "pre_close") {
            preClose.reset();
            if (!isNull(entry)) {
                preClose = doubleOf(numberOf(entry));
            }
        } else if (key == "pre_days") {
            (void)integerOr(entry, 0);
        } else {
            skipChecked(entry);
        }
    }
    // Both must be there and not null. "pre_close" may be missing.
    if (!info || !start) {
        handOver();
    }
    // Candles get the optional itself, the model 0.0 in its place. With 10 as the previous close,
    // a minute row closing at 10.5 gets change 0.5 and 5 percent; without one, the row's own
    // change fields are used.
    return StockApiModel(std::move(*info), trainingCandles(rows, preClose), std::move(*start), preClose.value_or(0.0));
}

// Runs `read` over the body's root object; nothing when it hands the body
// over, fails, or text follows the object.
template <class T, class Read>
std::optional<HttpClient::TextRead<T>> readText(std::string_view body, Read&& read)
{
    try {
        od::document document = TextParser::local().iterate(body);
        QString message;
        std::optional<T> data = read(document.get_object(), message);
        const char* after = nullptr;
        // current_location() gives an error once the document is used up, so SUCCESS means
        // something follows the root object, as in {"page":1} 5.
        if (!data || document.current_location().get(after) == simdjson::SUCCESS) {
            return std::nullopt;
        }
        return HttpClient::TextRead<T>{std::move(*data), std::move(message)};
    } catch (const HandOver&) {
    } catch (const std::exception&) {
    }
    // Both handlers end here. HandOver does not derive from std::exception and so needs its own.
    return std::nullopt;
}

std::optional<HttpClient::TextRead<TrainingPayload>> payloadFromText(std::string_view body, bool withLogs)
{
    return readText<TrainingPayload>(body, [&](od::object root, QString& message) -> std::optional<TrainingPayload> {
        std::optional<TrainingSessionModel> session;
        std::optional<StockApiModel> trainData;
        std::optional<std::vector<TrainingTradeLogModel>> logs;
        for (od::field field : root) {
            const std::string_view key = keyOf(field);
            od::value value = field.value();
            if (key == "session") {
                session.reset();
                if (!isNull(value)) {
                    session = recordOf<TrainingSessionModel>(value);
                }
            } else if (key == "train_data") {
                trainData.reset();
                if (!isNull(value)) {
                    trainData = trainDataOf(value);
                }
            } else if (key == "logs" && withLogs) {
                // When logs are not wanted, the key falls to the last branch and its value is
                // still checked.
                logs.reset();
                if (!isNull(value)) {
                    if (value.type() != od::json_type::array) {
                        handOver();
                    }
                    od::array list = value.get_array();
                    const std::string_view text = list.raw_json();
                    logs = record::Codec<std::vector<TrainingTradeLogModel>>::read(Json::parse(text));
                }
            } else if (key == "message") {
                message = messageOf(value);
            } else {
                skipChecked(value);
            }
        }
        // An empty result makes readText() refuse the whole body, so a payload is never returned
        // with a required part missing.
        if (!session || !trainData || (withLogs && !logs)) {
            return std::nullopt;
        }
        return TrainingPayload{std::move(*session), std::move(*trainData), std::move(logs)};
    });
}

} // namespace

// Unlike the text readers, the tree readers let a record error reach their caller.
std::optional<StockHistoryModel> historyFromTree(const Json& body)
{
    return reader::object<StockHistoryModel>(body);
}

std::optional<TrainingPayload> startFromTree(const Json& body)
{
    return payloadFromTree(body, false);
}

std::optional<TrainingPayload> detailFromTree(const Json& body)
{
    return payloadFromTree(body, true);
}

// No key is required here: {} gives page 1 without candles, and {"page":3,"items":null} gives page
// 3 without candles. "size" has to be an integer or null, but its value is not used.
std::optional<HttpClient::TextRead<StockHistoryModel>> historyFromText(std::string_view body)
{
    return readText<StockHistoryModel>(body, [](od::object root, QString& message) -> std::optional<StockHistoryModel> {
        std::vector<RowValues>& rows = TextParser::local().rows;
        rows.clear();
        std::int64_t page = 1;
        for (od::field field : root) {
            const std::string_view key = keyOf(field);
            od::value value = field.value();
            if (key == "items") {
                rows.clear();
                // Anything but a list holds no rows.
                if (value.type() != od::json_type::array) {
                    skipChecked(value);
                    continue;
                }
                readRows(value, rows, RowList::history);
            } else if (key == "page") {
                page = integerOr(value, 1);
            } else if (key == "size") {
                (void)integerOr(value, 100);
            } else if (key == "message") {
                message = messageOf(value);
            } else {
                skipChecked(value);
            }
        }
        return StockHistoryModel(page, historyCandles(rows));
    });
}

std::optional<HttpClient::TextRead<TrainingPayload>> startFromText(std::string_view body)
{
    return payloadFromText(body, false);
}

// A body whose "logs" is missing or null gives nothing here, while startFromText() accepts it.
std::optional<HttpClient::TextRead<TrainingPayload>> detailFromText(std::string_view body)
{
    return payloadFromText(body, true);
}

} // namespace veldrun::candle_replies
