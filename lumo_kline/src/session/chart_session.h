#pragma once

#include "lumo_kline/src/session/kline_chart.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"

#include <QPointer>

#include <memory>

class QWidget;

namespace lumo_kline {

class IConfiguration;
class ILogger;
class LumoKlineController;

// One chart of a page: its host, its controller and its view, ended in the
// one safe order (the view, which disposes the controller, then the
// controller, then the host). Held as a page member it stores the
// configuration once, through a live host, whichever of the page's members
// and children goes first.
//
//   ChartSession m_session{ std::make_unique<MyHost>() };      // page member
//   m_session.chart().addIndicatorInSub(IndicatorType::subVol);
//   auto* view = m_session.createWidget(new MyToolbar(m_session.chart()), new MyMarkView, {}, this);
//   connect(view, &LumoKlineWidget::loadMoreRequested, this, &MyPage::loadMore);
class ChartSession {
public:
    // Throws std::invalid_argument without a host; `logger` may be null.
    explicit ChartSession(std::unique_ptr<IConfiguration> host, std::shared_ptr<ILogger> logger = nullptr);
    ~ChartSession();

    ChartSession(const ChartSession&) = delete;
    ChartSession& operator=(const ChartSession&) = delete;

    KlineChart& chart() { return m_chart; }
    const KlineChart& chart() const { return m_chart; }
    IConfiguration& host() const { return *m_host; }

    // Makes the view once (a second call throws std::logic_error); it takes
    // `drawToolbar` and `mainBackgroundView` (either may be null). `parent`
    // owns it as usual; one still alive when the session ends is deleted
    // first.
    LumoKlineWidget* createWidget(
        QWidget* drawToolbar, QWidget* mainBackgroundView, LumoKlineWidget::Options options, QWidget* parent);
    // Null before createWidget and once the view is gone.
    LumoKlineWidget* widget() const { return m_widget.data(); }

    // Ends the chart now, as the destructor would: the view is deleted, or
    // without one the controller disposed. Later calls do nothing.
    void close() noexcept;
    bool isClosed() const { return m_closed; }

private:
    std::unique_ptr<IConfiguration> m_host;
    std::shared_ptr<LumoKlineController> m_controller;
    KlineChart m_chart;
    QPointer<LumoKlineWidget> m_widget;
    bool m_widgetMade = false;
    bool m_closed = false;
};

} // namespace lumo_kline
