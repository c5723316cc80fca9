#pragma once
// A question over the page that opened it: a bold title, an optional text
// under it and the answers as buttons. It is a card whose family sets its
// look; it closes with its page, and a click beside it or Esc closes it.
// Its answers stand side by side, or one under the other when the row
// would cut a label.
//
//   auto* dialog = new AlertDialog(context_, &S::prompt, &S::confirmCloseTicket);
//   AppButton* cancel = dialog->addButton(&S::cancel, QStringLiteral("cancelClose"));
//   AppButton* confirm = dialog->addButton(&S::confirmClose, QStringLiteral("confirmClose"), colour,
//                                          AlertDialog::Role::main);
//   const QPointer<toolkit::OverlayDialog> shown = AlertDialog::open(context_, dialog, this);

#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/dialog_card.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLayout;

namespace toolkit {
class OverlayDialog;
}

namespace veldrun {

class ButtonRow;
class PageContext;
class PageLabel;

class AlertDialog : public DialogCard {
    Q_OBJECT
public:
    // Which answer a button gives: the quiet one (cancel, stay, wait) or the
    // main one; the family draws them differently.
    enum class Role { quiet, main };

    // How a family of questions looks.
    struct Style {
        enum class Family {
            // An 18/600 title and grey 14/400 text at the start, text buttons
            // at the end, on the page's base colour (tickets).
            plain,
            // The PK pages: an 18/700 title, 15/400 text, a text button and a
            // danger button at the end, on the page background.
            arena,
            // The training pages: a centred 17/700 title and 14/400 text, an
            // outlined and a filled button of equal width, on the chart
            // theme's card colour.
            choice,
            // White with dark text in either theme: an 18/700 title, grey
            // 14/400 text, two filled buttons of equal width (the watchlist).
            light,
        };
        Family family = Family::plain;
        Frame frame;
        // Kept around the dialog, a design length scaled as a radius.
        std::optional<double> margin;
        // The card takes the page's palette.
        bool pagePalette = false;
    };
    [[nodiscard]] static Style plain();
    [[nodiscard]] static Style arena();
    // The card's 280 design units scaled along `widthAxis`.
    [[nodiscard]] static Style choice(Axis widthAxis = Axis::r);
    [[nodiscard]] static Style light();

    // `text` may be null (a title only, or a text given by `setText`).
    AlertDialog(const PageContext& context, Message title, Message text, const Style& style = plain(),
                QWidget* parent = nullptr);

    // A text built with values, asked again on every language switch.
    void setText(std::function<QString()> text);
    // Adds a button after the others, drawn as the family draws `role`;
    // `color` is its ink (text and outlined buttons) or its fill.
    AppButton* addButton(Message text, const QString& name, std::optional<QColor> color = std::nullopt,
                         Role role = Role::quiet);
    // Shows `icon` (taken over) at the start of the title's line.
    void setTitleIcon(QWidget* icon);
    // Adds `content` (taken over) under the title and text, over the
    // answers: a choice the question offers (the back-test configurations).
    void addContent(QLayout* content);
    // Paints the title or the text in `color` instead of the family's.
    void setTitleColor(const QColor& color);
    void setTextColor(const QColor& color);

    [[nodiscard]] PageLabel* titleLabel() const { return title_; }
    // Null without a text.
    [[nodiscard]] PageLabel* textLabel() const { return text_; }
    [[nodiscard]] Style::Family family() const { return family_; }

    // Shows `dialog` (taken over) over `page`, which owns it, under `tag`
    // when given; answers the overlay's dialog.
    static QPointer<toolkit::OverlayDialog> open(const PageContext& context, AlertDialog* dialog, QWidget* page,
                                                 const QString& tag = {});

protected:
    void changeEvent(QEvent* event) override;

private:
    PageLabel* makeText();

    const PageContext& pageContext_;
    Style::Family family_;
    std::optional<double> margin_;
    bool pagePalette_ = false;
    PageLabel* title_ = nullptr;
    PageLabel* text_ = nullptr;
    QHBoxLayout* titleLine_ = nullptr;
    std::function<QString()> textSource_;
    ButtonRow* buttons_ = nullptr;
};

} // namespace veldrun
