#pragma once
// Pieces of the account pages: the app bar, the scrolling column, cards of
// menu rows, the theme switch and the small buttons of cards and dialogs.
// Like the sign-in pieces they paint with palette roles (Window the page,
// Base the cards, Link the primary colour), take design lengths through the
// page metrics and read their texts again on a language switch.

#include "veldrun_client/src/pages/auth/auth_pages.h"
#include "veldrun_client/src/widget/dialog_card.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QWidget>

class QKeyEvent;

namespace toolkit {
class RefreshableList;
} // namespace toolkit
class QVBoxLayout;

namespace veldrun {

class PageContext;

// The accent of the sign-out button.
inline const QColor kDangerColor = QColor(0xFFFF5252u);

// A bar with the page title centred and, with `back`, an arrow before it
// that goes back (Esc anywhere in the page does the same).
class ProfileAppBar : public QWidget {
    Q_OBJECT
public:
    ProfileAppBar(const PageContext& context, Message title, bool back, QWidget* parent);

    [[nodiscard]] AuthText* title() const { return title_; }

private:
    AuthText* title_ = nullptr;
};

// Lays `page` out as `bar` over `body` (which takes the free height) on the
// page background.
void stackUnderBar(QWidget* page, QWidget* bar, QWidget* body);
// Enter and Return click `button`; answers whether the key was one of them.
bool clickOnEnter(QAbstractButton* button, const QKeyEvent* event);

// Sets up the view of `list` for cards shown as index widgets: no frame,
// selection or focus, the page background, rows `rowHeight` high (a design
// length scaled as a radius), scrolled by pixel.
void prepareCardList(toolkit::RefreshableList* list, const PageContext& context, double rowHeight);

// Equal margins of a design length, scaled as a radius (so a wide window
// does not stretch them).
[[nodiscard]] QMargins uniformMargins(const PageMetrics& metrics, double length);

// Goes back from a pushed page: pops when the router can, else opens "/home".
void goBack(const PageContext& context);

// A vertically scrolling column on the page background, centred and at most
// `maxWidth` wide (0: the full width), with design margins around it.
class PageColumn : public QScrollArea {
    Q_OBJECT
public:
    PageColumn(const PageContext& context, QWidget* parent);

    [[nodiscard]] QVBoxLayout* column() const { return column_; }
    void setMaxContentWidth(int maxWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitContent();

    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    int maxWidth_ = 0;
};

// A rounded card in the card colour (the palette's base role).
class Card : public QWidget {
    Q_OBJECT
public:
    Card(const PageContext& context, QWidget* parent);

    [[nodiscard]] QVBoxLayout* body() const { return body_; }
    // Appends `row`, with a divider above all but the first.
    void addRow(QWidget* row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PageContext& context_;
    QVBoxLayout* body_ = nullptr;
    int rows_ = 0;
};

// A list row: an icon in the primary colour, the title and at the end the
// trailing control or a grey chevron. A click, Enter or Space anywhere but on
// the trailing control runs `clicked`.
class MenuRow : public QAbstractButton {
    Q_OBJECT
public:
    MenuRow(const PageContext& context, char16_t glyph, Message title, QWidget* parent);

    void setGlyph(char16_t glyph);
    void setTitle(Message title);
    void setTrailing(QWidget* trailing);
    [[nodiscard]] QString title() const { return text(); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const PageContext& context_;
    char16_t glyph_;
    Message title_;
    QWidget* trailing_ = nullptr;
};

// An on/off switch: a track in the primary colour while on, a round knob.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    ToggleSwitch(const PageContext& context, QWidget* parent);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PageContext& context_;
};

// A button with a rounded outline in `color` (the primary colour when
// none), as wide as its row.
class OutlineButton : public QPushButton {
    Q_OBJECT
public:
    OutlineButton(const PageContext& context, Message message, std::optional<QColor> color, QWidget* parent);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const PageContext& context_;
    Message message_;
    std::optional<QColor> color_;
};

} // namespace veldrun
