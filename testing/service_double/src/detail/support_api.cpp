// Support tickets.
#include "testing/service_double/src/detail/api_error.h"
#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/router.h"

#include <algorithm>

namespace service_double::detail {

namespace {

// Built during static initialisation, so addSupportRoutes() must not be called from the
// initialiser of a static in another source file.
const QString kTickets = QStringLiteral("/api/v1/tickets");

Json replyJson(const TicketReply& reply)
{
    Json out = Json::object();
    out["id"] = text(reply.id);
    out["content"] = text(reply.content);
    out["is_admin"] = reply.isAdmin;
    out["created_at"] = text(stampText(reply.createdAt));
    return out;
}

// List items leave the conversation out; the detail carries it.
Json ticketJson(const Ticket& ticket, bool withReplies)
{
    Json out = Json::object();
    out["id"] = text(ticket.id);
    out["title"] = text(ticket.title);
    out["content"] = optionalText(ticket.content);
    out["status"] = text(ticket.status);
    out["category"] = text(ticket.category);
    out["created_at"] = text(stampText(ticket.createdAt));
    // Null until the first reply or the closing, since createTicket() leaves updatedAt unset.
    out["updated_at"] = ticket.updatedAt ? text(stampText(*ticket.updatedAt)) : Json(nullptr);
    if (withReplies) {
        Json replies = Json::array();
        for (const TicketReply& reply : ticket.replies) {
            replies.push_back(replyJson(reply));
        }
        out["replies"] = std::move(replies);
    }
    return out;
}

// A ticket of another user answers exactly like a missing one, so the reply does not reveal that
// the id exists. The reference is to the stored ticket, and replyTicket() and closeTicket() change
// it in place.
Ticket& ownTicket(ApiContext& ctx, const User& user)
{
    Ticket* ticket = ctx.world.ticket(ctx.pathParam(QStringLiteral("id")));
    if (ticket == nullptr || ticket->userId != user.id) {
        throw ApiError::plain(404, QStringLiteral("Ticket not found"));
    }
    return *ticket;
}

Reply myTickets(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const qint64 page = ctx.page();
    const qint64 size = ctx.size(10);
    std::vector<const Ticket*> own;
    for (const Ticket& ticket : ctx.world.tickets) {
        if (ticket.userId == user.id) {
            // Pointers avoid copying whole conversations for the sort; they hold because nothing
            // changes the tickets during the request.
            own.push_back(&ticket);
        }
    }
    // Newest first, and tickets with the same stamp keep their stored order, so pages do not
    // shuffle between requests.
    std::stable_sort(own.begin(), own.end(), [](const Ticket* a, const Ticket* b) { return a->createdAt > b->createdAt; });
    return Reply::json(pageOf(own, page, size, [](const Ticket* t) { return ticketJson(*t, false); }));
}

// All checks come before the ticket is built, so a rejected request neither uses up an id nor
// stores anything. The category is judged before the title.
Reply createTicket(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const Json body = ctx.jsonBody();
    // Trimmed before the length check, so a title of blanks counts as empty. The content is stored
    // as it came and may be empty.
    const QString title = ApiContext::bodyText(body, "title").trimmed();
    const QString content = ApiContext::bodyText(body, "content");
    const QString category = ApiContext::bodyText(body, "category");
    static const QStringList categories{QStringLiteral("suggestion"), QStringLiteral("payment"), QStringLiteral("bug"),
                                        QStringLiteral("other")};
    if (!categories.contains(category)) {
        throw ApiError::invalid(QStringLiteral("body"), QStringLiteral("category"),
                                QStringLiteral("value is not a valid enumeration member"),
                                QStringLiteral("type_error.enum"));
    }
    // QString counts UTF-16 units, so a character outside the basic plane takes two: 51 such emoji
    // make 102 and are refused.
    if (title.isEmpty() || title.size() > 100) {
        throw ApiError::plain(400, QStringLiteral("Title must be 1 to 100 characters"));
    }
    Ticket ticket;
    ticket.id = ctx.world.newId();
    ticket.userId = user.id;
    ticket.title = title;
    ticket.content = content;
    ticket.status = QStringLiteral("open");
    ticket.category = category;
    ticket.createdAt = ctx.world.now();
    // Stores a copy; the local ticket then serves the answer, with an empty replies array.
    ctx.world.tickets.push_back(ticket);
    return Reply::json(ticketJson(ticket, true));
}

Reply replyTicket(ApiContext& ctx)
{
    // requireUser() is evaluated as an argument, so the user is settled before the ticket is
    // looked up.
    Ticket& ticket = ownTicket(ctx, ctx.requireUser());
    const QString content = ctx.requireQuery(QStringLiteral("content"));
    // Tested before the blank check, so a blank reply to a closed ticket is told that the ticket
    // is closed.
    if (ticket.status == QLatin1String("closed")) {
        throw ApiError::plain(400, QStringLiteral("Ticket is closed"));
    }
    if (content.trimmed().isEmpty()) {
        throw ApiError::plain(400, QStringLiteral("Reply cannot be empty"));
    }
    // The text is kept untrimmed, and false marks it as not written by an admin. The ticket takes
    // the same stamp below, so its updated_at equals the reply's created_at.
    const TicketReply reply{ctx.world.newId(), content, false, ctx.world.now()};
    ticket.replies.push_back(reply);
    ticket.updatedAt = reply.createdAt;
    return Reply::json(replyJson(reply));
}

Reply closeTicket(ApiContext& ctx)
{
    Ticket& ticket = ownTicket(ctx, ctx.requireUser());
    // Closing twice is an error, and the second attempt leaves updatedAt as the first one set it.
    if (ticket.status == QLatin1String("closed")) {
        throw ApiError::plain(400, QStringLiteral("Ticket is already closed"));
    }
    ticket.status = QStringLiteral("closed");
    ticket.updatedAt = ctx.world.now();
    return Reply::message("Ticket closed");
}

}  // namespace

// The my-tickets route has to precede the GET route with {id}, which would otherwise capture
// "my-tickets" as an id and answer 404. The create route shares no method with that pattern, so
// its place is free.
void addSupportRoutes(Router& router)
{
    router.add("GET", kTickets + QStringLiteral("/my-tickets"), myTickets);
    router.add("POST", kTickets + QStringLiteral("/create"), createTicket);
    router.add("GET", kTickets + QStringLiteral("/{id}"), [](ApiContext& ctx) {
        return Reply::json(ticketJson(ownTicket(ctx, ctx.requireUser()), true));
    });
    router.add("POST", kTickets + QStringLiteral("/{id}/reply"), replyTicket);
    router.add("POST", kTickets + QStringLiteral("/{id}/close"), closeTicket);
}

}  // namespace service_double::detail
