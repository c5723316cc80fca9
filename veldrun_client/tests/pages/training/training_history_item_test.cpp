// A recent session's row keeps its heights for the widths asked: whatever
// changes what it shows or its sizes (another session, a language, a font,
// the window's scale) gives the height a fresh row works out.
#include "veldrun_client/src/pages/training/training_history_item.h"

#include "toolkit/src/locale.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/training/training_session_model.h"
#include "veldrun_client/tests/support/json_helpers.h"
#include "veldrun_client/tests/support/root_scope_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veldrun {
namespace {

using TrainingHistoryItemTest = testing::RootScopeFixture;

// The sessions differ by their stock name, the text whose length decides how the card wraps. The
// name is set after parsing, so it needs no JSON escaping.
TrainingSessionModel session(const QString& stockName)
{
    test_support::Json json = test_support::parse(R"({
        "id": "s1", "ts_code": "000001.SZ", "stock_name": "", "train_type": "min_random",
        "principal": 100000, "available_assets": 52000.5, "holding_shares": 300,
        "cost_price": 12.3, "start_history_date": "2024-01-02",
        "current_history_date": "2024-01-05T00:00:00", "expired_at": "2024-01-06T10:00:00Z",
        "status": "finished", "final_total_assets": 103000.0, "profit_rate": 0.03,
        "created_at": "2024-01-05T09:31:00+08:00"})");
    json["stock_name"] = stockName.toStdString();
    return TrainingSessionModel::fromJson(json);
}

// Restores the process-wide scale to the design size.
struct ScaleReset {
    // As a destructor it also runs when the test leaves early. The last case ends with the window
    // at twice the design size, which would otherwise carry over into later tests.
    ~ScaleReset() { toolkit::ScreenScale::instance().setWindowSize({393, 852}); }
};

TEST_F(TrainingHistoryItemTest, HeightsFollowEveryChangeOfWhatTheRowShows)
{
    ScaleReset reset;
    const PageContext context(*root_, toolkit::PageClock::system());
    const QString shortName = QStringLiteral("Ping An");
    const QString longName = QStringLiteral("A stock name long enough to wrap over two or three lines of the card");
    const struct {
        const char* change;
        // Applied to the row that was asked its heights, and to a fresh one.
        std::function<void(TrainingHistoryItem&)> apply;
    } cases[] = {
        {"another session", [&](TrainingHistoryItem& row) { row.setSession(session(longName)); }},
        {"font", [](TrainingHistoryItem& row) {
             // Wider letters wrap earlier, so this change moves the heights.
             QFont font = row.font();
             font.setFamily(QStringLiteral("Monospace"));
             font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
             row.setFont(font);
         }},
        {"language", [](TrainingHistoryItem& row) {
             // The event is sent by hand once the new texts are loaded, so that the row can read
             // them; sendEvent delivers it before returning.
             S::load(toolkit::Locale(QStringLiteral("zh")));
             QEvent change(QEvent::LanguageChange);
             QCoreApplication::sendEvent(&row, &change);
         }},
        {"window scale", [](TrainingHistoryItem&) {
             // Twice the design size. The scale is shared by the process, so the row itself is not
             // touched and has to notice the change on its own.
             toolkit::ScreenScale::instance().setWindowSize({786, 1704});
         }},
    };
    const int widths[] = {120, 260, 393};
    for (const auto& c : cases) {
        // Language and scale outlive a case, so both are set back before the next one; the font
        // and the session go with the row.
        S::load(toolkit::Locale(QStringLiteral("en")));
        toolkit::ScreenScale::instance().setWindowSize({393, 852});
        TrainingHistoryItem row(context);
        row.setSession(session(shortName));
        // Asking now gives the row heights to keep. Without this there would be no old height to
        // hand back by mistake, and the comparison below would prove nothing.
        int before = 0;
        for (const int width : widths) {
            before += row.heightForWidth(width);
        }
        c.apply(row);

        TrainingHistoryItem fresh(context);
        fresh.setSession(session(shortName));
        // The fresh row gets the same change but was not asked for a height before it, so its
        // answer can't come from an earlier state.
        c.apply(fresh);
        int after = 0;
        for (const int width : widths) {
            EXPECT_EQ(row.heightForWidth(width), fresh.heightForWidth(width)) << c.change << " at " << width;
            after += fresh.heightForWidth(width);
        }
        // If the change left the heights alone, a row with stale heights would pass the comparison
        // above.
        EXPECT_NE(after, before) << c.change << ": the change no longer moves the heights";
    }
}

} // namespace
} // namespace veldrun
