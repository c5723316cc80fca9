/*
 * Builds a controller on a host, hands out at most one view of it and tears both down in order.
 * The constructor sets up host, controller and chart handle, createWidget adds the view, and
 * close, which the destructor also runs, ends the session. Two flags, one for a view made and one
 * for closed, decide what a later call may still do.
 */
#include "lumo_kline/src/session/chart_session.h"

#include "lumo_kline/src/kline_controller/i_configuration.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"

#include <stdexcept>

namespace lumo_kline {

namespace {

// Checks the host within the initializer list, before the controller gets a reference to it.
// m_host is declared first, so it is already filled then.
IConfiguration& chartSessionHost(const std::unique_ptr<IConfiguration>& host)
{
    if (!host) {
        throw std::invalid_argument("ChartSession needs a host");
    }
    return *host;
}

} // namespace

ChartSession::ChartSession(std::unique_ptr<IConfiguration> host, std::shared_ptr<ILogger> logger)
    : m_host(std::move(host))
    , m_controller(std::make_shared<LumoKlineController>(chartSessionHost(m_host), std::move(logger)))
    , m_chart(*m_controller)
{
}

ChartSession::~ChartSession()
{
    close();
}

LumoKlineWidget* ChartSession::createWidget(
    QWidget* drawToolbar, QWidget* mainBackgroundView, LumoKlineWidget::Options options, QWidget* parent)
{
    if (m_widgetMade) {
        throw std::logic_error("ChartSession makes one view");
    }
    if (m_closed) {
        throw std::logic_error("ChartSession is closed");
    }
    m_widget = new LumoKlineWidget(m_controller, drawToolbar, mainBackgroundView, std::move(options), parent);
    // Set after the constructor has returned: if that throws, close() still disposes the
    // controller itself.
    m_widgetMade = true;
    return m_widget.data();
}

void ChartSession::close() noexcept
{
    if (m_closed) {
        return;
    }
    // Set before the teardown, so a close() reached again from within it returns at once.
    m_closed = true;
    if (m_widget) {
        // Its destructor disposes the controller.
        delete m_widget.data();
    } else if (!m_widgetMade) {
        m_controller->dispose();
    }
    // Otherwise the view is gone already and disposed the controller then.
}

} // namespace lumo_kline
