#pragma once
// A QR code of a text: square modules in one colour on a transparent (or
// given) ground, with a quiet margin, scaled to the widget. The widget grows
// past its given size where a module would be less than kMinModulePixels.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace veldrun {

class QrCodeView : public QWidget {
    Q_OBJECT
public:
    // Error-correction level: L recovers about 7 % of the modules, M 15 %,
    // Q 25 %, H 30 %.
    enum class Level { L, M, Q, H };

    // The modules of one code; cached per text and level.
    struct Matrix {
        int width = 0; // modules per side
        std::vector<std::uint8_t> dark; // row by row, 1 for a dark module
        [[nodiscard]] bool isDark(int x, int y) const { return dark[static_cast<std::size_t>(y * width + x)] != 0; }
    };

    // Side of a module, at least, in logical pixels: what a phone's camera
    // reads off a screen.
    static constexpr int kMinModulePixels = 2;

    // `size` is the side of the code, margin included, in logical pixels.
    QrCodeView(QString text, int size, Level level = Level::M, QWidget* parent = nullptr);

    [[nodiscard]] const QString& text() const { return text_; }
    void setText(QString text);
    [[nodiscard]] Level level() const { return level_; }
    void setLevel(Level level);
    [[nodiscard]] int codeSize() const { return size_; }
    void setCodeSize(int size);
    // The side shown: the given size, or more for modules of
    // kMinModulePixels inside the margin.
    [[nodiscard]] int shownSide() const;
    // Quiet margin on every side, logical pixels (10 unless set).
    void setMargin(int margin);
    [[nodiscard]] int margin() const { return margin_; }
    // Module colour (black unless set) and ground (transparent unless set).
    void setForeground(QColor color);
    void setBackground(std::optional<QColor> color);

    // Whether the text fits in a code (an empty or too long text does not);
    // nothing is drawn otherwise.
    [[nodiscard]] bool isValid() const { return matrix_ != nullptr; }
    [[nodiscard]] int moduleCount() const { return matrix_ ? matrix_->width : 0; }
    // The code as drawn, `side` pixels square, margin scaled along.
    [[nodiscard]] QImage toImage(int side) const;

    // The modules of `text` at `level`, or null when it cannot be encoded.
    [[nodiscard]] static std::shared_ptr<const Matrix> encode(const QString& text, Level level);

    [[nodiscard]] QSize sizeHint() const override { return {shownSide(), shownSide()}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void reencode();
    void applySide();
    void draw(QPainter& painter, const QRect& box, double margin) const;

    QString text_;
    int size_;
    Level level_;
    int margin_ = 10;
    QColor foreground_{Qt::black};
    std::optional<QColor> background_;
    std::shared_ptr<const Matrix> matrix_;
};

} // namespace veldrun
