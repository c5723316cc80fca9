#pragma once
// A question in a dialog: a bold title, an optional text under it and text
// buttons at the bottom right. It sits over the page that opened it, closes
// with that page, and a click beside it or Esc closes it.

#include "veldrun_client/src/widget/app_button.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace toolkit {
class OverlayDialog;
}

namespace veldrun {

class PageContext;

class AlertDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 360;

    // `content` may be null (a title only).
    AlertDialog(Message title, Message content, QWidget* parent = nullptr);

    // Adds a button at the right of the row.
    AppButton* addButton(Message text, const QString& name, std::optional<QColor> color = std::nullopt);
    // Paints the title in `color` instead of the window text.
    void setTitleColor(const QColor& color);

    // Shows `dialog` (taken over) over `page`, under `tag` when given;
    // answers the overlay's dialog.
    static toolkit::OverlayDialog* open(const PageContext& context, AlertDialog* dialog, QWidget* page,
                                        const QString& tag = {});

private:
    QLabel* title_ = nullptr;
    QLabel* content_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
};

} // namespace veldrun
