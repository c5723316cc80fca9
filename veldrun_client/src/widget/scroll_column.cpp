/*
 * Configures a QScrollArea from ScrollOptions and hands it its content, either at once or at the
 * area's first polish. Both public calls first wrap the content in a centring row when a width cap
 * asks for one, then set the area up, with the hand-over as the last step. For the late hand-over,
 * an event filter owned by the area holds the content until the Polish event.
 */
#include "veldrun_client/src/widget/scroll_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>

namespace veldrun {

namespace {

// What the area holds: `content`, or a row that keeps the capped content in
// the middle with a stretch either side.
QWidget* scrollHeld(QWidget* content, const ScrollOptions& options)
{
    // The cap works across a vertical area; a horizontal one gets the bare content even with
    // maxWidth set.
    if (options.maxWidth <= 0 || options.scrolls != Qt::Vertical) {
        return content;
    }
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(0);
    // Only the content has a stretch factor, so it takes all the width until it reaches its
    // maximum, and the sides share the rest. With maxWidth 600 in a row of 1000 pixels, 200 are
    // left on each side.
    layout->addWidget(content, 1);
    layout->addStretch(0);
    content->setMaximumWidth(options.maxWidth);
    return row;
}

void giveContent(QScrollArea& area, QWidget* content, QWidget* held, bool clearContent)
{
    area.setWidget(held);
    // After setWidget, which turns the content's fill on.
    if (clearContent) {
        content->setAutoFillBackground(false);
    }
}

// Gives the area its content at the area's first polish.
class TakeWhenPolished : public QObject {
public:
    TakeWhenPolished(QScrollArea& area, QWidget* content, QWidget* held, bool clearContent)
        : QObject(&area), area_(area), content_(content), held_(held), clearContent_(clearContent)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &area_ && event->type() == QEvent::Polish) {
            // Handled once: the filter is removed before the content is handed over, and
            // deleteLater keeps this object alive until the call has returned.
            area_.removeEventFilter(this);
            giveContent(area_, content_, held_, clearContent_);
            deleteLater();
        }
        return false;
    }

private:
    QScrollArea& area_;
    QWidget* content_;
    QWidget* held_;
    bool clearContent_;
};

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
    if (options.takeWhenPolished) {
        // As a child of the area, the content is deleted with it even if no polish ever comes.
        // Hidden, it does not show on top of the area before setWidget takes it.
        held->setParent(&area);
        held->hide();
        area.installEventFilter(new TakeWhenPolished(area, content, held, options.clearContent));
        return;
    }
    giveContent(area, content, held, options.clearContent);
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
