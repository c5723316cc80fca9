#pragma once
// The tab of the stock page's tab rows, the pill label of its cards and the
// few helpers the sections under the chart share.

#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QSize>

namespace veldrun {

class PageContext;

namespace stock_detail {

inline constexpr double kCardRadius = 12.0;

[[nodiscard]] QColor primaryOf(const QWidget* widget);
[[nodiscard]] QColor secondaryOf(const QWidget* widget);
// The ground and border of the sections' cards.
void fillCard(RoundedPanel* card);

} // namespace stock_detail

// One tab: its label (bold in the primary colour with a short bar under it
// when selected) and, when `count` is above 0, a count pill.
class DetailTab : public QAbstractButton {
    Q_OBJECT
public:
    DetailTab(const PageContext& context, Message label, double fontSize, QWidget* parent);

    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return selected_; }
    // 0 or below: no pill.
    void setCount(int count);
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] bool showsPill() const { return count_ > 0; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont labelFont() const;
    [[nodiscard]] QFont pillFont() const;

    const PageContext& context_;
    Message label_;
    double fontSize_;
    bool selected_ = false;
    int count_ = 0;
};
// A card in a section's flow of cards: the flow makes it as wide as its
// width, but no wider than `widest`.
class SectionCard : public RoundedPanel {
    Q_OBJECT
public:
    SectionCard(const PageContext& context, QWidget* parent);

    // QWIDGETSIZE_MAX: the flow's whole width.
    void setWidest(int widest);
    [[nodiscard]] int widest() const { return widest_; }
    [[nodiscard]] QSize sizeHint() const override;

    // The widest a section's card may be in `section`'s window: `designWidth`
    // in a wide window, the whole width in a narrow one.
    [[nodiscard]] static int widestIn(const QWidget* section, const PageContext& context, double designWidth);

private:
    int widest_ = QWIDGETSIZE_MAX;
};

// A label on a pill of the primary colour.
class PillLabel : public PageLabel {
public:
    using PageLabel::PageLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace veldrun
