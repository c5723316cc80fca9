#pragma once
// "/target-train-config/:type": sets up a target session of the route's
// kind ("custom", "min_target", "three_min_target"): a stock from the
// picker, a start date (a year back at first), and the button that starts it.

#include <QDateTime>
#include <QVariantMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QAbstractButton;

namespace veldrun {

class AppButton;
class PageContext;
class PageLabel;
class TitleTile;

class TargetTrainConfigPage : public QWidget {
    Q_OBJECT
public:
    // The default start date lies this far before now (365 days).
    static constexpr qint64 kDefaultLookbackSeconds = 31'536'000;
    static inline const QDate kFirstDate{2000, 1, 1};

    // `type`: the route's training kind, "" when absent.
    TargetTrainConfigPage(const PageContext& context, QString type, QWidget* parent = nullptr);

    [[nodiscard]] const QString& type() const { return type_; }
    [[nodiscard]] const std::optional<QVariantMap>& selectedStock() const { return stock_; }
    [[nodiscard]] const QDateTime& startDate() const { return startDate_; }
    // Title and subtitle as shown on the two tiles.
    [[nodiscard]] QStringList stockTileTexts() const;
    [[nodiscard]] QStringList dateTileTexts() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> pickStock();
    QCoro::Task<void> pickDate();
    void startTraining();
    void refresh();
    void applyMetrics();

    const PageContext& context_;
    QString type_;
    std::optional<QVariantMap> stock_;
    QDateTime startDate_;
    QWidget* appBar_ = nullptr;
    QWidget* body_ = nullptr;
    AppButton* back_ = nullptr;
    PageLabel* title_ = nullptr;
    TitleTile* stockTile_ = nullptr;
    TitleTile* dateTile_ = nullptr;
    QWidget* stockGap_ = nullptr;
    QWidget* bottomGap_ = nullptr;
    QAbstractButton* enter_ = nullptr;
    bool picking_ = false;
};

} // namespace veldrun
