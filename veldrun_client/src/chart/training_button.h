#pragma once
// A rounded button of the chart pages, filled or outlined in one colour.

#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QColor>
#include <QPushButton>

namespace veldrun {

// A rounded button in one colour: filled with white bold text, or outlined
// with the colour's text. Tab reaches it; a click leaves the focus.
class TrainingButton : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { filled, outlined };

    TrainingButton(const PageContext& context, Kind kind, Message message, QWidget* parent);

    void setMessage(Message message);
    void setColor(const QColor& color);
    [[nodiscard]] QColor color() const { return color_; }
    // Design height and font size (34 and 14 unless set).
    void setDesignSize(double height, double fontSize);
    void setGlyph(char16_t glyph);
    // Fills the outlined kind with this colour under its outline.
    void setGround(const QColor& ground);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyMetrics();

    const PageContext& context_;
    Kind kind_;
    Message message_ = nullptr;
    QColor color_;
    QColor ground_{Qt::transparent};
    double height_ = 34;
    double fontSize_ = 14;
    char16_t glyph_ = 0;
};

} // namespace veldrun
