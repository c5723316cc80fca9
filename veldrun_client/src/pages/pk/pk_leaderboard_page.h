#pragma once
// "/pk-leaderboard": the season's PK leaderboard. Each opening loads the
// top players, then the user's own rank (one after the other) behind a
// spinner; then the user's own card above the players in the service's
// order, or "No data".

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/pk_notifier.h"

#include <QColor>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>

class QVBoxLayout;

namespace veldrun {

class PageContext;
class PageStateView;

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
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> load();
    void render();

    const PageContext& context_;
    PageStateView* state_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* board_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    toolkit::Watch<PKNotifier> pk_;
    bool loading_ = true;
};

} // namespace veldrun
