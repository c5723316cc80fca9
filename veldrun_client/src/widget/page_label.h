#pragma once
// A page's label: a catalogue text read again on a language switch, in a
// design size applied again when the window's scale changes.

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

#include <array>
#include <cstddef>
#include <utility>

class QTextLayout;
class QWidget;

namespace veldrun {

class PageContext;

// One line of text in a design size (or logical pixels) and weight and a
// palette role (window text unless set), from the catalogue or plain. With
// `shrinkToFit` a text wider than the label is drawn smaller until it fits;
// with a line height each line of it is that many times the font size high.
// A wrapped label breaks a word wider than its line inside the word when
// asked to (`setBreakLongWords`), instead of holding itself that wide.
class PageLabel : public QLabel {
    Q_OBJECT
public:
    PageLabel(const PageContext& context, Message message, double fontSize, int weight, QWidget* parent,
              Lengths lengths = Lengths::design);

    void setMessage(Message message);
    void setPlainText(const QString& text);
    void setShrinkToFit(bool shrink);
    void setFamily(const QString& family);
    // A fixed colour instead of the palette role; invalid: the role again.
    void setColor(const QColor& color);
    // Lines `factor` times the font size high, the room beyond the glyphs
    // shared above and below them as their ascent and descent are; 0: the
    // font's own line spacing.
    void setLineHeight(double factor);
    // With word wrap: a word wider than the line breaks inside it, at any
    // width (a name from the service); other words still wrap whole.
    void setBreakLongWords(bool breaks);
    [[nodiscard]] bool breaksLongWords() const { return breakLongWords_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // QLabel lays a wrapped text out afresh on every call, and nested
    // layouts ask many times for the same widths: the last few answers are
    // kept while everything the height depends on stays the same.
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What QLabel's height for a width depends on.
    struct HeightInputs {
        QString text;
        QFont font;
        QMargins contents;
        int alignment = 0;
        int indent = 0;
        int margin = 0;
        int frameWidth = 0;
        int format = 0;
        int interaction = 0;
        int focus = 0;
        int direction = 0;
        int dpi = 0;
        bool wordWrap = false;
        bool breakLongWords = false;

        bool operator==(const HeightInputs& other) const;
    };
    [[nodiscard]] HeightInputs heightInputs() const;

    void applyFont();
    // Whether the label lays its lines out itself: with a line height, or
    // breaking long words.
    [[nodiscard]] bool laysOutLines() const;
    // Laid out by the label: the height of the text laid out `width` wide,
    // and its lines laid out in `layout`, as tall as each line is.
    [[nodiscard]] int spacedHeight(int width) const;
    [[nodiscard]] double spacedLine() const;
    void layOutSpaced(QTextLayout& layout, int width) const;

    const PageContext& context_;
    Message message_ = nullptr;
    double fontSize_;
    int weight_;
    Lengths lengths_;
    QString family_;
    bool shrink_ = false;
    double lineHeight_ = 0;
    bool breakLongWords_ = false;
    mutable HeightInputs heightInputs_;
    mutable std::array<std::pair<int, int>, 4> heights_{}; // width, height; width -1: free
    mutable std::size_t nextHeight_ = 0;
};

} // namespace veldrun
