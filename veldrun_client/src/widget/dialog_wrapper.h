#pragma once
// The frame of a dialog: its content on a rounded background whose corners
// follow where the dialog is anchored, with an optional shadow in the room
// it keeps around the background. Changes of its shape and colour animate.

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/widget/card_shadow.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <chrono>
#include <optional>

class QVariantAnimation;

namespace veldrun {

class LKTheme;

class DialogWrapper : public QWidget {
    Q_OBJECT
public:
    enum Corner { TopLeft = 0x1, TopRight = 0x2, BottomLeft = 0x4, BottomRight = 0x8 };
    Q_DECLARE_FLAGS(Corners, Corner)

    static constexpr double kCornerRadius = 8.0; // design units, scaled as a radius
    static constexpr std::chrono::milliseconds kAnimation{200};

    // Without a background the current colour set's page background is used,
    // read now and again whenever the colour set changes.
    DialogWrapper(QWidget* content, Qt::Alignment alignment, std::optional<QColor> background = std::nullopt,
                  QWidget* parent = nullptr);
    ~DialogWrapper() override;

    [[nodiscard]] QWidget* content() const { return content_; }
    // Puts `content` in the frame (the old content is deleted).
    void setContent(QWidget* content);

    // Changes while shown animate from what is drawn then.
    [[nodiscard]] Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    // The colour it shows once settled.
    [[nodiscard]] QColor background() const { return to_.colour; }
    void setBackground(std::optional<QColor> background);
    // A shadow (pixels) around the background, in room kept as the frame's
    // contents margins, as much on opposite sides; a null one keeps none.
    void setShadow(const CardShadow& shadow);
    [[nodiscard]] const CardShadow& shadow() const { return shadow_; }

    // Top centre rounds the bottom corners, bottom centre the top ones,
    // anything else all four.
    [[nodiscard]] static Corners roundedCorners(Qt::Alignment alignment);
    [[nodiscard]] double cornerRadius() const;

    // As drawn now: the colour, and how round each corner is (0 square, 1 the
    // full radius) in the order top left, top right, bottom left, bottom right.
    [[nodiscard]] QColor paintedBackground() const { return painted().colour; }
    [[nodiscard]] std::array<double, 4> paintedCorners() const { return painted().corners; }
    [[nodiscard]] bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Look {
        QColor colour;
        std::array<double, 4> corners{};
    };
    [[nodiscard]] static Look lookOf(Qt::Alignment alignment, const QColor& colour);
    [[nodiscard]] Look painted() const;
    void moveTo(const Look& look);

    QWidget* content_ = nullptr;
    Qt::Alignment alignment_;
    CardShadow shadow_;
    bool ownBackground_ = false;
    Look from_;
    Look to_;
    QVariantAnimation* animation_ = nullptr;
    toolkit::Watch<toolkit::ValueNotifier<const LKTheme*>> themeWatch_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DialogWrapper::Corners)

} // namespace veldrun
