#pragma once
// The one way to set up a scroll area of a page: no frame, the content
// resized with the area, no bar across the way it scrolls, and the grounds
// and focus each page asks for.
//
//   auto* scroll = scrollColumn(content, {.name = QStringLiteral("statisticsScroll")}, this);

#include <QPalette>
#include <QString>

#include <optional>

class QScrollArea;
class QWidget;

namespace veldrun {

struct ScrollOptions {
    QString name;
    // The area's background role (the ground around the viewport).
    std::optional<QPalette::ColorRole> ground;
    // Whether the viewport paints its ground (in `viewportRole` when set);
    // off, the page's ground shows through.
    bool fillViewport = false;
    std::optional<QPalette::ColorRole> viewportRole;
    // The content paints no ground of its own. (QScrollArea::setWidget turns
    // the content's fill on; a call before it has no effect.)
    bool clearContent = false;
    // Off: the area never takes the keyboard (Tab passes it by).
    bool takesFocus = true;
    // Vertical: no horizontal bar; horizontal: no vertical bar.
    Qt::Orientation scrolls = Qt::Vertical;
    // Above 0: the content sits centred, at most this many pixels wide
    // (vertical areas).
    int maxWidth = 0;
    // The area takes the content when it is first polished (before it shows)
    // instead of at once: a page built before it joins the window measures
    // its texts in the window's font, not in a font it then drops. Until
    // then the content is a hidden child of the area and widget() is null.
    bool takeWhenPolished = false;
};

// Sets `area` up with `options` and gives it `content` (taken over), last.
void setUpScrollColumn(QScrollArea& area, QWidget* content, const ScrollOptions& options);
// A new area set up so, a child of `parent`.
QScrollArea* scrollColumn(QWidget* content, const ScrollOptions& options, QWidget* parent);

} // namespace veldrun
