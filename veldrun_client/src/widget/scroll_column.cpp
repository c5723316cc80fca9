#include "veldrun_client/src/widget/scroll_column.h"

#include <QHBoxLayout>
#include <QScrollArea>

namespace veldrun {

namespace {

// What the area holds: `content`, or a row that keeps the capped content in
// the middle with a stretch either side.
QWidget* scrollHeld(QWidget* content, const ScrollOptions& options)
{
    if (options.maxWidth <= 0 || options.scrolls != Qt::Vertical) {
        return content;
    }
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(0);
    layout->addWidget(content, 1);
    layout->addStretch(0);
    content->setMaximumWidth(options.maxWidth);
    return row;
}

void setUpScrollArea(QScrollArea& area, QWidget* content, QWidget* held, const ScrollOptions& options)
{
    if (!options.name.isEmpty()) {
        area.setObjectName(options.name);
    }
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    if (options.scrolls == Qt::Vertical) {
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (!options.takesFocus) {
        area.setFocusPolicy(Qt::NoFocus);
    }
    if (options.ground.has_value()) {
        area.setBackgroundRole(*options.ground);
    }
    if (options.viewportRole.has_value()) {
        area.viewport()->setBackgroundRole(*options.viewportRole);
    }
    area.viewport()->setAutoFillBackground(options.fillViewport);
    area.setWidget(held);
    // After setWidget, which turns the content's fill on.
    if (options.clearContent) {
        content->setAutoFillBackground(false);
    }
}

} // namespace

void setUpScrollColumn(QScrollArea& area, QWidget* content, const ScrollOptions& options)
{
    setUpScrollArea(area, content, scrollHeld(content, options), options);
}

QScrollArea* scrollColumn(QWidget* content, const ScrollOptions& options, QWidget* parent)
{
    // The held row first, then the area, as the pages built them.
    QWidget* held = scrollHeld(content, options);
    auto* area = new QScrollArea(parent);
    setUpScrollArea(*area, content, held, options);
    return area;
}

} // namespace veldrun
