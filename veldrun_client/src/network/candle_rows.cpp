#include "veldrun_client/src/network/candle_rows.h"

#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/src/util/local_zone.h"

namespace veldrun::candle_text {

namespace {

// The row member of a key no memo holds (the first row's, an unknown one),
// out of the row walk's loop.
[[gnu::noinline]] RowKey memberKey(od::field& field)
{
    return rowKeyOf(keyOf(field));
}

// Reads a row of `list` into `row` (fresh). A training row also keeps the
// doubles of close, amount and vol, and one with "full_time" is a minute row
// dated by it; a history row is dated by its "trade_date" alone.
void readRow(od::value element, RowValues& row, RowList list, KeyMemos& memos)
{
    const bool training = list == RowList::training;
    std::size_t place = 0;
    unsigned required = 0;
    bool hasTradeDate = false;
    // A minute row's "trade_date" gives way to "full_time" (any value).
    bool tradeDateIsText = true;
    // By reference: copies of the iterator's values cost more than the reads.
    for (auto&& member : element.get_object()) {
        if (member.error() != simdjson::SUCCESS) {
            handOver();
        }
        od::field& field = member.value_unsafe();
        const char* const raw = field.key().raw();
        KeyMemo* const memo = place < memos.size() ? &memos[place] : nullptr;
        ++place;
        RowKey key = RowKey::other;
        if (memo != nullptr && memo->matches(raw)) {
            key = memo->key();
        } else {
            key = memberKey(field);
            if (memo != nullptr) {
                *memo = KeyMemo::of(raw, key);
            }
        }
        od::value& value = field.value();
        switch (key) {
        case RowKey::tradeDate: {
            const std::string_view token = tokenOf(value);
            hasTradeDate = !isNull(token);
            tradeDateIsText = !hasTradeDate || token.front() == '"';
            if (hasTradeDate && tradeDateIsText) {
                row.tradeDate = textOf(value, token);
            } else if (hasTradeDate) {
                skipChecked(value, token);
            }
            break;
        }
        case RowKey::fullTime: {
            const std::string_view token = tokenOf(value);
            if (!training) {
                skipChecked(value, token);
                break;
            }
            row.minute = !isNull(token);
            if (row.minute) {
                if (token.front() != '"') {
                    handOver();
                }
                row.fullTime = textOf(value, token);
            }
            break;
        }
        case RowKey::other:
            skipChecked(value, tokenOf(value));
            break;
        default: {
            const auto index = static_cast<unsigned>(key);
            const std::string_view token = tokenOf(value);
            RowNumber& target = numberAt(row, key);
            if (!startsNumber(token.front())) {
                // Only the optional numbers may be null (zero).
                if (index < 6 || !isNull(token)) {
                    handOver();
                }
                target = RowNumber();
                break;
            }
            double* asDouble = nullptr;
            if (training) {
                asDouble = key == RowKey::close ? &row.closeValue
                    : key == RowKey::amount     ? &row.amountValue
                    : key == RowKey::vol        ? &row.volValue
                                                : nullptr;
            }
            target = rowNumberOf(token, asDouble);
            if (index < 6) {
                required |= 1U << index;
            }
            break;
        }
        }
    }
    const bool dated = row.minute || (hasTradeDate && tradeDateIsText);
    if (!dated || required != kRequiredNumbers) {
        handOver();
    }
    // Here rather than with the candle: the zone lookup locks, and a lock
    // waits for the candle's pending writes.
    row.ts = DateUtil::dateToTimestampMs(row.minute ? row.fullTime : row.tradeDate);
}

constexpr std::size_t kRowsAhead = 4;

} // namespace

// The rows of a list: each row read into the thread's list of rows.
void readRows(od::value list, std::vector<RowValues>& rows, RowList kind)
{
    rows.clear();
    KeyMemos memos;
    // TZ read once for the list's dates.
    const LocalZone::Pin zone;
    for (od::value element : list.get_array()) {
        // A row a few ahead, for writing, where the list has room already.
        if (rows.size() + kRowsAhead < rows.capacity()) {
            const auto* ahead = reinterpret_cast<const std::byte*>(rows.data() + rows.size() + kRowsAhead);
            for (std::size_t offset = 0; offset < sizeof(RowValues); offset += 64) {
                __builtin_prefetch(ahead + offset, 1);
            }
        }
        readRow(element, rows.emplace_back(), kind, memos);
    }
}

} // namespace veldrun::candle_text
