#pragma once
// The empty state of a list: a grey icon above a grey line of text, centred;
// or the grey text alone. Grey is the theme's grey 500; the icon may take
// another of the theme's colours.

#include "veldrun_client/src/theme/lk_theme.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace veldrun {

class S;
using Message = QString (S::*)() const;

class EmptyWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr double kIconSize = 48.0; // design units, scaled as a radius
    static constexpr double kFontSize = 14.0; // design units, scaled as a font
    static constexpr double kGap = 12.0;      // design units, height

    // The empty history: a history icon above "No history data", which
    // follows the language.
    explicit EmptyWidget(QWidget* parent = nullptr);
    // `glyph` (material_icons) above `text`.
    EmptyWidget(char16_t glyph, QString text, QWidget* parent = nullptr);
    // `glyph` above the catalogue's `message`, which follows the language.
    EmptyWidget(char16_t glyph, Message message, QWidget* parent = nullptr);
    // The catalogue's `message` alone, without an icon.
    explicit EmptyWidget(Message message, QWidget* parent = nullptr);

    // 0 without an icon.
    [[nodiscard]] char16_t glyph() const { return glyph_; }
    [[nodiscard]] QString text() const;
    void setText(QString text);
    void setMessage(Message message);
    // Icon size in design units (scaled as a radius).
    void setIconSize(double designSize);
    // The grey of the text (and of the icon unless it has its own): the
    // theme's grey 500, or the disabled text colour (useDisabledText).
    [[nodiscard]] QColor color() const;
    // The icon in one of the theme's colours (`&LKTheme::lightGrey`).
    void setIconColour(ThemeColour colour)
    {
        iconColour_ = colour;
        update();
    }
    [[nodiscard]] QColor iconColour() const;
    // Draws in the disabled text colour instead of grey (the failure view).
    void useDisabledText()
    {
        disabledText_ = true;
        update();
    }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont textFont() const;
    // The icon's height and the gap under it; 0 without an icon.
    [[nodiscard]] int iconPixels() const;
    [[nodiscard]] int gapPixels() const;
    [[nodiscard]] QRect textBounds(int width) const;

    char16_t glyph_;
    std::optional<QString> text_; // none: the message, else "No history data"
    Message message_ = nullptr;
    double iconSize_ = kIconSize;
    bool disabledText_ = false;
    ThemeColour iconColour_ = nullptr; // none: the text's colour
};

} // namespace veldrun
