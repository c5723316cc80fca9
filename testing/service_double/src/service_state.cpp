#include "testing/service_double/src/service_state.h"

#include "testing/service_double/src/detail/world.h"

namespace service_double {

namespace {

ServiceState::SessionView viewOf(const detail::TrainingSession& s)
{
    ServiceState::SessionView view;
    view.id = s.id;
    view.userId = s.userId;
    view.tsCode = s.tsCode;
    view.trainType = s.trainType;
    view.status = s.status;
    view.principal = s.principal;
    view.availableAssets = s.available;
    view.holdingShares = s.holding;
    view.costPrice = s.costPrice;
    view.finalTotalAssets = s.finalTotal;
    view.profitRate = s.profitRate;
    view.tradeCount = static_cast<int>(s.logs.size());
    return view;
}

}  // namespace

QString ServiceState::traderEmail()
{
    return QStringLiteral("trader@example.invalid");
}

QString ServiceState::rivalEmail()
{
    return QStringLiteral("rival@example.invalid");
}

QString ServiceState::seedPassword()
{
    return QStringLiteral("Passw0rd!");
}

ServiceState::ServiceState() : world_(std::make_unique<detail::World>()) {}

ServiceState::~ServiceState() = default;

void ServiceState::reset()
{
    world_ = std::make_unique<detail::World>();
}

QString ServiceState::addUser(const QString& email, const QString& password, const QString& fullName)
{
    return world_->addUser(email, password, fullName).id;
}

std::optional<QString> ServiceState::userId(const QString& email) const
{
    const detail::User* user = world_->userByEmail(email);
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

std::optional<QString> ServiceState::inviteCode(const QString& email) const
{
    const detail::User* user = world_->userByEmail(email);
    return user ? std::optional<QString>(user->inviteCode) : std::nullopt;
}

QString ServiceState::issueToken(const QString& email)
{
    const detail::User* user = world_->userByEmail(email);
    return user ? world_->newToken(user->id) : QString();
}

void ServiceState::revokeTokens(const QString& email)
{
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return;
    }
    world_->revokeTokens(user->id);
}

bool ServiceState::isTokenValid(const QString& token) const
{
    return world_->tokens.contains(token);
}

std::optional<QString> ServiceState::lastEmailCode(const QString& email) const
{
    const auto it = world_->emailCodes.constFind(email.toLower());
    return it == world_->emailCodes.constEnd() ? std::nullopt : std::optional<QString>(it->code);
}

void ServiceState::setConfig(const QString& key, const QString& jsonText)
{
    for (detail::ConfigEntry& entry : world_->configs) {
        if (entry.key == key) {
            entry.value = jsonText;
            return;
        }
    }
    detail::ConfigEntry entry;
    entry.key = key;
    entry.value = jsonText;
    world_->configs.push_back(entry);
}

void ServiceState::removeConfig(const QString& key)
{
    std::erase_if(world_->configs, [&](const detail::ConfigEntry& e) { return e.key == key; });
}

QStringList ServiceState::stockCodes() const
{
    QStringList codes;
    for (const detail::Stock& stock : world_->market.stocks()) {
        codes.append(stock.code);
    }
    return codes;
}

std::optional<ServiceState::SessionView> ServiceState::session(const QString& id) const
{
    const detail::TrainingSession* s = world_->session(id);
    return s ? std::optional<SessionView>(viewOf(*s)) : std::nullopt;
}

std::vector<ServiceState::SessionView> ServiceState::sessionsOf(const QString& email) const
{
    std::vector<SessionView> views;
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return views;
    }
    for (const detail::TrainingSession& s : world_->sessions) {
        if (s.userId == user->id) {
            views.push_back(viewOf(s));
        }
    }
    return views;
}

std::optional<ServiceState::RoomView> ServiceState::room(const QString& id) const
{
    const detail::PkRoom* r = world_->room(id);
    if (r == nullptr) {
        return std::nullopt;
    }
    RoomView view;
    view.id = r->id;
    view.code = r->code;
    view.status = r->status;
    view.player1Id = r->p1.userId;
    view.player2Id = r->p2 ? r->p2->userId : QString();
    view.botMatch = r->botMatch;
    return view;
}

void ServiceState::setBotJoinDelay(int ms)
{
    world_->pk.botJoinDelayMs = ms;
}

void ServiceState::setPkEnabled(bool enabled)
{
    world_->pk.enabled = enabled;
}

void ServiceState::addAdminReply(const QString& ticketId, const QString& content)
{
    detail::Ticket* ticket = world_->ticket(ticketId);
    if (ticket == nullptr) {
        return;
    }
    ticket->replies.push_back({world_->newId(), content, true, world_->now()});
    ticket->updatedAt = world_->now();
    if (ticket->status == QLatin1String("open")) {
        ticket->status = QStringLiteral("pending");
    }
}

void ServiceState::setAiPieces(std::vector<QByteArray> pieces)
{
    world_->aiChunks = std::move(pieces);
}

void ServiceState::setAiPause(int ms)
{
    world_->aiPauseMs = ms;
}

void ServiceState::advanceClock(qint64 seconds)
{
    world_->advanceClock(seconds * 1000);
}

detail::World& ServiceState::world()
{
    return *world_;
}

}  // namespace service_double
