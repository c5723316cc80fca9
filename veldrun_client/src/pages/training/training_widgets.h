#pragma once
// Pieces shared by the training centre, statistics and history pages: the
// app bar, section titles and rounded panels that may be clicked.

#include "veldrun_client/src/pages/auth/auth_pages.h"

#include <QBrush>
#include <QWidget>

#include <functional>

class QChart;
class QChartView;
class QHBoxLayout;
class QScrollArea;

namespace veldrun {

class PageContext;

// Whether the palette is the dark theme's.
[[nodiscard]] bool isDarkPalette(const QPalette& palette);
// Paints the text of `text` in `color`, whatever the theme.
void setTextColor(QWidget* text, const QColor& color);

// A rounded rectangle behind its children, with an optional hairline border
// and soft shadow. A clickable panel takes Tab, Enter and Space and shows
// the pointing hand.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    using Fill = std::function<QBrush(const QRectF& box, const QPalette& palette)>;
    using Border = std::function<QColor(const QPalette& palette)>;

    RoundedPanel(const PageContext& context, double radius, QWidget* parent);

    void setFill(Fill fill);
    void setBorder(Border border);
    // A shadow `offset` design units down, blurred over `blur`, in `color`.
    void setShadow(QColor color, double offset, double blur);
    void setClickable(bool clickable);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const PageContext& context_;
    double radius_;
    Fill fill_;
    Border border_;
    QColor shadow_;
    double shadowOffset_ = 0;
    double shadowBlur_ = 0;
    bool clickable_ = false;
    bool pressed_ = false;
};

// The bar on top of a training page: a back arrow on pushed pages (it pops),
// the bold title (centred or at the start) and actions at the end.
class TrainingAppBar : public QWidget {
    Q_OBJECT
public:
    TrainingAppBar(const PageContext& context, Message title, bool back, bool centred, QWidget* parent);

    void addAction(QWidget* action);
    // A title that is not a catalogue text (a name from the service).
    void setPlainTitle(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTitle();

    AuthText* title_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
    bool centred_;
};

// A material glyph centred in the widget, `size` design units (as a radius),
// in the colour `color` picks from the palette.
class GlyphView : public QWidget {
    Q_OBJECT
public:
    using Color = std::function<QColor(const QPalette& palette)>;

    GlyphView(const PageContext& context, char16_t glyph, double size, Color color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PageContext& context_;
    char16_t glyph_;
    double size_;
    Color color_;
};

// A primary bar 4 wide and 16 high, then the title in 16 bold.
QWidget* buildSectionTitle(const PageContext& context, Message title, QWidget* parent);

// A chart without legend, background or margins; a frameless, transparent,
// antialiased view of it.
void makePlain(QChart* chart);
void makePlain(QChartView* view);

// A vertical gap of `height` design units.
QWidget* buildGap(const PageContext& context, double height, QWidget* parent);

} // namespace veldrun
