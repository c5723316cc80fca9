#pragma once
// The strategy lab's cards: a strategy of the grid, a recent signal, and the
// link-like text of the showcase.

#include "veldrun_client/src/provider/signal_notifier.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>

namespace veldrun {

class PageContext;

// Gains and losses on the lab's cards.
inline const QColor kLabGain(0xFF33BD65u);
inline const QColor kLabLoss(0xFFF54346u);

// A strategy of the grid: icon tile and win rate, name, signal count.
class LabStrategyCard : public RoundedPanel {
    Q_OBJECT
public:
    LabStrategyCard(const PageContext& context, QWidget* parent);

    void setStrategy(const StrategyBriefModel& strategy, const QString& winRate);
    [[nodiscard]] QString strategyId() const { return id_; }
    [[nodiscard]] QString name() const { return name_; }
    [[nodiscard]] char16_t glyph() const { return glyph_; }
    // "Win Rate: 65.4%".
    [[nodiscard]] QString winRateText() const;
    // "Signal Count: 3".
    [[nodiscard]] QString signalCountText() const;

    // What a long win rate or signal count, wrapped at `width`, adds to the
    // card's height.
    [[nodiscard]] int extraHeight(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString id_;
    QString name_;
    QString winRate_;
    std::int64_t signalCount_ = 0;
    char16_t glyph_ = 0;
};

// A recent signal: the change in a circle, the stock and its direction, the
// strategy and the local date, a chevron.
class LabSignalCard : public RoundedPanel {
    Q_OBJECT
public:
    LabSignalCard(const PageContext& context, QWidget* parent);

    void setSignal(const TradeSignalModel& signal);
    [[nodiscard]] QString code() const { return code_; }
    [[nodiscard]] QString stockName() const { return stockName_; }
    [[nodiscard]] QString strategyName() const { return strategy_; }
    [[nodiscard]] QString changeText() const { return change_; }
    [[nodiscard]] QColor changeColor() const;
    [[nodiscard]] bool isBuy() const { return buy_; }
    // "Bullish Signal" or "Bearish Signal".
    [[nodiscard]] QString directionText() const;
    [[nodiscard]] QColor directionColor() const;
    [[nodiscard]] QString dateText() const { return date_; }

    [[nodiscard]] QSize sizeHint() const override;
    // A long strategy name wraps and the card grows.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The strategy and date column's width in a content `width` wide.
    [[nodiscard]] int rightWidth(int width) const;

    QString code_;
    QString stockName_;
    QString strategy_;
    QString change_;
    QString date_;
    bool up_ = false;
    bool buy_ = false;
};

// A wrapping text that acts like a link: a click, Enter or Space runs it.
class LabLinkText : public PageLabel {
public:
    LabLinkText(const PageContext& context, Message message, std::function<void()> run, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> run_;
};

} // namespace veldrun
