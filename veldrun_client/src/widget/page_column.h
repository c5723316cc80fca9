#pragma once
// How a page lays out its body: under its bar, in a scrolling column, with
// section titles and gaps in design units.

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QMargins>
#include <QScrollArea>
#include <QString>

#include <initializer_list>

class QStackedLayout;
class QVBoxLayout;

namespace veldrun {

class PageContext;

// What a page holds fixed around its body besides the bar.
struct UnderBarParts {
    QWidget* band = nullptr; // right under the bar (tabs, filters)
    QWidget* bottomBar = nullptr; // under the body
};

// Lays `page` out as `bar` over `body` (which takes the free height) on the
// page background, with the band and bottom bar of `parts` when given.
void stackUnderBar(QWidget* page, QWidget* bar, QWidget* body, const UnderBarParts& parts = {});
// The same over bodies of which one shows at a time (the first at the start);
// returns their stack.
QStackedLayout* stackUnderBar(QWidget* page, QWidget* bar, std::initializer_list<QWidget*> bodies);

// Equal margins of a design length, scaled as a radius (so a wide window
// does not stretch them).
[[nodiscard]] QMargins uniformMargins(const PageMetrics& metrics, double length);

// A vertically scrolling column on the page background, centred and at most
// `maxWidth` wide (0: the full width), with design margins around it.
class PageColumn : public QScrollArea {
    Q_OBJECT
public:
    PageColumn(const PageContext& context, QWidget* parent);

    [[nodiscard]] QVBoxLayout* column() const { return column_; }
    void setMaxContentWidth(int maxWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitContent();

    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    int maxWidth_ = 0;
};

// A primary bar 4 wide and 16 high with corners of 2, 8 before the title in
// 16 bold; the bar and its gap in `lengths`, the title in design units.
QWidget* buildSectionTitle(const PageContext& context, Message title, QWidget* parent,
                           Lengths lengths = Lengths::design);

// A vertical gap of `height` design units or logical pixels.
QWidget* buildGap(const PageContext& context, double height, QWidget* parent, Lengths lengths = Lengths::design);

} // namespace veldrun
