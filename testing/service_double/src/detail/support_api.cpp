// Support tickets and the watchlist.
#include "testing/service_double/src/detail/api_error.h"
#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/router.h"

#include <algorithm>

namespace service_double::detail {

namespace {

const QString kTickets = QStringLiteral("/api/v1/tickets");
const QString kWatchlist = QStringLiteral("/api/v1/watchlist");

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
            own.push_back(&ticket);
        }
    }
    std::stable_sort(own.begin(), own.end(), [](const Ticket* a, const Ticket* b) { return a->createdAt > b->createdAt; });
    return Reply::json(pageOf(own, page, size, [](const Ticket* t) { return ticketJson(*t, false); }));
}

Reply createTicket(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const Json body = ctx.jsonBody();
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
    ctx.world.tickets.push_back(ticket);
    return Reply::json(ticketJson(ticket, true));
}

Reply replyTicket(ApiContext& ctx)
{
    Ticket& ticket = ownTicket(ctx, ctx.requireUser());
    const QString content = ctx.requireQuery(QStringLiteral("content"));
    if (ticket.status == QLatin1String("closed")) {
        throw ApiError::plain(400, QStringLiteral("Ticket is closed"));
    }
    if (content.trimmed().isEmpty()) {
        throw ApiError::plain(400, QStringLiteral("Reply cannot be empty"));
    }
    const TicketReply reply{ctx.world.newId(), content, false, ctx.world.now()};
    ticket.replies.push_back(reply);
    ticket.updatedAt = reply.createdAt;
    return Reply::json(replyJson(reply));
}

Reply closeTicket(ApiContext& ctx)
{
    Ticket& ticket = ownTicket(ctx, ctx.requireUser());
    if (ticket.status == QLatin1String("closed")) {
        throw ApiError::plain(400, QStringLiteral("Ticket is already closed"));
    }
    ticket.status = QStringLiteral("closed");
    ticket.updatedAt = ctx.world.now();
    return Reply::message("Ticket closed");
}

Json watchEntryJson(const World& world, const User& user, const WatchEntry& entry)
{
    const Stock& stock = *world.market.find(entry.tsCode);
    const DailyRow& last = stock.days.back();
    const Signal* newest = nullptr;
    for (const Signal& signal : world.recentSignals) {
        if (signal.tsCode == stock.code) {
            newest = &signal;
            break;
        }
    }
    qint64 trained = 0;
    double profitSum = 0;
    for (const TrainingSession& s : world.sessions) {
        if (s.userId == user.id && s.tsCode == stock.code && s.profitRate) {
            ++trained;
            profitSum += *s.profitRate;
        }
    }
    Json out = Json::object();
    out["ts_code"] = text(stock.code);
    out["name"] = text(stock.name);
    out["industry"] = text(stock.industry);
    out["price"] = last.close;
    out["pct_chg"] = last.pctChg;
    out["has_new_signal"] = newest != nullptr;
    out["signal_name"] = newest ? text(world.strategy(newest->strategyId)->name) : Json(nullptr);
    out["added_at"] = text(stampText(entry.addedAt));
    out["train_count"] = trained > 0 ? Json(trained) : Json(nullptr);
    out["avg_profit"] = trained > 0 ? Json(round4(profitSum / static_cast<double>(trained))) : Json(nullptr);
    return out;
}

Reply watchlist(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    std::vector<WatchEntry> entries = ctx.world.watchlists.value(user.id);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WatchEntry& a, const WatchEntry& b) { return a.addedAt > b.addedAt; });
    Json list = Json::array();
    for (const WatchEntry& entry : entries) {
        list.push_back(watchEntryJson(ctx.world, user, entry));
    }
    return Reply::json(list);
}

Reply addToWatchlist(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const QString code = ctx.requireQuery(QStringLiteral("ts_code"));
    if (ctx.world.market.find(code) == nullptr) {
        throw ApiError::plain(404, QStringLiteral("Stock not found"));
    }
    std::vector<WatchEntry>& entries = ctx.world.watchlists[user.id];
    if (std::any_of(entries.begin(), entries.end(), [&](const WatchEntry& e) { return e.tsCode == code; })) {
        throw ApiError::plain(400, QStringLiteral("Stock is already in the watchlist"));
    }
    entries.push_back({code, ctx.world.now()});
    return Reply::message("Added to watchlist");
}

Reply removeFromWatchlist(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const QString code = ctx.requireQuery(QStringLiteral("ts_code"));
    std::vector<WatchEntry>& entries = ctx.world.watchlists[user.id];
    if (std::erase_if(entries, [&](const WatchEntry& e) { return e.tsCode == code; }) == 0) {
        throw ApiError::plain(404, QStringLiteral("Stock is not in the watchlist"));
    }
    return Reply::message("Removed from watchlist");
}

}  // namespace

void addSupportRoutes(Router& router)
{
    router.add("GET", kTickets + QStringLiteral("/my-tickets"), myTickets);
    router.add("POST", kTickets + QStringLiteral("/create"), createTicket);
    router.add("GET", kTickets + QStringLiteral("/{id}"), [](ApiContext& ctx) {
        return Reply::json(ticketJson(ownTicket(ctx, ctx.requireUser()), true));
    });
    router.add("POST", kTickets + QStringLiteral("/{id}/reply"), replyTicket);
    router.add("POST", kTickets + QStringLiteral("/{id}/close"), closeTicket);
    router.add("GET", kWatchlist + QStringLiteral("/list"), watchlist);
    router.add("POST", kWatchlist + QStringLiteral("/add"), addToWatchlist);
    router.add("POST", kWatchlist + QStringLiteral("/remove"), removeFromWatchlist);
}

}  // namespace service_double::detail
