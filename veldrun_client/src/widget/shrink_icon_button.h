#pragma once
// A compact icon button: a glyph of the icon font or an image asset, with an
// optional small label under it. Tab reaches it, Enter and Space press it.

#include "veldrun_client/src/core/page_metrics.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace veldrun {

class ShrinkIconButton : public QAbstractButton {
    Q_OBJECT
public:
    // A glyph of the icon font, or the path of an image asset
    // ("assets/svgs/lock.svg").
    using Icon = std::variant<char16_t, QString>;
    // What the icon turns into.
    enum class Content { glyph, svg, png, empty };

    static constexpr double kIconSize = 22; // (r)
    static constexpr double kPadding = 4; // (r)
    static constexpr double kLabelSize = 9; // (r)

    // Without a press handler the button is disabled.
    explicit ShrinkIconButton(Icon icon, std::function<void()> onPressed = {}, QWidget* parent = nullptr);

    void setIcon(Icon icon);
    [[nodiscard]] const Icon& icon() const { return icon_; }
    // None: t2 for a glyph and the label, t1 for an image.
    void setColor(std::optional<QColor> color);
    [[nodiscard]] const std::optional<QColor>& color() const { return color_; }
    void setLabel(QString label);
    [[nodiscard]] const QString& label() const { return label_; }
    void setOnPressed(std::function<void()> onPressed);
    // Space around the icon, design units (r); 4 unless set.
    void setPadding(double padding);
    // Icon size, design units (r); 22 unless set.
    void setIconSize(double size);
    // What the icon size, padding and label size are in; design units
    // unless set.
    void setLengths(Lengths lengths);
    // A rounded fill behind the icon (a highlighted choice); none: clear.
    void setBackground(std::optional<QColor> background);
    [[nodiscard]] const std::optional<QColor>& background() const { return background_; }

    [[nodiscard]] static Content contentOf(const Icon& icon);
    [[nodiscard]] Content content() const { return contentOf(icon_); }
    // The colour the icon and the label are drawn in now.
    [[nodiscard]] QColor iconColor() const;
    [[nodiscard]] QColor labelColor() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] int iconPixels() const;
    [[nodiscard]] int padding() const;
    [[nodiscard]] QSize iconBox() const;
    [[nodiscard]] QFont labelFont() const;

    Icon icon_;
    std::optional<QColor> color_;
    std::optional<QColor> background_;
    double padding_ = kPadding;
    double iconSize_ = kIconSize;
    Lengths lengths_ = Lengths::design;
    QString label_;
    std::function<void()> onPressed_;
};

} // namespace veldrun
