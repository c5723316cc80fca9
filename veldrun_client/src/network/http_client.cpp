/*
 * Sends requests through one QNetworkAccessManager and turns what comes back into an Outcome,
 * holding a failure or the reply's content. send() is a coroutine: it builds the request, waits
 * for the reply under a TransferWatch, sorts out failures and, unless the caller keeps the text,
 * hands the bytes to decode(). The client may be destroyed while a send() is suspended, so the
 * code after the wait checks for that before it touches a member. One shared instance is set up by
 * initHttpClient(), which must run before httpClient().
 */
#include "veldrun_client/src/network/http_client.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace veldrun {

namespace {

std::unique_ptr<HttpClient>& httpClientInstance()
{
    static std::unique_ptr<HttpClient> client;
    return client;
}

// Holds a reply that its manager owns; lets it go once the request is over.
class ReplyHandle {
public:
    explicit ReplyHandle(QNetworkReply* reply) : reply_(reply) {}
    ReplyHandle(const ReplyHandle&) = delete;
    ReplyHandle& operator=(const ReplyHandle&) = delete;
    ~ReplyHandle()
    {
        if (!reply_.isNull()) {
            // Deferred, because the coroutine that owns this handle may be resuming from a call
            // delivered to the reply itself, and the reply must outlive that call.
            reply_->deleteLater();
        }
    }
    QNetworkReply* get() const { return reply_.data(); }
    QNetworkReply* operator->() const { return reply_.data(); }

private:
    QPointer<QNetworkReply> reply_;
};

// Tells the three time-outs apart from the reply's progress: connecting
// until the first bytes of the request leave, sending until the request is
// out, receiving (between any two signs of the reply) until it finishes.
class TransferWatch : public QObject {
public:
    TransferWatch(QNetworkReply* reply, const HttpSettings& settings, CancelToken* cancel)
        : reply_(reply), settings_(settings)
    {
        timer_.setSingleShot(true);
        arm(Phase::connecting);
        connect(&timer_, &QTimer::timeout, this, [this] { stop(kindOf(phase_)); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            // Each upload signal restarts the send time-out, so it limits a pause and not the
            // whole upload. A late signal must not pull the phase back once receiving has begun.
            if (sent > 0 && phase_ != Phase::receiving) {
                arm(Phase::sending);
            }
        });
        const auto receiving = [this] { arm(Phase::receiving); };
        connect(reply, &QNetworkReply::requestSent, this, receiving);
        connect(reply, &QNetworkReply::metaDataChanged, this, receiving);
        connect(reply, &QNetworkReply::downloadProgress, this, receiving);
        connect(reply, &QNetworkReply::finished, &timer_, &QTimer::stop);
        if (cancel != nullptr) {
            connect(cancel, &CancelToken::cancelled, this, [this] { stop(HttpFailure::Kind::cancel); });
        }
    }

    // Set when the watch ended the request.
    [[nodiscard]] std::optional<HttpFailure::Kind> stoppedFor() const { return stoppedFor_; }

private:
    enum class Phase { connecting, sending, receiving };

    static HttpFailure::Kind kindOf(Phase phase)
    {
        switch (phase) {
        case Phase::connecting:
            return HttpFailure::Kind::connectionTimeout;
        case Phase::sending:
            return HttpFailure::Kind::sendTimeout;
        case Phase::receiving:
            break;
        }
        return HttpFailure::Kind::receiveTimeout;
    }

    void arm(Phase phase)
    {
        phase_ = phase;
        switch (phase) {
        case Phase::connecting:
            timer_.start(settings_.connectTimeout);
            break;
        case Phase::sending:
            timer_.start(settings_.sendTimeout);
            break;
        case Phase::receiving:
            timer_.start(settings_.receiveTimeout);
            break;
        }
    }

