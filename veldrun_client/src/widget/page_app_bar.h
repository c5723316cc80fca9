#pragma once
// The bar at the top of a page: an optional back arrow, the title centred,
// and actions at the right (icon or text buttons). Esc anywhere on the page
// presses the back arrow. Texts come from the catalogue and follow the
// language; lengths follow the window's scale.

#include "veldrun_client/src/widget/page_text.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace veldrun {

class PageContext;

// An icon or a text button of the app bar (or any bar-like row).
class BarButton : public QAbstractButton {
    Q_OBJECT
public:
    // An icon with `tip` as its tool tip.
    BarButton(char16_t glyph, Message tip, QWidget* parent);
    // A text, optionally behind an icon.
    explicit BarButton(Message text, QWidget* parent, char16_t glyph = 0);

    // Painted in this colour; else the bar's text colour.
    void setColor(std::optional<QColor> color);
    // Painted in this role of its palette (read at each paint).
    void setColorRole(QPalette::ColorRole role);
    // Filled with the primary colour, in its text colour, with rounded
    // corners: a floating action.
    void setFilled(bool filled);
    void setMessage(Message text);
    [[nodiscard]] bool isIconOnly() const { return iconOnly_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void retranslate();
    [[nodiscard]] QColor foreground() const;

    char16_t glyph_ = 0;
    Message message_ = nullptr;
    bool iconOnly_ = false;
    bool filled_ = false;
    std::optional<QColor> color_;
    QPalette::ColorRole role_ = QPalette::WindowText;
};

class PageAppBar : public QWidget {
    Q_OBJECT
public:
    enum class Look {
        plain, // the page background with a hairline below
        primary, // filled with the primary colour, white text
        transparent, // nothing behind the title
    };
    static constexpr double kHeight = 56.0; // design units, scaled as a radius
    static constexpr double kTitleSize = 18.0; // design font size

    // `page` is the page the bar sits on (Esc there goes back).
    PageAppBar(const PageContext& context, Message title, QWidget* page);

    void setTitle(Message title);
    // A title made of more than one text, asked again on every language switch.
    void setTitleText(std::function<QString()> title);
    // A fixed title, the same in every language.
    void setTitleText(const QString& title);
    void setLook(Look look);
    [[nodiscard]] Look look() const { return look_; }
    // The back arrow: pops the page (the router's pop guard may refuse).
    void setBackVisible(bool visible);
    [[nodiscard]] BarButton* backButton() const { return back_; }
    // Adds an action at the right end; the bar owns it.
    BarButton* addAction(BarButton* button, const QString& name);
    [[nodiscard]] QLabel* titleLabel() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMetrics();
    void applyLook();
    void placeTitle();

    const PageContext& context_;
    Look look_ = Look::plain;
    Message titleMessage_ = nullptr;
    std::function<QString()> titleText_;
    QLabel* title_ = nullptr;
    BarButton* back_ = nullptr;
    QWidget* leading_ = nullptr;
    QWidget* trailing_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
};

} // namespace veldrun
