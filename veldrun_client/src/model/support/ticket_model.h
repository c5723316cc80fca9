#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "veldrun_client/src/model/record.h"

namespace veldrun {

// The state of a support ticket, read and written by its exact name.
class TicketStatus {
public:
    enum Value { open, pending, closed };

    constexpr TicketStatus() = default;
    constexpr TicketStatus(Value value) : value_(value) {}  // NOLINT: implicit on purpose
    constexpr operator Value() const { return value_; }     // NOLINT: usable in switch

    static const std::array<TicketStatus, 3>& values();
    std::string_view name() const;
    static std::string_view typeName() { return "TicketStatus"; }
    std::string toString() const;

private:
    Value value_ = open;
};

// The kind of a support ticket, read and written by its exact name.
class TicketCategory {
public:
    enum Value { suggestion, payment, bug, other };

    constexpr TicketCategory() = default;
    constexpr TicketCategory(Value value) : value_(value) {}  // NOLINT: implicit on purpose
    constexpr operator Value() const { return value_; }       // NOLINT: usable in switch

    static const std::array<TicketCategory, 4>& values();
    std::string_view name() const;
    static std::string_view typeName() { return "TicketCategory"; }
    std::string toString() const;

private:
    Value value_ = suggestion;
};

}  // namespace veldrun

// One message in a ticket's conversation.
#define VELDRUN_FIELDS_TicketReplyModel(F)             \
    F(std::string, id, "id", required)                 \
    F(std::string, content, "content", required)       \
    F(bool, isAdmin, "is_admin", required)             \
    F(DateTime, createdAt, "created_at", required)

// One support ticket.
#define VELDRUN_FIELDS_TicketModel(F)                                                  \
    F(std::string, id, "id", required)                                                 \
    F(std::string, title, "title", required)                                           \
    F(std::optional<std::string>, content, "content", optional)                        \
    F(TicketStatus, status, "status", required)                                        \
    F(TicketCategory, category, "category", required)                                  \
    F(DateTime, createdAt, "created_at", required)                                     \
    F(std::optional<DateTime>, updatedAt, "updated_at", optional)                      \
    F(std::optional<std::vector<TicketReplyModel>>, replies, "replies", optional)

namespace veldrun {

class TicketReplyModel {
    VELDRUN_RECORD(TicketReplyModel)
};

class TicketModel {
    VELDRUN_RECORD(TicketModel)
};

}  // namespace veldrun
