#pragma once
// The score line over the battle: "Me  5.00%" at the left in the player's
// colour, the clock "m:ss" in the middle, "-3.00%  Opponent" at the right in
// the opponent's colour, and under them the balance bar of the two rates.
// Dark in both themes.

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace veldrun {

class PageContext;
class PageLabel;

class PkBattleHeader : public QWidget {
    Q_OBJECT
public:
    // The two stretches of the balance bar: the player's (left) and the
    // opponent's (right). They need not add up to 100.
    struct Balance {
        int mine = 50;
        int theirs = 50;
        bool operator==(const Balance&) const = default;
    };

    PkBattleHeader(const PageContext& context, QWidget* parent);

    // None: the time left is not known yet ("--:--").
    void setClock(std::optional<int> remainingSeconds);
    // Rates as ratios (0.05 for 5 %).
    void setRates(double myRate, double opponentRate);
    [[nodiscard]] Balance shownBalance() const { return balance_; }

    // Minutes without a leading zero, seconds with one: 0:00, 3:00, 10:00.
    [[nodiscard]] static QString clockText(int remainingSeconds);
    [[nodiscard]] static QString unknownClockText() { return QStringLiteral("--:--"); }
    // The ratio × 100 with two decimals and "%", no plus sign.
    [[nodiscard]] static QString rateText(double rate);
    // The lead (mine − theirs) held to ±0.2, mapped to 0.1 … 0.9 of the
    // bar; each side's share × 100 truncated.
    [[nodiscard]] static Balance balance(double myRate, double opponentRate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showRates();

    const PageContext& context_;
    double myRate_ = 0;
    double opponentRate_ = 0;
    Balance balance_;
    PageLabel* mine_ = nullptr;
    PageLabel* clock_ = nullptr;
    PageLabel* theirs_ = nullptr;
    QHBoxLayout* bar_ = nullptr;
};

} // namespace veldrun
