// The chart over a few thousand generated candles with the indicators open
// and the drawing tools in the toolbar.
//
//   build/lumo_kline/examples/lumo_kline_example [--dark] [--screenshot out.png]

#include "lumo_kline/examples/example_kline_host.h"
#include "lumo_kline/src/framework/draw/draw_state.h"
#include "lumo_kline/src/framework/draw/draw_type.h"
#include "lumo_kline/src/session/chart_drawing.h"
#include "lumo_kline/src/session/chart_session.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

using namespace lumo_kline;

constexpr int kExampleCandleCount = 3000;
constexpr std::int64_t kExampleNewestTs = 1'700'000'000'000;

// Shown by the chart while a drawing is selected.
QWidget* makeExampleDrawToolbar(KlineChart& chart)
{
    auto* bar = new QWidget;
    bar->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 4, 6, 4);
    // `action` is a template parameter because each lambda has its own type. With `bar` as context
    // object, the connections end when the bar is destroyed.
    const auto add = [&](const QString& text, auto action) {
        auto* button = new QToolButton(bar);
        button->setText(text);
        QObject::connect(button, &QToolButton::clicked, bar, action);
        layout->addWidget(button);
    };
    add(QStringLiteral("Lock"), [&chart] {
        const auto& object = chart.drawingTools().drawStateNotifier().value().object();
        // Toggles the lock: a locked object gives false, an unlocked one true. With no object
        // selected the short circuit also yields true, without touching a null pointer.
        chart.drawingTools().setDrawLockState(!(object && object->overlay().lock()));
    });
    add(QStringLiteral("Top"), [&chart] { chart.drawingTools().moveDrawStateObjectToTop(); });
    add(QStringLiteral("Delete"), [&chart] { chart.drawingTools().deleteDrawObject(); });
    return bar;
}

// Adds one action per drawing type the chart supports, so a new type shows up here without a
// change. The lambdas hold the chart by reference and the type by pointer, so both must outlive
// the toolbar's actions.
void addExampleDrawTools(QToolBar& toolbar, KlineChart& chart)
{
    for (const IDrawType* type : chart.drawingTools().supportDrawTypes()) {
        // The length is passed along with the pointer, so the id need not end in a null character.
        const QString name = QString::fromUtf8(type->id().data(), static_cast<qsizetype>(type->id().size()));
        QObject::connect(toolbar.addAction(name), &QAction::triggered, &toolbar, [&chart, type] {
            // Preparation comes before the start on every click, also when another tool is already
            // active.
            chart.drawingTools().prepareDraw();
            chart.drawingTools().startDraw(*type);
        });
    }
    toolbar.addSeparator();
    QObject::connect(toolbar.addAction(QStringLiteral("Exit tools")), &QAction::triggered, &toolbar,
        [&chart] { chart.drawingTools().exitDraw(); });
    QObject::connect(toolbar.addAction(QStringLiteral("Clear")), &QAction::triggered, &toolbar,
        [&chart] { chart.drawingTools().deleteAllDrawObject(); });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool dark = args.contains(QStringLiteral("--dark"));
    // indexOf gives -1 when the flag is absent. A flag in last place has no path after it, so the
    // name stays empty and no picture is taken.
    const int shotAt = static_cast<int>(args.indexOf(QStringLiteral("--screenshot")));
    const QString screenshot = shotAt >= 0 && shotAt + 1 < args.size() ? args.at(shotAt + 1) : QString();

    if (dark) {
        // The chart is transparent: the window behind it carries the dark background.
        QPalette palette = app.palette();
        palette.setColor(QPalette::Window, QColor(0x12, 0x12, 0x12));
        palette.setColor(QPalette::Base, QColor(0x12, 0x12, 0x12));
        palette.setColor(QPalette::Button, QColor(0x2F, 0x2F, 0x2F));
        for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }) {
            palette.setColor(role, QColor(0xE0, 0xE0, 0xE0));
        }
        // Set before any widget exists, so that all of them are created with the dark palette.
        QApplication::setPalette(palette);
    }

    // Declared before the window, so it is destroyed after it: the toolbar's actions, which refer
    // to the chart, are gone before the session is.
    ChartSession session(std::make_unique<example::ExampleKlineHost>(dark));
    KlineChart& chart = session.chart();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("lumo_kline example"));
    LumoKlineWidget* view = session.createWidget(makeExampleDrawToolbar(chart), nullptr, {}, nullptr);
    auto* scroll = new QScrollArea;
    // Lets the view grow with the window; scroll bars appear once the view's minimum size no
    // longer fits.
    scroll->setWidgetResizable(true);
    scroll->setWidget(view);
    window.setCentralWidget(scroll);
    auto* tools = window.addToolBar(QStringLiteral("Drawing"));
    addExampleDrawTools(*tools, chart);

    for (const IndicatorType main : { IndicatorType::ma, IndicatorType::boll }) {
        chart.addIndicatorInMain(main);
    }
    for (const IndicatorType sub : { IndicatorType::macd, IndicatorType::kdj, IndicatorType::rsi }) {
        chart.addIndicatorInSub(sub);
    }
    window.resize(1100, 820);
    window.show();

    // The same request goes to both calls below: the switch selects the instrument and bar, and
    // the update then delivers candles for that request.
    const CandleReq req{ .instId = "DEMO", .bar = "1m", .precision = 2 };
    chart.switchKlineData(req);
    chart.updateKlineData(req, example::generateCandles(kExampleCandleCount, kExampleNewestTs));
    // Nothing older to load.
    QObject::connect(view, &LumoKlineWidget::loadMoreRequested, &window,
        [&chart](const CandleReq& more) { chart.stopLoading(more); });

    if (!screenshot.isEmpty()) {
        // The timer fires only once exec() runs, and the 300 ms leave the event loop time to lay
        // out and paint the window before it is grabbed. Quitting afterwards ends exec(), so a
        // screenshot run needs no user. The path is captured by value, and the window as context
        // object cancels the call if it is destroyed first.
        QTimer::singleShot(300, &window, [&window, screenshot] {
            window.grab().save(screenshot);
            QApplication::quit();
        });
    }
    const int code = QApplication::exec();
    return code;
}
