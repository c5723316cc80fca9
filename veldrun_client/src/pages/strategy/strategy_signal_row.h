#pragma once
// A row of the strategy detail's signal list.

#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QColor>
#include <QString>

namespace veldrun {

class PageContext;

// A row of the signal list: arrow, name over code, signed change.
class StrategySignalRow : public RoundedPanel {
    Q_OBJECT
public:
    StrategySignalRow(const PageContext& context, QWidget* parent);

    void setSignal(const StrategySignalItem& signal);
    [[nodiscard]] QString code() const { return code_; }
    [[nodiscard]] QString stockName() const { return name_; }
    [[nodiscard]] bool isBuy() const { return buy_; }
    [[nodiscard]] QString changeText() const { return change_; }
    [[nodiscard]] QColor changeColor() const;

    // The name wraps whole: the row is as high as it needs.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The name's width in a row `width` wide.
    [[nodiscard]] int nameWidth(int width) const;
    QString code_;
    QString name_;
    QString change_;
    bool up_ = false;
    bool buy_ = false;
};

} // namespace veldrun
