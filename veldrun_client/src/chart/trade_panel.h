#pragma once
// The trade panel of a training session: the side switch (buy red, sell
// green), the amount with steps of 100, the fractions of what can be bought
// or sold, Confirm, the step button, the estimated amount and how many
// shares can be traded. The battle's panel starts at 0 without steps, offers
// a third instead of a quarter, names its confirm button after the side and
// shows the estimate alone. It books nothing itself: the page answers its
// signals.

#include "veldrun_client/src/model/training/trade_type.h"
#include "veldrun_client/src/provider/trade_result_type.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLineEdit;

namespace veldrun {

class AppButton;
class PageContext;
class PageLabel;

class TradePanel : public QWidget {
    Q_OBJECT
public:
    enum class Kind { training, battle };

    static constexpr std::int64_t kLot = 100;
    static inline const QString kStartAmount = QStringLiteral("100");

    TradePanel(const PageContext& context, QWidget* parent, Kind kind = Kind::training);

    // A trade the page sent, held by the page while it is on its way: Confirm
    // (a click, Enter) takes no press until it has gone, so a double-click
    // books one order. The step button keeps taking every press.
    class TradeOnItsWay {
    public:
        explicit TradeOnItsWay(TradePanel& panel);
        ~TradeOnItsWay();
        TradeOnItsWay(const TradeOnItsWay&) = delete;
        TradeOnItsWay& operator=(const TradeOnItsWay&) = delete;

        // After the trade was booked: the amount goes back to its start,
        // unless the user has changed it since it was sent.
        void resetAmountUnlessChanged();

    private:
        QPointer<TradePanel> panel_;
        QString sentAmount_;
    };

    // The newest close, the available cash and the held shares.
    void setQuote(double price, double available, std::int64_t held);
    // A running session colours Confirm by the side and the step button
    // blue; an ended one greys both.
    void setRunning(bool running);
    void setStepLabel(Message label);
    // The colours of buying and selling: the sides, Confirm and the fractions
    // (the training colours unless set).
    void setSideColors(const QColor& buy, const QColor& sell);

    [[nodiscard]] TradeType side() const { return side_; }
    // The amount text as a whole base-10 number, else 0.
    [[nodiscard]] std::int64_t amount() const;
    void resetAmount();
    // The amount to book; none (with the toast "Please enter valid trading
    // shares") when it is not a whole positive number.
    [[nodiscard]] std::optional<std::int64_t> tradeAmount() const;
    // The toast of a booked trade.
    void showTradeResult(TradeResultType result);
    // A trade is on its way: Confirm takes no press.
    [[nodiscard]] bool tradeOnItsWay() const { return tradeOnItsWay_; }
    [[nodiscard]] QLineEdit* amountInput() const { return amount_; }
    // The controls a guided tour points at.
    [[nodiscard]] QWidget* buyButton() const;
    [[nodiscard]] QWidget* sellButton() const;
    [[nodiscard]] QWidget* confirmButton() const;
    [[nodiscard]] QWidget* stepButton() const;

    // The whole text as a base-10 integer; 0 for anything else, overflow too.
    [[nodiscard]] static std::int64_t parseAmount(const QString& text);
    // Whole lots of `fraction` of what `available` buys at `price`; 0 for a
    // price that is not positive.
    [[nodiscard]] static std::int64_t buyableShares(double available, double price, double fraction);
    // Whole lots of `fraction` of the held shares.
    [[nodiscard]] static std::int64_t sellableShares(std::int64_t held, double fraction);
    // What a fraction chip writes: a buy at a positive price takes the
    // available cash, a sell the held shares; a buy without a price the held
    // shares in the battle, nothing in training.
    [[nodiscard]] static std::int64_t fractionShares(Kind kind, TradeType side, double price, double available,
                                                     std::int64_t held, double fraction);

signals:
    void confirmPressed();
    void stepPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QHBoxLayout* buildSideRow();
    QHBoxLayout* buildActionRow();
    QHBoxLayout* buildInfoRow();
    void selectSide(TradeType side);
    void adjustAmount(std::int64_t delta);
    void applyFraction(double fraction);
    void refresh();
    void applySideWidths();

    const PageContext& context_;
    Kind kind_;
    TradeType side_ = TradeType::buy;
    double price_ = 0;
    double available_ = 0;
    std::int64_t held_ = 0;
    bool running_ = true;
    bool wide_ = false;
    bool tradeOnItsWay_ = false;
    QColor buyColor_;
    QColor sellColor_;

    QAbstractButton* buySide_ = nullptr;
    QAbstractButton* sellSide_ = nullptr;
    AppButton* minus_ = nullptr;
    AppButton* plus_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QList<AppButton*> fractions_;
    AppButton* confirm_ = nullptr;
    AppButton* step_ = nullptr;
    PageLabel* estimate_ = nullptr;
    PageLabel* tradable_ = nullptr;
};

} // namespace veldrun
