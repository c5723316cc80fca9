#pragma once

#include "testing/service_double/src/detail/api_context.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace service_double::detail {

using Handler = std::function<Reply(ApiContext&)>;

// Method and path patterns ("/api/v1/tickets/{id}/reply") to handlers; the
// first route added wins, so literal paths go before captured ones.
class Router {
public:
    void add(const QByteArray& method, const QString& pattern, Handler handler);

    struct Match {
        const Handler* handler = nullptr;
        QHash<QString, QString> params;
        bool pathKnown = false;  // some route has this path, maybe with another method
    };
    Match match(const QByteArray& method, const QStringList& segments) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    std::vector<Route> routes_;
};

// Route groups.
void addAccountRoutes(Router& router);
void addSupportRoutes(Router& router);
void addTrainingRoutes(Router& router);
void addMarketRoutes(Router& router);
void addStrategyRoutes(Router& router);
void addWatchlistRoutes(Router& router);
void addPkRoutes(Router& router);

// `user` asks for a public match: the search the user has running, else a
// seat in a waiting search of the same stake (the battle starts), else a new
// search.
const PkRoom& matchPublic(World& world, const User& user, qint64 bet, qint64 duration);

// `user` joins the waiting private room `code` and the battle starts; throws
// ApiError as the join request answers.
const PkRoom& joinPrivateRoom(World& world, const User& user, const QString& code);

// `user` opens a private room, as the create request would; throws ApiError
// as it answers.
const PkRoom& createPrivateRoom(World& world, const User& user, qint64 bet, qint64 duration);

// The room as the clock has moved it (a bot joined, a room expired, a battle
// ended).
void advanceRoom(World& world, PkRoom& room);

// Seconds the room's battle has left, as its progress replies tell them.
qint64 roomTimeLeft(const World& world, const PkRoom& room);

}  // namespace service_double::detail
