#pragma once
// Pieces of the account pages: menu rows and the accent of the sign-out
// button.
// Like the sign-in pieces they paint with palette roles (Window the page,
// Base the cards, Link the primary colour), take design lengths through the
// page metrics and read their texts again on a language switch.

#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QAbstractButton>
#include <QWidget>

class QKeyEvent;
class QVBoxLayout;

namespace veldrun {

class PageContext;

// The accent of the sign-out button.
inline const QColor kDangerColor = QColor(0xFFFF5252u);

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

} // namespace veldrun
