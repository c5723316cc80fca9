#pragma once
// The strategy lab's hot stocks: read from the configuration, each on a chip.

#include "veldrun_client/src/model/json_value.h"

#include <QAbstractButton>
#include <QString>

#include <optional>
#include <vector>

namespace veldrun {

// One configured hot stock.
struct HotStock {
    QString name;
    QString code;
    bool operator==(const HotStock&) const = default;
};

// The hot stocks of the "general_data" value: its "hot_stock" list, one per
// map element with a non-empty "namne" and "code" (possibly none). None, so
// no card, without a non-empty list or when a name or code is not a text.
[[nodiscard]] std::optional<std::vector<HotStock>> hotStocksOf(const std::optional<JsonValue>& generalData);

// A hot stock's name on a small tinted pill.
class LabChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit LabChip(QWidget* parent);

    void setStock(const HotStock& stock);
    [[nodiscard]] const HotStock& stock() const { return stock_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HotStock stock_;
};

} // namespace veldrun
