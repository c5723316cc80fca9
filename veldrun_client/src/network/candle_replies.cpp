#include "veldrun_client/src/network/candle_replies.h"

#include "veldrun_client/src/model/record_codec.h"
#include "veldrun_client/src/model/stock/market_rows.h"
#include "veldrun_client/src/model/stock/stock_api_model.h"
#include "veldrun_client/src/network/api_readers.h"
#include "veldrun_client/src/util/date_util.h"

#include <simdjson.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace veldrun::candle_replies {

namespace {

namespace od = simdjson::ondemand;
using lumo_kline::Decimal;
using record::Json;

// ----------------------------------------------------------------------------
// The tree readers.

TrainingPayload payloadFromTree(const Json& body, bool withLogs)
{
    record::requireObject(body);
    TrainingPayload payload{reader::objectAt<TrainingSessionModel>(body, "session"),
                            reader::objectAt<StockApiModel>(body, "train_data"), std::nullopt};
    if (withLogs) {
        payload.logs = record::readField<std::vector<TrainingTradeLogModel>>(body, "logs", record::required);
    }
    return payload;
}

// ----------------------------------------------------------------------------
// The text readers. Anything they do not take throws HandOver (or a
// simdjson, record or decimal error), which readText turns into nothing.

struct HandOver { };

[[noreturn]] void handOver()
{
    throw HandOver{};
}

bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The JSON number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view t)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < t.size() && isDigit(t[i])) {
            ++i;
        }
        return i > start;
    };
    if (i < t.size() && t[i] == '-') {
        ++i;
    }
    if (i < t.size() && t[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    return i == t.size();
}

bool isIntegerForm(std::string_view t)
{
    return t.find_first_of(".eE") == std::string_view::npos;
}

// The text of a number value, checked (simdjson reads only its first
// character until asked for the value).
std::string_view numberText(od::value& value)
{
    if (value.type() != od::json_type::number) {
        handOver();
    }
    std::string_view text = value.raw_json_token();
    while (!text.empty() && isJsonBlank(text.back())) {
        text.remove_suffix(1);
    }
    if (!isJsonNumber(text)) {
        handOver();
    }
    return text;
}

bool isNull(od::value& value)
{
    if (value.type() != od::json_type::null) {
        return false;
    }
    if (!value.is_null()) {
        handOver();
    }
    return true;
}

// The double the tree gives: an integer that fits 64 bits converted, any
// other number read as a floating number (both correctly rounded).
double doubleOf(std::string_view t)
{
    const char* end = t.data() + t.size();
    if (isIntegerForm(t)) {
        if (t.front() == '-') {
            std::int64_t value = 0;
            const auto [ptr, ec] = std::from_chars(t.data(), end, value);
            if (ec == std::errc() && ptr == end) {
                return static_cast<double>(value);
            }
        } else {
            std::uint64_t value = 0;
            const auto [ptr, ec] = std::from_chars(t.data(), end, value);
            if (ec == std::errc() && ptr == end) {
                return static_cast<double>(value);
            }
        }
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        handOver();
    }
    return value;
}

// Whether the decimal of the text is the decimal of its double: at most 15
// significant digits (so the double's shortest text has the same value)
// and a magnitude well inside the normal doubles.
bool decimalIsOwnText(std::string_view t)
{
    std::size_t i = t.front() == '-' ? 1 : 0;
    int significant = 0;
    int integerDigits = 0;
    int leadingFractionZeros = 0;
    bool inFraction = false;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        if (t[i] == '.') {
            inFraction = true;
            continue;
        }
        if (significant == 0 && t[i] == '0') {
            if (inFraction) {
                ++leadingFractionZeros;
            }
            continue;
        }
        ++significant;
        if (!inFraction) {
            ++integerDigits;
        }
    }
    if (significant == 0) {
        return true;
    }
    if (significant > 15) {
        return false;
    }
    long exponent = 0;
    if (i < t.size()) {
        ++i;
        const bool negative = t[i] == '-';
        if (t[i] == '+' || t[i] == '-') {
            ++i;
        }
        if (t.size() - i > 4) {
            return false;
        }
        for (; i < t.size(); ++i) {
            exponent = exponent * 10 + (t[i] - '0');
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    // The power of ten of the first significant digit.
    const long magnitude = (integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1)) + exponent;
    return magnitude >= -300 && magnitude <= 300;
}

// The decimal the tree reader makes of the number (through its double's
// shortest text), taken from the number's own text where the two agree.
Decimal decimalOf(std::string_view text)
{
    if (decimalIsOwnText(text)) {
        return Decimal::parse(text);
    }
    return market_rows::toDecimal(doubleOf(text), "");
}

Decimal decimalOrZero(std::string_view text)
{
    return text.empty() ? Decimal() : decimalOf(text);
}

// A JSON integer that fits 64 bits, or `fallback` for null.
std::int64_t integerOr(od::value& value, std::int64_t fallback)
{
    if (isNull(value)) {
        return fallback;
    }
    const std::string_view text = numberText(value);
    if (!isIntegerForm(text)) {
        handOver();
    }
    std::int64_t result = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        handOver();
    }
    return result;
}

