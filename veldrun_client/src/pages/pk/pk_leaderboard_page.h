#pragma once
// "/pk-leaderboard": the season's PK leaderboard. Each opening loads the
// top players, then the user's own rank (one after the other) behind a
// spinner; then the user's own card, kept on top, over the players in the
// service's order scrolling below it, or "No data".

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/pk_notifier.h"

#include <QColor>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <vector>

class QVBoxLayout;

namespace veldrun {

class PageColumn;
class PageContext;
class PageStateView;
class RankCard;

class PKLeaderboardPage : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kAccent = 0xFF00DDAAu;

    explicit PKLeaderboardPage(const PageContext& context, QWidget* parent = nullptr);

    [[nodiscard]] bool isLoading() const { return loading_; }

    // Gold, silver and bronze for ranks 1 to 3; none for the others.
    [[nodiscard]] static std::optional<QColor> medalColor(std::int64_t rank);
    // "1234 Points": the score truncated to a whole number.
    [[nodiscard]] static QString pointsText(double rankScore);
    // "Win Rate:50.00%" from a fraction.
    [[nodiscard]] static QString winRateText(double winRate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> load();
    void render();
    // The own card over the list's column, as wide and as far in.
    void alignMine();

    const PageContext& context_;
    PageStateView* state_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* board_ = nullptr;
    QWidget* mineArea_ = nullptr;
    QWidget* mineSlot_ = nullptr;
    PageColumn* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    // The own card and the players' cards, made once and then updated.
    RankCard* mine_ = nullptr;
    std::vector<RankCard*> cards_;
    toolkit::Watch<PKNotifier> pk_;
    bool loading_ = true;
};

} // namespace veldrun
