#pragma once
// Pieces of the account pages: the profile's header card, menu rows and the
// accent of the sign-out button.
// Like the sign-in pieces they paint with palette roles (Window the page,
// Base the cards, Link the primary colour), take design lengths through the
// page metrics and read their texts again on a language switch.

#include "veldrun_client/src/widget/card.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QAbstractButton>
#include <QWidget>

#include <utility>

class QHBoxLayout;
class QKeyEvent;
class QVBoxLayout;

namespace veldrun {

class AvatarWidget;
class LoadingWidget;
class PageContext;

// The accent of the sign-out button.
inline const QColor kDangerColor = QColor(0xFFFF5252u);

// The card over the profile's menu: the avatar, a title, the e-mail under it
// and a spinner while a rename runs, at the lengths of its look (the narrow
// layout's, or the wide layout's that greets the user and ends in the
// settings button).
class ProfileHeader : public Card {
    Q_OBJECT
public:
    // Sizes in design lengths: the texts' in sp, the gaps' as their comments say.
    struct Look {
        QString name; // the card's object name
        double avatar = 48;
        double titleSize = 17;
        int titleWeight = 600;
        QString titleName; // the title label's object name
        double emailSize = 13;
        double busy = 20;
        double textSpacing = 4; // between title and e-mail (h)
        double avatarGap = 14; // between avatar and texts (r)
        double padding = 16; // on every side (r)
        bool textsCentred = false; // the texts kept together in the row's middle
    };
    // The narrow layout's: the name as the title.
    [[nodiscard]] static Look narrow();
    // The wide layout's: larger, a greeting as the title.
    [[nodiscard]] static Look wide();

    ProfileHeader(const PageContext& context, const Look& look, QWidget* parent);

    // Puts `widget` at the end of the row.
    void addTrailing(QWidget* widget);
    // Shows a user: `title` over `email`, the picture at `avatarUrl` (or the
    // initials of `name`), the spinner while `busy`.
    void showUser(const QString& title, const QString& email, const QString& avatarUrl, const QString& name, bool busy);

private:
    QHBoxLayout* row_ = nullptr;
    AvatarWidget* avatar_ = nullptr;
    PageLabel* title_ = nullptr;
    PageLabel* email_ = nullptr;
    LoadingWidget* busy_ = nullptr;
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
    // A long title wraps and the row grows with it.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTrailing();
    // The title's box across a row `width` wide.
    [[nodiscard]] std::pair<double, double> titleSpan(int width) const;

    const PageContext& context_;
    char16_t glyph_;
    Message title_;
    QWidget* trailing_ = nullptr;
};

} // namespace veldrun
