#pragma once
// The view behind a chart's main chart: a watermark row in its bottom-start
// corner that takes its place but paints nothing visible.

#include <QMargins>
#include <QWidget>

namespace veldrun {

class LumoKlineMarkView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kOpacity = 0.2;

    // The pages give 10 at the start and 10 at the bottom.
    explicit LumoKlineMarkView(QMargins margin = QMargins(10, 0, 0, 10), QWidget* parent = nullptr);

    // The row in the corner (its logo is laid out but never shown).
    [[nodiscard]] QWidget* markRow() const { return row_; }

private:
    QWidget* row_ = nullptr;
};

} // namespace veldrun
