#pragma once
// The search page's training cards and the set-up page's choices.

#include "veldrun_client/src/pages/search/hover_button.h"
#include "veldrun_client/src/pages/search/title_lines.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QColor>
#include <QFont>

#include <optional>

namespace veldrun {

// A button of the search look with a title over a subtitle (TitleLines,
// as high as they need at its width) in a rounded outline, an icon at its end and, when its
// look has one, a coloured bar before the text: the search page's training
// cards and the set-up page's choices.
class TitleTile : public HoverButton {
public:
    // The defaults are a plain choice: outline only, no bar.
    struct Look {
        char16_t glyph = 0;
        // The bar before the text; none: the text starts at the padding.
        std::optional<QColor> bar;
        double radius = 10;
        // The outline, and the ground inside it (none: the page's shows
        // through), in a light and a dark palette.
        QColor border;
        QColor darkBorder;
        std::optional<QColor> ground;
        std::optional<QColor> darkGround;
        double titleSize = 16;
        int titleWeight = 500;
        double subtitleSize = 14;
        int subtitleWeight = 400;
        // The subtitle on one line, cut with an ellipsis; else it wraps.
        bool subtitleCut = false;
        // The least height, and the room above and below the two lines.
        double minHeight = 72;
        double textPadding = 12;
        // Between the text and the end icon.
        double iconGap = 16;
    };

    TitleTile(Look look, QWidget* parent);

    // Texts as given, or catalogue texts read again in the current language.
    void setTexts(QString title, QString subtitle);
    void setTexts(Message title, Message subtitle);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The texts' box in a tile `size` large.
    [[nodiscard]] QRect textBox(QSize size) const;
    [[nodiscard]] TitleLines lines() const;
    [[nodiscard]] QFont titleFont() const;
    [[nodiscard]] QFont subtitleFont() const;

    Look look_;
    QString title_;
    QString subtitle_;
    Message titleMessage_ = nullptr;
    Message subtitleMessage_ = nullptr;
};

} // namespace veldrun
