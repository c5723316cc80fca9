#pragma once
// The search page's recent searches as chips.

#include <QStringList>
#include <QWidget>

#include <vector>

namespace veldrun {

class PageContext;

// Names as pills in a wrapping flow (a name wider than the flow wraps in
// its chip); a click on one says chipClicked with its
// index. Tab steps from chip to chip (Backtab back) and Enter or Space on the
// marked one says chipClicked; a click leaves the keyboard where it is.
class HistoryChips : public QWidget {
    Q_OBJECT
public:
    HistoryChips(const PageContext& context, QWidget* parent);

    void setNames(QStringList names);
    [[nodiscard]] const QStringList& names() const { return names_; }
    // The chip the keyboard marks; -1 while none.
    [[nodiscard]] int focusedChip() const { return focused_; }
    // Where chip `index` is at the current width; empty when there is none.
    [[nodiscard]] QRect chipRect(int index) const;

    // The height the chips take at `width`.
    [[nodiscard]] int heightAt(int width) const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void chipClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void fitHeight();
    [[nodiscard]] QFont chipFont() const;
    [[nodiscard]] int chipAt(QPoint point) const;
    [[nodiscard]] std::vector<QRect> layoutChips(int width) const;

    const PageContext& context_;
    QStringList names_;
    int pressed_ = -1;
    int hovered_ = -1;
    int focused_ = -1;
};

} // namespace veldrun
