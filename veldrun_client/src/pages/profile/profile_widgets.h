#pragma once
// Pieces of the account pages: the app bar, menu rows and the small buttons
// of cards and dialogs.
// Like the sign-in pieces they paint with palette roles (Window the page,
// Base the cards, Link the primary colour), take design lengths through the
// page metrics and read their texts again on a language switch.

#include "veldrun_client/src/pages/auth/auth_pages.h"
#include "veldrun_client/src/widget/dialog_card.h"

#include <QAbstractButton>
#include <QWidget>

class QKeyEvent;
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

// Goes back from a pushed page: pops when the router can, else opens "/home".
void goBack(const PageContext& context);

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