    void stop(HttpFailure::Kind kind)
    {
        // A reply that failed already is finishing: aborting it fails it twice.
        if (stoppedFor_.has_value() || reply_.isNull() || reply_->isFinished() ||
            reply_->error() != QNetworkReply::NoError) {
            return;
        }
        // Recorded before abort(), which finishes the reply, so that send() finds the real reason
        // and not just the error an abort leaves.
        stoppedFor_ = kind;
        timer_.stop();
        reply_->abort();
    }

    QPointer<QNetworkReply> reply_;
    // A copy: the watch lives in a coroutine frame that can outlast the client and its settings.
    HttpSettings settings_;
    QTimer timer_;
    Phase phase_ = Phase::connecting;
    std::optional<HttpFailure::Kind> stoppedFor_;
};

bool isJsonType(const QByteArray& contentType)
{
    // A missing type counts as JSON, so an unreadable body without one is reported as malformed.
    // "Application/JSON; charset=utf-8" and "application/problem+json" both match.
    return contentType.isEmpty() || contentType.toLower().contains("json");
}

// The "message" entry's text form; empty without one.
QString messageOf(const nlohmann::ordered_json& body)
{
    if (!body.is_object()) {
        return {};
    }
    const auto entry = body.find("message");
    if (entry == body.end() || entry->is_null()) {
        return {};
    }
    // A string is taken without its JSON quotes; any other value is written as JSON, so
    // {"message": 404} gives "404".
    return QString::fromStdString(entry->is_string() ? entry->get<std::string>() : entry->dump());
}

} // namespace

HttpClient::HttpClient(toolkit::Scope* root, HttpSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), transport_(new QNetworkAccessManager(this)), auth_(root)
{
    // A redirect is not a success: 3xx replies come back as they are.
    transport_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient()
{
    // Requests in flight end now as cancelled. The coroutine waiting on a
    // reply resumes through a queued call to the reply, lost once the
    // manager deletes it: deliver those calls here.
    closing_ = true;
    // The manager is a child of this object and is still alive here. Each resumed send() sees
    // closing_ and returns a cancel failure; its handle only schedules the reply's deletion, so
    // the pointers in this list stay valid through the loop.
    for (QNetworkReply* reply : transport_->findChildren<QNetworkReply*>()) {
        if (!reply->isFinished() && reply->error() == QNetworkReply::NoError) {
            reply->abort();
        }
        QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
    }
}

void HttpClient::addHeader(const QString& languageCode)
{
    // Setting the language again replaces the earlier value. Requests already sent keep the header
    // they were built with.
    extraHeaders_[QByteArrayLiteral("x-lang")] = languageCode.toUtf8();
}

// The parameters are taken by value because they must live in the coroutine frame across the wait;
// references could dangle once the caller moves on.
QCoro::Task<HttpClient::Outcome> HttpClient::send(QString path, HttpMethod method, RequestOptions options,
                                                  bool keepText)
{
    QNetworkRequest request(serviceUrl(settings_.baseUrl, path, options.query));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : extraHeaders_) {
        request.setRawHeader(name, value);
    }
    auth_.onRequest(request);
    if (options.body.kind() != RequestBody::Kind::none) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, options.body.contentType());
    }

    Outcome outcome;
    // Checked here because TransferWatch only listens for the signal, and a token cancelled before
    // it connects would go unnoticed.
    if (!options.cancel.isNull() && options.cancel->isCancelled()) {
        outcome.failure = HttpFailure{HttpFailure::Kind::cancel, std::nullopt, {}, {}};
        co_return outcome;
    }

    const QByteArray verb = methodName(method);
    const ReplyHandle reply(
        options.body.kind() == RequestBody::Kind::none
            ? transport_->sendCustomRequest(request, verb)
            : transport_->sendCustomRequest(request, verb, options.body.bytes()));
    const TransferWatch watch(reply.get(), settings_, options.cancel.data());
    const QPointer<HttpClient> self(this);

    ++awaited_;
    {
        // Lowers the count however the wait ends, even if the suspended coroutine is destroyed,
        // and leaves it alone when the client is already gone.
        const auto counted = qScopeGuard([&self] {
            if (self) {
                --self->awaited_;
            }
        });
        co_await qCoro(reply.get()).waitForFinished();
    }
    // The pointer alone is not enough: while the client's destructor body runs it is still set,
    // and closing_ is what tells.
    if (self.isNull() || self->closing_ || reply.get() == nullptr) {
        // The client went away meanwhile.
        outcome.failure = HttpFailure{HttpFailure::Kind::cancel, std::nullopt, {}, {}};
        co_return outcome;
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::optional<int> status =
        statusAttribute.isValid() ? std::optional<int>(statusAttribute.toInt()) : std::nullopt;
    const bool accepted = status.has_value() && *status >= 200 && *status <= 299;

    // The watch comes first: a reply cut off in mid-body may already carry status 200, and its own
    // error would only say it was aborted. Next, a status outside 200 to 299, such as 304 or 500,
    // keeps its body for the caller. What remains is a reply with no status, or one that broke off
    // after a good status.
    if (watch.stoppedFor().has_value()) {
        outcome.failure = HttpFailure{*watch.stoppedFor(), std::nullopt, {}, {}};
    } else if (status.has_value() && !accepted) {
        outcome.failure = HttpFailure{HttpFailure::Kind::badResponse, status,
                                      reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(),
                                      reply->readAll()};
    } else if (reply->error() != QNetworkReply::NoError || !accepted) {
        outcome.failure = HttpFailure{failureKindOf(reply->error()), std::nullopt, {}, {}};
    }

    if (outcome.failure.has_value()) {
        // The token is read from the request as it was sent, so it is the one this reply answers
        // even if another has been adopted during the wait.
        auth_.onError(outcome.failure->status, outcome.failure->message(), AuthInterceptor::tokenOf(request));
        co_return outcome;
    }

    outcome.text = reply->readAll();
    outcome.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (!keepText) {
        decode(outcome);
    }
    co_return outcome;
}

