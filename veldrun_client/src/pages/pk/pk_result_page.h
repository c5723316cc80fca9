#pragma once
// "/pk-result": the outcome of the battle just finished, dark in both
// themes. Victory, defeat or draw over a glow in its colour, what it means
// for the bet, the stock and start day, and a card per player with the final
// rate and the numbers of buys and sells. "Return to Arena" starts the
// arena afresh. Without a room it goes home at once; a detail that cannot be
// loaded is told, with the way back.

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace veldrun {

class PKDetailModel;
class PKPlayerInfo;
class PageContext;
class PageLabel;
class PageStateView;
class AppButton;

class PKResultPage : public QWidget {
    Q_OBJECT
public:
    explicit PKResultPage(const PageContext& context, QWidget* parent = nullptr);

    // "+" above 0, the ratio × 100 with two decimals, "%".
    [[nodiscard]] static QString scoreText(double score);
    // How many of the trades are of `type` ("buy" or "sell").
    [[nodiscard]] static int tradeCount(const PKPlayerInfo& player, const char* type);
    // The room whose result the page shows ("" for none).
    [[nodiscard]] const QString& roomId() const { return roomId_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildResult();
    void buildState();
    void buildReturnButton();
    void buildColumn();
    void buildKeys();
    QCoro::Task<> loadResult();
    void showResult(const PKDetailModel& detail);
    void showFailure(const QString& message);
    // The texts built from the catalogue, in the current language.
    void retranslate();
    void returnToArena();

    const PageContext& context_;
    // The room whose result shows: the one the PK state held as the page
    // opened.
    QString roomId_;
    QColor glow_;
    // The glow's centre across the page, 0 … 1.
    double glowAt_ = 0.5;

    PageStateView* state_ = nullptr;
    PageLabel* failureText_ = nullptr;
    QWidget* result_ = nullptr;
    PageLabel* title_ = nullptr;
    PageLabel* subtitle_ = nullptr;
    PageLabel* target_ = nullptr;
    QWidget* cards_ = nullptr;
    AppButton* returnButton_ = nullptr;
    // The battle's stock and start, once shown; the service's failure text.
    QString targetCode_;
    QString targetDate_;
    QString failureMessage_;
};

} // namespace veldrun
