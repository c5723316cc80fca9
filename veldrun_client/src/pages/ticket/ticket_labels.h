#pragma once
// How the ticket pages name and colour a ticket's status and category.

#include "veldrun_client/src/model/support/ticket_model.h"

#include <QColor>
#include <QString>

namespace veldrun {

// "Open", "Pending", "Closed" in the current language.
[[nodiscard]] QString statusText(TicketStatus status);
// Blue, orange, and for a closed ticket none: the theme's grey
// (colourOrGrey).
[[nodiscard]] QColor statusColor(TicketStatus status);
// "Suggestion", "Payment", "BUG", "Other" in the current language.
[[nodiscard]] QString categoryText(TicketCategory category);
// The category's name in capitals, never translated ("SUGGESTION").
[[nodiscard]] QString categoryTag(TicketCategory category);
// Local "yyyy-MM-dd HH:mm".
[[nodiscard]] QString ticketTime(const DateTime& time);

} // namespace veldrun
