/*
 * Sends pointer input through a card's window and checks which widget gets it where the card's
 * shadow room overlaps a chart. roomOver picks the point, the small helpers move, click and zoom
 * there, and an application-wide event filter notes the first widget reached. roomInputFaults
 * compares those notes and the chart controller's state with what is expected and gathers the
 * differences as text. Points are in window coordinates throughout, so rectangles and regions of a
 * widget are mapped before use.
 */
#include "veldrun_client/tests/support/shadow_room.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "testing/test_main/wait_until.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/lumo_kline_size_slider.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QSlider>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <vector>

namespace veldrun::testing {

namespace {

// Notes the first widget that each of three kinds of event reaches.
class FirstReceivers : public QObject {
public:
    // A filter on the application sees an event before its receiver does, so the notes hold even
    // for a widget that ignores the event.
    FirstReceivers() { QCoreApplication::instance()->installEventFilter(this); }
    ~FirstReceivers() override { QCoreApplication::instance()->removeEventFilter(this); }
    FirstReceivers(const FirstReceivers&) = delete;
    FirstReceivers& operator=(const FirstReceivers&) = delete;

    Reached reached;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The QWindow that gets the input first is no widget and is passed over.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) {
            return false;
        }
        const auto note = [widget](QPointer<QWidget>& first) {
            // An ignored event goes on to the parent and passes the filter again; keeping the
            // first keeps the widget that was hit.
            if (first == nullptr) {
                first = widget;
            }
        };
        switch (event->type()) {
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
                note(reached.hover);
            }
            break;
        case QEvent::MouseButtonPress:
            note(reached.press);
            break;
        case QEvent::Wheel:
            note(reached.wheel);
            break;
        default:
            break;
        }
        // False lets the event go on, so noting it does not change what the input does.
        return false;
    }
};

void hoverAt(QWidget& window, QPoint point)
{
    QTest::mouseMove(window.windowHandle(), point);
    QCoreApplication::processEvents();
}

void clickAt(QWidget& window, QPoint point)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);
    QCoreApplication::processEvents();
}

void zoomAt(QWidget& window, QPoint point)
{
    // An angle delta of 120 is one wheel notch, in eighths of a degree. The event goes to the
    // QWindow, which leaves it to Qt to find the widget under the point.
    QWheelEvent wheel(QPointF(point), QPointF(window.mapToGlobal(point)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.windowHandle(), &wheel);
    QCoreApplication::processEvents();
}

// `widget`'s class and name, for a message.
QString named(const QWidget* widget)
{
    if (widget == nullptr) {
        return QStringLiteral("nothing");
    }
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

bool within(const QWidget* widget, const QWidget& owner)
{
    // isAncestorOf() is false for the widget itself, hence the separate comparison.
    return widget != nullptr && (widget == &owner || owner.isAncestorOf(widget));
}

} // namespace

// Collects the rows between the card widget's top and its box where `beneath` shows at the box's
// middle column, then takes the middle one. With room in rows 100 to 119 and `beneath` shown down
// to row 109, ten rows are kept and over[5] gives row 105.
std::optional<QPoint> roomOver(const RoundedPanel& card, const QWidget& beneath)
{
    const QWidget* window = card.window();
    const QRect box(card.mapTo(window, card.cardRect().topLeft()), card.cardRect().size());
    const int roomTop = card.mapTo(window, QPoint(0, 0)).y();
    // visibleRegion() is in the widget's own coordinates and empty while it is hidden.
    const QRegion shown = beneath.visibleRegion().translated(beneath.mapTo(window, QPoint(0, 0)));
    const int x = box.center().x();
    std::vector<int> over;
    for (int y = roomTop; y < box.top(); ++y) {
        if (shown.contains(QPoint(x, y))) {
            over.push_back(y);
        }
    }
    if (over.empty()) {
        return std::nullopt;
    }
    return QPoint(x, over[over.size() / 2]);
}

Reached inputAt(QWidget& window, QPoint point)
{
    FirstReceivers receivers;
    hoverAt(window, point);
    clickAt(window, point);
    zoomAt(window, point);
    return receivers.reached;
}

bool chooseTallestChart(LumoKlineSettingBar& bar)
{
    toolkit::OverlayService* overlay = globalNavigatorKey().overlay();
    if (overlay == nullptr) {
        return false;
    }
    bar.settingsButton()->click();
    auto* settings = bar.window()->findChild<KlineSettingDialog*>();
    if (settings == nullptr) {
        return false;
    }
    QSlider* slider = settings->heightSlider()->slider();
    // Down, move and up stand for a drag: sliderMoved is emitted only while the slider is down,
    // and without tracking the value follows on release.
    slider->setSliderDown(true);
    slider->setSliderPosition(slider->maximum());
    slider->setSliderDown(false);
    toolkit::OverlayDialog* dialog = overlay->dialog(LumoKlineSettingBar::settingDialogTag);
    if (dialog == nullptr) {
        return false;
    }
    dialog->close();
    // The dialog may stay a while after close(), so success means that the overlay no longer holds
    // its tag.
    return testing::waitUntil([&] { return overlay->dialog(LumoKlineSettingBar::settingDialogTag) == nullptr; }, 5000);
}

QString roomInputFaults(const RoundedPanel& card, lumo_kline::LumoKlineWidget& chart)
{
    QWidget& window = *card.window();
    // Lets queued events run before positions are read.
    QCoreApplication::processEvents();
    const std::optional<QPoint> strip = roomOver(card, chart);
    if (!strip) {
        return QStringLiteral("the shadow's room lies over no shown part of the chart");
    }
    QStringList faults;
    const QRect box(card.mapTo(&window, card.cardRect().topLeft()), card.cardRect().size());
    // In the card's top padding: the card's own, no control of it.
    const QPoint onBox(box.center().x(), box.top() + 3);
    const lumo_kline::LumoKlineController& controller = chart.controller();

    // Starting on the box shows the crosshair absent first, so its presence later comes from the
    // move into the strip.
    hoverAt(window, onBox);
    if (controller.isCrossing()) {
        faults << QStringLiteral("the crosshair shows with the pointer on the card");
    }
    // Made after the move on the box, which would otherwise be noted as the first hover.
    FirstReceivers strips;
    hoverAt(window, *strip);
    if (!controller.isCrossing()) {
        faults << QStringLiteral("no crosshair with the pointer in the strip");
    }
    clickAt(window, *strip);
    // Read after the click, so that the comparison measures the wheel alone.
    const double width = controller.candleActualWidth();
    zoomAt(window, *strip);
    if (controller.candleActualWidth() <= width) {
        faults << QStringLiteral("the wheel in the strip did not zoom (%1 to %2)")
                      .arg(width)
                      .arg(controller.candleActualWidth());
    }
    const struct {
        const char* input;
        const QWidget* reached;
    } taken[] = {{"move", strips.reached.hover}, {"press", strips.reached.press}, {"wheel", strips.reached.wheel}};
    for (const auto& t : taken) {
        // A child of the chart counts as the chart.
        if (!within(t.reached, chart)) {
            const QString input = QString::fromLatin1(t.input);
            faults << QStringLiteral("the %1 in the strip reached %2").arg(input, named(t.reached));
        }
    }

    FirstReceivers boxes;
    clickAt(window, onBox);
    // Stricter than the strip's check: a press that reaches a child of the card is a fault too.
    if (boxes.reached.press != &card) {
        faults << QStringLiteral("the press on the card's box reached %1").arg(named(boxes.reached.press));
    }
    // Joining an empty list gives the empty string that stands for success.
    return faults.join(QStringLiteral("; "));
}

} // namespace veldrun::testing
