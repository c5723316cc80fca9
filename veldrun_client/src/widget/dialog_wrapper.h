#pragma once
// The frame of a dialog: its content on a rounded background whose corners
// follow where the dialog is anchored.

#include <QColor>
#include <QWidget>

#include <optional>

namespace veldrun {

class DialogWrapper : public QWidget {
    Q_OBJECT
public:
    enum Corner { TopLeft = 0x1, TopRight = 0x2, BottomLeft = 0x4, BottomRight = 0x8 };
    Q_DECLARE_FLAGS(Corners, Corner)

    static constexpr double kCornerRadius = 8.0; // design units, scaled as a radius

    // Without a background the current colour set's page background is used,
    // read now.
    DialogWrapper(QWidget* content, Qt::Alignment alignment, std::optional<QColor> background = std::nullopt,
                  QWidget* parent = nullptr);

    [[nodiscard]] QWidget* content() const { return content_; }
    [[nodiscard]] Qt::Alignment alignment() const { return alignment_; }
    [[nodiscard]] QColor background() const { return background_; }
    // Top centre rounds the bottom corners, bottom centre the top ones,
    // anything else all four.
    [[nodiscard]] static Corners roundedCorners(Qt::Alignment alignment);
    [[nodiscard]] double cornerRadius() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_ = nullptr;
    Qt::Alignment alignment_;
    QColor background_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DialogWrapper::Corners)

} // namespace veldrun
