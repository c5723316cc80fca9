/*
 * Turns a candle request into its key, JSON and log text, and makes its changed copies. Methods
 * read the fields directly and change none of them. copyWith fills a default request instead of
 * copying the old one, so a new field survives a copy only when it is listed there.
 */
#include "lumo_kline/src/model/candle_req.h"

#include "lumo_kline/src/utils/hash_util.h"

#include <nlohmann/json.hpp>

namespace lumo_kline {

namespace {

std::string optionalText(const std::optional<std::int64_t>& v)
{
    return v ? std::to_string(*v) : std::string("null");
}

} // namespace

std::string CandleReq::key() const
{
    return instId + "-" + bar;
}

std::optional<TimeBar> CandleReq::timeBar() const
{
    return TimeBar::convert(bar);
}

CandleReq CandleReq::copyWith(const Change& change) const
{
    CandleReq copy;
    copy.instId = instId;
    copy.bar = bar;
    copy.precision = precision;
    copy.sourceTag = sourceTag;
    copy.state = change.state.value_or(state);
    copy.after = change.after ? *change.after : after;
    // The test looks at the outer optional alone, so an engaged one holding nullopt is assigned
    // and clears the field.
    copy.before = change.before ? *change.before : before;
    return copy;
}

Json CandleReq::toJson() const
{
    Json json = Json::object();
    json["instId"] = instId;
    if (after) {
        json["after"] = *after;
    }
    if (before) {
        json["before"] = *before;
    }
    json["bar"] = bar;
    json["limit"] = limit;
    json["page"] = page;
    return json;
}

std::string CandleReq::toString() const
{
    return "CandleReq(" + instId + "-" + sourceTag.value_or("null") + ", " + bar + ", " + std::to_string(page) + ", "
        + std::to_string(limit) + ", " + std::to_string(precision) + ", " + optionalText(before) + ", "
        + optionalText(after) + ", " + enumToString(state) + ")";
}

bool CandleReq::operator==(const CandleReq& o) const
{
    return instId == o.instId && bar == o.bar && after == o.after && before == o.before && precision == o.precision
        && state == o.state;
}

std::size_t CandleReq::hash() const
{
    // Leaves out after and before although equality compares them: equal requests still hash
    // alike, and requests differing only in those two share a bucket.
    return hashOf(instId, bar, precision, static_cast<int>(state));
}

} // namespace lumo_kline