void HttpClient::decode(Outcome& outcome)
{
    const QByteArray bytes = outcome.text.value_or(QByteArray());
    // The text is dropped in every case, so a decoded outcome carries a body or a read error
    // instead.
    outcome.text.reset();
    if (bytes.isEmpty()) {
        // An empty reply, such as a 204, is a JSON null and not a read error.
        outcome.body = std::make_shared<const nlohmann::ordered_json>();
        return;
    }
    nlohmann::ordered_json body;
    // Parsing is tried whatever the content type says: a text/plain body of 42 becomes the number
    // 42. The type only decides what a failed parse means.
    try {
        body = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (...) {
        // A body that claims to be JSON must be; any other is text.
        if (isJsonType(outcome.contentType)) {
            outcome.readError = malformedReplyText(toolkit::errorText(std::current_exception()));
        } else {
            // The body becomes one JSON string. Going through QString replaces invalid UTF-8,
            // which the JSON library would refuse to write out later.
            body = QString::fromUtf8(bytes).toStdString();
        }
    }
    if (outcome.readError.has_value()) {
        return;
    }
    outcome.message = messageOf(body);
    outcome.body = std::make_shared<const nlohmann::ordered_json>(std::move(body));
}

HttpClient& initHttpClient(toolkit::Scope* root, HttpSettings settings)
{
    // The new client is built before the assignment destroys any earlier one, whose open requests
    // then end as cancelled. References to the earlier client dangle from here on.
    httpClientInstance() = std::make_unique<HttpClient>(root, std::move(settings));
    return *httpClientInstance();
}

bool httpClientInitialized()
{
    return httpClientInstance() != nullptr;
}

void disposeHttpClient()
{
    httpClientInstance().reset();
}

HttpClient& httpClient()
{
    if (!httpClientInstance()) {
        throw std::logic_error("HttpClient used before initHttpClient");
    }
    return *httpClientInstance();
}

} // namespace veldrun
