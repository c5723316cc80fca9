/*
 * Supplies the value lists and names of the ticket status and category enumerations, and expands
 * the ticket record definitions.
 */
#include "veldrun_client/src/model/support/ticket_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

const std::array<TicketStatus, 3>& TicketStatus::values()
{
    static const std::array<TicketStatus, 3> all{open, pending, closed};
    return all;
}

std::string_view TicketStatus::name() const
{
    // The enumerator is the index, so pending, which is 1, yields "pending". A new state needs its
    // place here and in values(), in enum order.
    static constexpr std::array<std::string_view, 3> kNames{"open", "pending", "closed"};
    return kNames[static_cast<std::size_t>(value_)];
}

std::string TicketStatus::toString() const
{
    return std::string(typeName()) + "." + std::string(name());
}

const std::array<TicketCategory, 4>& TicketCategory::values()
{
    static const std::array<TicketCategory, 4> all{suggestion, payment, bug, other};
    return all;
}

std::string_view TicketCategory::name() const
{
    // The same order rule holds here: bug is 2 and picks the third name.
    static constexpr std::array<std::string_view, 4> kNames{"suggestion", "payment", "bug", "other"};
    return kNames[static_cast<std::size_t>(value_)];
}

std::string TicketCategory::toString() const
{
    // Gives the qualified form, such as "TicketCategory.bug".
    return std::string(typeName()) + "." + std::string(name());
}

VELDRUN_RECORD_DEFINE(TicketReplyModel)
VELDRUN_RECORD_DEFINE(TicketModel)

}  // namespace veldrun
