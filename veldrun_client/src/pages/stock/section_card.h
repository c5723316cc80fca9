#pragma once
// The cards and pill label of the stock page's sections and the few helpers
// the sections under the chart share.

#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QColor>
#include <QSize>

namespace veldrun {

class PageContext;

namespace stock_detail {

inline constexpr double kCardRadius = 12.0;

[[nodiscard]] QColor primaryOf(const QWidget* widget);
// The ground and border of the sections' cards.
void fillCard(RoundedPanel* card);

} // namespace stock_detail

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
