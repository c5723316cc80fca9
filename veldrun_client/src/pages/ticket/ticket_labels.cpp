/*
 * Turns a ticket's status, category and creation time into what the ticket pages show. Translated
 * texts are looked up in the current language at each call, so a caller has to ask again after a
 * language change. A value that no case names falls through to an empty text or an invalid colour.
 */
#include "veldrun_client/src/pages/ticket/ticket_labels.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/page_text.h"

namespace veldrun {

QString statusText(TicketStatus status)
{
    const S& s = S::current();
    switch (status) {
    case TicketStatus::open:
        return s.waitingHandle();
    case TicketStatus::pending:
        return s.pending();
    case TicketStatus::closed:
        return s.closed();
    }
    return {};
}

// The invalid QColor is a marker, not a colour to paint with: the caller has to replace it.
QColor statusColor(TicketStatus status)
{
    switch (status) {
    case TicketStatus::open:
        return QColor(0xFF2196F3u);
    case TicketStatus::pending:
        return QColor(0xFFFF9800u);
    case TicketStatus::closed:
        return {}; // grey, read where it is painted
    }
    return {};
}

QString categoryText(TicketCategory category)
{
    const S& s = S::current();
    switch (category) {
    case TicketCategory::suggestion:
        return s.suggestion();
    case TicketCategory::payment:
        return s.payment();
    case TicketCategory::bug:
        return s.bug();
    case TicketCategory::other:
        return s.other();
    }
    return {};
}

QString categoryTag(TicketCategory category)
{
    // The length is passed along, so the name need not end in a null character. QString::toUpper
    // ignores the user's locale, so "i" becomes "I" under a Turkish one too.
    return QString::fromLatin1(category.name().data(), static_cast<qsizetype>(category.name().size())).toUpper();
}

QString ticketTime(const DateTime& time)
{
    return localDateText(time, true);
}

} // namespace veldrun
