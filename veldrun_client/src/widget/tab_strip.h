#pragma once
// A row of tabs: the selected label and a line under it in the primary
// colour. A click or the arrow keys select a tab; selecting the one already
// selected says nothing (a click on it, or Enter, still says `tabClicked`). A hidden tab
// takes no room and no clicks, and the arrow keys pass over it.

#include "veldrun_client/src/widget/page_text.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

namespace veldrun {

// A tab's label: a catalogue text, read again on a language switch, or a
// plain one (a name from the service).
struct TabLabel {
    TabLabel(Message message) : message(message) { }
    TabLabel(QString text) : text(std::move(text)) { }

    Message message = nullptr;
    QString text;
};

class TabStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 46.0; // design units, scaled as a radius

    enum class Look {
        // Under a bar: the tabs share the width, the others' labels grey, a
        // short line under the selected one and a hairline under all.
        even,
        // On a band of the page's: each tab as wide as its label, from the
        // start, the others' labels in the text colour and the line as wide
        // as the tab; a row wider than the strip scrolls to the selected tab
        // and with the wheel.
        packed,
        // Over a page's sections: each tab as wide as its bold label, from
        // the start, `spacing` apart; the selected label bold in the primary
        // colour with a short rounded bar under it, the others' in the text
        // colour (grey in a row under 15 design units); a count above 0 in a
        // pill after the label.
        counted,
    };

    TabStrip(std::vector<TabLabel> labels, QWidget* parent = nullptr, Look look = Look::even);

    [[nodiscard]] int currentIndex() const { return current_; }
    [[nodiscard]] int count() const { return static_cast<int>(tabs_.size()); }
    [[nodiscard]] QString tabText(int index) const;
    // The tab's box as it shows now (tests click its centre).
    [[nodiscard]] QRect tabRect(int index) const;
    void setCurrentIndex(int index);
    // New tabs; the selection stays where it was (the last tab if there are
    // fewer now) and says nothing.
    void setLabels(std::vector<TabLabel> labels);
    // The labels' design size (14 unless set).
    void setFontSize(double fontSize);
    // The room between counted tabs, in design units of the width.
    void setSpacing(double spacing);
    // A counted tab's count; 0 or below shows no pill.
    void setTabCount(int index, int count);
    [[nodiscard]] int tabCount(int index) const;
    void setTabHidden(int index, bool hidden);
    [[nodiscard]] bool isTabHidden(int index) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // Even tabs: a label wider than its share wraps and the strip grows.
    [[nodiscard]] bool hasHeightForWidth() const override { return look_ == Look::even; }
    [[nodiscard]] int heightForWidth(int width) const override;

signals:
    void currentChanged(int index);
    // A click on tab `index`, before it is selected.
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] int tabAt(QPointF point) const;
    // A packed or counted tab's width, and the whole row's.
    [[nodiscard]] int packedWidth(int index) const;
    [[nodiscard]] int countedWidth(int index) const;
    [[nodiscard]] int rowWidth() const;
    [[nodiscard]] int shownCount() const;
    [[nodiscard]] QFont countedFont(bool bold) const;
    [[nodiscard]] QFont pillFont() const;
    void paintCounted(QPainter& painter, int index) const;
    void scrollTo(int offset);
    void showCurrent();
    void stepTo(int step);

    struct Tab {
        TabLabel label;
        int count = 0;
        bool hidden = false;
    };
    std::vector<Tab> tabs_;
    Look look_;
    double fontSize_ = 14.0;
    double spacing_ = 0.0;
    int current_ = 0;
    // How far a packed row is scrolled.
    int offset_ = 0;
};

} // namespace veldrun