// A member's key: its raw text, unescaped only when it holds an escape.
std::string_view keyOf(od::field& field)
{
    const char* raw = field.key().raw();
    const char* end = raw;
    while (*end != '"') {
        if (*end == '\\') {
            return field.unescaped_key();
        }
        ++end;
    }
    return {raw, static_cast<std::size_t>(end - raw)};
}

// Reads a value that is not used, checking it as the decoder would.
void skipChecked(od::value value)
{
    switch (value.type()) {
    case od::json_type::object:
        for (od::field field : value.get_object()) {
            const std::string_view key = keyOf(field);
            (void)key;
            skipChecked(field.value());
        }
        break;
    case od::json_type::array:
        for (od::value element : value.get_array()) {
            skipChecked(element);
        }
        break;
    case od::json_type::string: {
        const std::string_view text = value.get_string();
        (void)text;
        break;
    }
    case od::json_type::number:
        (void)numberText(value);
        break;
    case od::json_type::boolean: {
        const bool flag = value.get_bool();
        (void)flag;
        break;
    }
    case od::json_type::null:
        if (!value.is_null()) {
            handOver();
        }
        break;
    }
}

// The reply's "message" as the client takes it: a text, or empty for null.
QString messageOf(od::value& value)
{
    if (isNull(value)) {
        return {};
    }
    if (value.type() != od::json_type::string) {
        handOver();
    }
    const std::string_view text = value.get_string();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A small record through its own tree reader, from the object's text.
template <class R>
R recordOf(od::value& value)
{
    if (value.type() != od::json_type::object) {
        handOver();
    }
    od::object object = value.get_object();
    const std::string_view text = object.raw_json();
    return R::fromJson(Json::parse(text));
}

// The texts of one row; number texts are empty when absent or null.
struct RowTexts {
    std::string_view tradeDate;
    bool hasTradeDate = false;
    // "full_time": the minute row's own date.
    std::string_view fullTime;
    bool minute = false;
    std::string_view open;
    std::string_view close;
    std::string_view high;
    std::string_view low;
    std::string_view amount;
    std::string_view vol;
    std::string_view change;
    std::string_view volRatio;
    std::string_view pctChg;
    std::string_view turnover;
    std::string_view amplitude;

    // The row's date: "full_time" for a minute row, else "trade_date".
    [[nodiscard]] std::string_view date() const { return minute ? fullTime : tradeDate; }
};

// One parser, one padded copy of the body (simdjson reads a few bytes past
// the end of the text) and the row texts per thread, kept for the next reply.
struct TextParser {
    od::parser parser;
    std::string padded;
    // The rows of the list being read.
    std::vector<RowTexts> rows;

    static TextParser& local()
    {
        thread_local TextParser instance;
        return instance;
    }

    od::document iterate(std::string_view body)
    {
        padded.reserve(body.size() + simdjson::SIMDJSON_PADDING);
        padded.assign(body);
        return parser.iterate(simdjson::padded_string_view(padded.data(), padded.size(), padded.capacity()));
    }
};

std::string_view optionalNumber(od::value& value)
{
    return isNull(value) ? std::string_view() : numberText(value);
}

std::string_view requiredNumber(od::value& value)
{
    if (isNull(value)) {
        handOver();
    }
    return numberText(value);
}

// The members of a row, told apart by length first.
enum class RowKey {
    open,
    close,
    high,
    low,
    vol,
    amount,
    change,
    pctChg,
    turnover,
    volRatio,
    amplitude,
    tradeDate,
    fullTime,
    other
};

RowKey rowKeyOf(std::string_view key)
{
    switch (key.size()) {
    case 3:
        return key == "low" ? RowKey::low : key == "vol" ? RowKey::vol : RowKey::other;
    case 4:
        return key == "open" ? RowKey::open : key == "high" ? RowKey::high : RowKey::other;
    case 5:
        return key == "close" ? RowKey::close : RowKey::other;
    case 6:
        return key == "amount" ? RowKey::amount : key == "change" ? RowKey::change : RowKey::other;
    case 7:
        return key == "pct_chg" ? RowKey::pctChg : RowKey::other;
    case 8:
        return key == "turnover" ? RowKey::turnover : RowKey::other;
    case 9:
        return key == "vol_ratio" ? RowKey::volRatio
            : key == "amplitude"  ? RowKey::amplitude
            : key == "full_time"  ? RowKey::fullTime
                                  : RowKey::other;
    case 10:
        return key == "trade_date" ? RowKey::tradeDate : RowKey::other;
    default:
        return RowKey::other;
    }
}

RowTexts readRow(od::value element)
{
    RowTexts row;
    // A minute row's "trade_date" gives way to "full_time" (any value).
    bool tradeDateIsText = true;
    for (od::field field : element.get_object()) {
        const RowKey key = rowKeyOf(keyOf(field));
        od::value value = field.value();
        switch (key) {
        case RowKey::open:
            row.open = requiredNumber(value);
            break;
        case RowKey::close:
            row.close = requiredNumber(value);
            break;
        case RowKey::high:
            row.high = requiredNumber(value);
            break;
        case RowKey::low:
            row.low = requiredNumber(value);
            break;
        case RowKey::vol:
            row.vol = requiredNumber(value);
            break;
        case RowKey::amount:
            row.amount = requiredNumber(value);
            break;
        case RowKey::change:
            row.change = optionalNumber(value);
            break;
        case RowKey::pctChg:
            row.pctChg = optionalNumber(value);
            break;
        case RowKey::turnover:
            row.turnover = optionalNumber(value);
            break;
        case RowKey::volRatio:
            row.volRatio = optionalNumber(value);
            break;
        case RowKey::amplitude:
            row.amplitude = optionalNumber(value);
            break;
        case RowKey::tradeDate:
            row.hasTradeDate = !isNull(value);
            tradeDateIsText = !row.hasTradeDate || value.type() == od::json_type::string;
            if (row.hasTradeDate && tradeDateIsText) {
                row.tradeDate = value.get_string();
            } else if (row.hasTradeDate) {
                skipChecked(value);
            }
            break;
        case RowKey::fullTime:
            row.minute = !isNull(value);
            if (row.minute) {
                if (value.type() != od::json_type::string) {
                    handOver();
                }
                row.fullTime = value.get_string();
            }
            break;
        case RowKey::other:
            skipChecked(value);
            break;
        }
    }
    const bool dated = row.minute || (row.hasTradeDate && tradeDateIsText);
    if (!dated || row.open.empty() || row.close.empty() || row.high.empty() || row.low.empty() || row.amount.empty() ||
        row.vol.empty()) {
        handOver();
    }
    return row;
}

std::optional<Decimal> optionalDecimal(const std::optional<double>& value, const char* field)
{
    return value ? std::optional<Decimal>(market_rows::toDecimal(*value, field)) : std::nullopt;
}

// The fields of a row's candle; a minute row's change against the previous
// close and the averages come in as doubles, as the tree reader computes
// them.
lumo_kline::CandleFields fieldsOf(const RowTexts& row, const std::optional<double>& change,
                                  const std::optional<double>& pctChg, const std::optional<double>& average,
                                  const std::optional<double>& running)
{
    Decimal amount = decimalOf(row.amount);
    Decimal amountAgain = amount;
    return {
        .ts = DateUtil::dateToTimestampMs(row.date()),
        .o = decimalOf(row.open),
        .h = decimalOf(row.high),
        .l = decimalOf(row.low),
        .c = decimalOf(row.close),
        .v = decimalOf(row.vol),
        .prechange = change ? market_rows::toDecimal(*change, "change") : decimalOrZero(row.change),
        .perPrechange = pctChg ? market_rows::toDecimal(*pctChg, "pct_chg") : decimalOrZero(row.pctChg),
        .turnover = decimalOrZero(row.turnover),
        .volumeRate = decimalOrZero(row.volRatio),
        .amplitude = decimalOrZero(row.amplitude),
        .vc = std::move(amount),
        .vcq = std::move(amountAgain),
        .avePrice = optionalDecimal(average, "ave_price"),
        .sumAvePrice = optionalDecimal(running, "sum_ave_price"),
    };
}

// The candles of one reply in one allocation: each candle's pointer keeps
// the whole block (one allocation for the list instead of one per candle).
class CandleBlock {
public:
    explicit CandleBlock(std::size_t capacity) : slots_(new Slot[capacity]), capacity_(capacity) { }
    CandleBlock(const CandleBlock&) = delete;
    CandleBlock& operator=(const CandleBlock&) = delete;
    ~CandleBlock()
    {
        for (std::size_t i = size_; i > 0; --i) {
            at(i - 1)->~CandleModel();
        }
    }

    // Builds the next candle (at most `capacity` of them).
    lumo_kline::CandleModel* add(lumo_kline::CandleFields fields)
    {
        if (size_ == capacity_) {
            throw std::length_error("candle block full");
        }
        auto* candle = new (slots_[size_].bytes) lumo_kline::CandleModel(std::move(fields));
        ++size_;
        return candle;
    }

private:
    struct Slot {
        alignas(lumo_kline::CandleModel) std::byte bytes[sizeof(lumo_kline::CandleModel)];
    };

    lumo_kline::CandleModel* at(std::size_t i)
    {
        return std::launder(reinterpret_cast<lumo_kline::CandleModel*>(slots_[i].bytes));
    }

    std::unique_ptr<Slot[]> slots_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

// Candles of the fields `make(i)` gives for i below `count`, in one block.
template <class Make>
lumo_kline::CandleList candlesOf(std::size_t count, Make&& make)
{
    lumo_kline::CandleList candles;
    if (count == 0) {
        return candles;
    }
    candles.reserve(count);
    const auto block = std::make_shared<CandleBlock>(count);
    for (std::size_t i = 0; i < count; ++i) {
        candles.emplace_back(block, block->add(make(i)));
    }
    return candles;
}

// The rows of a training payload's "data" with the averages and, for minute
// rows, the change against the previous close.
lumo_kline::CandleList trainingCandles(const std::vector<RowTexts>& rows, std::optional<double> preClose)
{
    double amountSum = 0;
    double volumeSum = 0;
    return candlesOf(rows.size(), [&](std::size_t i) {
        const RowTexts& row = rows[i];
        const double close = doubleOf(row.close);
        const double amount = doubleOf(row.amount);
        const double vol = doubleOf(row.vol);
        std::optional<double> change;
        std::optional<double> pctChg;
        if (row.minute && preClose && *preClose != 0) {
            change = close - *preClose;
            pctChg = *change / *preClose * 100;
        }
        const double average = vol > 0 ? amount / vol : close;
        amountSum += amount;
        volumeSum += vol;
        const double running = volumeSum > 0 ? amountSum / volumeSum : close;
        return fieldsOf(row, change, pctChg, average, running);
    });
}

StockApiModel trainDataOf(od::value& value)
{
    if (value.type() != od::json_type::object) {
        handOver();
    }
    std::vector<RowTexts>& rows = TextParser::local().rows;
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
                skipChecked(entry);
                continue;
            }
            for (od::value element : entry.get_array()) {
                rows.push_back(readRow(element));
            }
        } else if (key == "stock_info") {
            info.reset();
            if (!isNull(entry)) {
                info = recordOf<StockInfoModel>(entry);
            }
        } else if (key == "train_start_date") {
            start.reset();
            if (!isNull(entry)) {
                start = std::string(std::string_view(entry.get_string()));
            }
        } else if (key == "pre_close") {
            preClose.reset();
            if (!isNull(entry)) {
                preClose = doubleOf(numberText(entry));
            }
        } else if (key == "pre_days") {
            (void)integerOr(entry, 0);
        } else {
            skipChecked(entry);
        }
    }
    if (!info || !start) {
        handOver();
    }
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
        if (!data || document.current_location().get(after) == simdjson::SUCCESS) {
            return std::nullopt;
        }
        return HttpClient::TextRead<T>{std::move(*data), std::move(message)};
    } catch (const HandOver&) {
    } catch (const std::exception&) {
    }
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
        if (!session || !trainData || (withLogs && !logs)) {
            return std::nullopt;
        }
        return TrainingPayload{std::move(*session), std::move(*trainData), std::move(logs)};
    });
}

} // namespace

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

std::optional<HttpClient::TextRead<StockHistoryModel>> historyFromText(std::string_view body)
{
    return readText<StockHistoryModel>(body, [](od::object root, QString& message) -> std::optional<StockHistoryModel> {
        std::vector<RowTexts>& rows = TextParser::local().rows;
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
                for (od::value element : value.get_array()) {
                    rows.push_back(readRow(element));
                }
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
        const auto none = std::optional<double>();
        return StockHistoryModel(
            page, candlesOf(rows.size(), [&](std::size_t i) { return fieldsOf(rows[i], none, none, none, none); }));
    });
}

std::optional<HttpClient::TextRead<TrainingPayload>> startFromText(std::string_view body)
{
    return payloadFromText(body, false);
}

std::optional<HttpClient::TextRead<TrainingPayload>> detailFromText(std::string_view body)
{
    return payloadFromText(body, true);
}

} // namespace veldrun::candle_replies
