/*
 * Turns the "hot_stock" list of a JSON configuration value into stocks, and shows one stock as a
 * pill-shaped button. The reader tells an unusable list, which gives no value, from a usable one
 * whose entries all drop out, which gives an empty vector. The button keeps its stock and takes
 * its text, tooltip and size from it.
 */
#include "veldrun_client/src/pages/strategy/lab_chip.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/strategy/strategy_icon.h"
#include "veldrun_client/src/pages/strategy/strategy_widgets.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"

#include <nlohmann/json.hpp>

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace veldrun {

namespace {

// The text of a JSON field that may be absent or null; none when it is
// something else.
std::optional<QString> hotField(const nlohmann::ordered_json& element, const char* key)
{
    // An empty text and no value mean different things to the caller: "" drops one entry, while no
    // value rejects the whole list.
    const auto it = element.find(key);
    if (it == element.end() || it->is_null()) {
        return QString();
    }
    if (!it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

std::optional<std::vector<HotStock>> hotStocksOf(const std::optional<JsonValue>& generalData)
{
    if (!generalData.has_value() || !generalData->json().is_object()) {
        return std::nullopt;
    }
    const auto list = generalData->json().find("hot_stock");
    if (list == generalData->json().end() || !list->is_array() || list->empty()) {
        return std::nullopt;
    }
    std::vector<HotStock> stocks;
    for (const nlohmann::ordered_json& element : *list) {
        if (!element.is_object()) {
            continue;
        }
        const std::optional<QString> name = hotField(element, "namne");
        const std::optional<QString> code = hotField(element, "code");
        // A number or other non-text field discards the stocks gathered so far too, whereas an
        // element that is no object was merely skipped above.
        if (!name || !code) {
            return std::nullopt;
        }
        if (!name->isEmpty() && !code->isEmpty()) {
            stocks.push_back({*name, *code});
        }
    }
    return stocks;
}

// --- LabChip ----------------------------------------------------------------------

LabChip::LabChip(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("hotStockChip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    refitOnScale(this);
}

void LabChip::setStock(const HotStock& stock)
{
    stock_ = stock;
    setText(stock.name);
    setToolTip(stock.code);
    // sizeHint follows the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize LabChip::sizeHint() const
{
    // Must be the font paintEvent draws with, or the name no longer fits the pill.
    const QFontMetrics metrics(designFont(font(), 13, 500));
    return {metrics.horizontalAdvance(text()) + 2 * designPx(12), metrics.height() + 2 * designPx(6)};
}

void LabChip::keyPressEvent(QKeyEvent* event)
{
    if (!clickOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void LabChip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Link);
    QPainterPath shape;
    // Half a pixel inwards puts the 1-pixel focus outline on whole pixels inside the widget; a
    // radius of half the height rounds the ends into semicircles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(shape, tinted(primary, isDown() || underMouse() ? 0.2f : 0.1f));
    if (toolkit::showsFocusMark(this)) {
        painter.setPen(QPen(primary, 1));
        painter.drawPath(shape);
    }
    painter.setFont(designFont(font(), 13, 500));
    painter.setPen(primary);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace veldrun
