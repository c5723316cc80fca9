#pragma once
// Design-size scaling: pages state lengths for a 393 × 852 screen; these
// factors map them to the window at hand.

#include <QObject>
#include <QPointer>
#include <QSizeF>

class QWidget;

namespace toolkit {

class ScreenScale : public QObject {
    Q_OBJECT
public:
    static constexpr double kDesignWidth = 393.0;
    static constexpr double kDesignHeight = 852.0;
    // Windows lower than this scale heights as if they were this high.
    static constexpr double kMinDesignHeight = 700.0;

    explicit ScreenScale(QObject* parent = nullptr);

    // The process-wide instance that pages and text styles read.
    static ScreenScale& instance();

    // Follows the size of `window` from now on (replaces an earlier one).
    void track(QWidget* window);
    void setWindowSize(const QSizeF& size);

    [[nodiscard]] QSizeF windowSize() const { return size_; }
    [[nodiscard]] double widthFactor() const { return width_; }
    [[nodiscard]] double heightFactor() const { return height_; }
    // Radii and font sizes: the smaller of the two factors.
    [[nodiscard]] double radiusFactor() const;

    [[nodiscard]] double w(double designLength) const { return designLength * width_; }
    [[nodiscard]] double h(double designLength) const { return designLength * height_; }
    [[nodiscard]] double r(double designRadius) const { return designRadius * radiusFactor(); }
    [[nodiscard]] double sp(double designFontSize) const { return designFontSize * radiusFactor(); }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QSizeF size_{kDesignWidth, kDesignHeight};
    double width_ = 1.0;
    double height_ = 1.0;
};

} // namespace toolkit
