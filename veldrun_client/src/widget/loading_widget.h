#pragma once
// A turning circular spinner of a given size, centred in the widget.

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace veldrun {

class LoadingWidget : public QWidget {
    Q_OBJECT
public:
    // `size` is the spinner's diameter in logical pixels.
    explicit LoadingWidget(int size = 30, QWidget* parent = nullptr);
    // A pane in `parent` with a spinner of `size` named `name` in its centre:
    // what a page shows while its content loads.
    static QWidget* centredPane(QWidget* parent, const QString& name, int size = 36);
    // A spinner of a design diameter (scaled as a radius), sized again when
    // the window's scale changes.
    static LoadingWidget* designSized(double designSize, QWidget* parent);

    [[nodiscard]] int spinnerSize() const { return size_; }
    void setSpinnerSize(int size);
    // `size` logical pixels from now on, a design-sized spinner too.
    void keepSize(int size);
    // The arc's colour; without one the theme's primary colour (the palette's
    // link role).
    void setColor(std::optional<QColor> color);
    [[nodiscard]] QColor color() const;
    // Turns only while shown.
    [[nodiscard]] bool isSpinning() const { return timer_.isActive(); }
    // Draws every spinner as it stands `elapsedMs` into its turn, for
    // pictures that must not change from run to run; nothing: turning.
    static void holdAt(std::optional<qint64> elapsedMs);

    [[nodiscard]] QSize sizeHint() const override { return {size_, size_}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int size_;
    bool kept_ = false;
    std::optional<QColor> color_;
    QTimer timer_;
    QElapsedTimer clock_;
};

} // namespace veldrun
