/*
 * The category flag is read once, at construction, so a section that began with tracing off logs
 * nothing even if tracing is switched on before it ends.
 */
#include "lumo_kline/src/utils/timeline_section.h"

namespace lumo_kline {

Q_LOGGING_CATEGORY(lumoTimeline, "lumo.timeline", QtWarningMsg)

TimelineSection::TimelineSection(const char* name)
    : m_name(name)
    , m_on(lumoTimeline().isDebugEnabled())
{
    if (m_on) {
        m_elapsed.start();
    }
}

TimelineSection::~TimelineSection()
{
    if (m_on) {
        qCDebug(lumoTimeline, "%s: %.3f ms", m_name, static_cast<double>(m_elapsed.nsecsElapsed()) / 1e6);
    }
}

} // namespace lumo_kline
