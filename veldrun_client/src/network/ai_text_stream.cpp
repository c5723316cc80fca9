/*
 * Streams the AI report over one HTTP GET and hands out its text piece by piece as it arrives. The
 * start method opens a network manager of its own; onReadyRead then decodes whatever forms whole
 * UTF-8 characters and keeps the rest in pending_, and onFinished turns the end of the reply into
 * completed or failed. Once ended_ is set, both handlers return at once. Receivers may delete the
 * stream from within a signal, which shapes the order of steps here.
 */
#include "veldrun_client/src/network/ai_text_stream.h"

#include "veldrun_client/src/network/auth_interceptor.h"
#include "veldrun_client/src/network/failure_text.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/network/http_failure.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace veldrun {

namespace {

// Length of the prefix of `bytes` that ends on a character boundary; the
// rest is the start of a character whose other bytes are still to come.
qsizetype completePrefix(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    // A UTF-8 character has at most four bytes, so its first byte must be among the last four.
    // With "a" followed by E4 BD, the scan skips BD, finds E4 needing three bytes with two
    // present, and returns 1.
    for (qsizetype i = size - 1; i >= 0 && i >= size - 4; --i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        // Stays 1 for ASCII and also for an invalid lead byte, which is thus passed on for the
        // decoder to report instead of being held back.
        qsizetype length = 1;
        if ((byte & 0xE0) == 0xC0) {
            length = 2;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
        }
        return size - i >= length ? size : i;
    }
    // Nothing but continuation bytes: the decoder reports them.
    return size;
}

QUrl chatUrl(const QueryParameters& parameters)
{
    // Works without an initialised client too, using the default base address.
    const QUrl base = httpClientInitialized() ? httpClient().settings().baseUrl : apiBaseUrl();
    return serviceUrl(base, QStringLiteral("/api/v1/app/llm/chat"), parameters);
}

} // namespace

AiTextStream::AiTextStream(QUrl url, QObject* parent) : QObject(parent), url_(std::move(url)) {}

AiTextStream::~AiTextStream()
{
    // Emits neither completed nor failed, since cancel only detaches and releases.
    cancel();
}

bool AiTextStream::running() const
{
    return started_ && !ended_;
}

template <class Emit>
bool AiTextStream::emitGuarded(Emit emitSignal)
{
    // The QPointer turns null if a receiver deletes this object during the call, so callers must
    // check the result before touching any member.
    const QPointer<AiTextStream> self(this);
    emitSignal();
    return !self.isNull();
}

void AiTextStream::start()
{
    // One object serves one request; a second call does nothing, even after the stream has ended.
    if (started_) {
        return;
    }
    started_ = true;
    transport_ = std::make_unique<QNetworkAccessManager>();
    // Redirects are not followed, so a 302 arrives as a status outside 200 to 299 and ends in
    // failed.
    transport_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    QNetworkRequest request(url_);
    // The session's token, as the client's requests carry it.
    sentToken_ = httpClientInitialized() ? httpClient().authInterceptor().sessionToken() : AuthInterceptor::storedToken();
    if (sentToken_) {
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + sentToken_->toUtf8());
    }
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("text/event-stream"));
    request.setRawHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    reply_ = transport_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &AiTextStream::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &AiTextStream::onFinished);
}

void AiTextStream::cancel()
{
    if (ended_) {
        return;
    }
    ended_ = true;
    if (!reply_.isNull()) {
        // Must come before abort, which emits finished and would otherwise run onFinished for a
        // cancelled stream.
        disconnect(reply_, nullptr, this, nullptr);
        reply_->abort();
    }
    finish();
}

void AiTextStream::finish()
{
    ended_ = true;
    if (!reply_.isNull()) {
        reply_->deleteLater();
    }
    if (transport_) {
        // This can run inside a signal of the reply, which the manager owns, so the deletion waits
        // for the event loop instead of happening in the unique_ptr.
        transport_.release()->deleteLater();
    }
}

void AiTextStream::onReadyRead()
{
    if (ended_ || reply_.isNull()) {
        return;
    }
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        // From here on the bytes are collected for the error message and never emitted as report
        // text.
        refused_ = true;
    }
    if (refused_) {
        errorBody_ += reply_->readAll();
        return;
    }

    pending_ += reply_->readAll();
    const qsizetype complete = completePrefix(pending_);
    if (complete == 0) {
        return;
    }
    // Each chunk gets a fresh decoder, and completePrefix has already held back a split character,
    // so no state is needed between chunks. ConvertInitialBom keeps a U+FEFF that happens to start
    // a chunk, which would otherwise be dropped as a byte order mark.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(QByteArrayView(pending_).first(complete));
    pending_.remove(0, complete);
    if (decoder.hasError()) {
        reply_->abort();
        finish();
        emit failed(malformedReplyText(QStringLiteral("the AI report is not valid UTF-8 text")));
        return;
    }
    if (!text.isEmpty()) {
        // Nothing may follow this, because a receiver may have deleted the stream.
        emit piece(text);
    }
}

void AiTextStream::onFinished()
{
    if (ended_ || reply_.isNull()) {
        return;
    }
    if (reply_->bytesAvailable() > 0) {
        // Unread bytes are handled first so that pending_ is final for the check below. The order
        // of the test matters: ended_ may be read only if the object still exists, and it is true
        // if a receiver cancelled.
        if (!emitGuarded([this] { onReadyRead(); }) || ended_) {
            return;
        }
    }
    const QVariant statusAttribute = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::optional<int> status =
        statusAttribute.isValid() ? std::optional<int>(statusAttribute.toInt()) : std::nullopt;

    std::optional<QString> error;
    // The status is tested again because a refused reply with an empty body may never have
    // triggered onReadyRead.
    if (refused_ || (status.has_value() && (*status < 200 || *status > 299))) {
        const HttpFailure failure{HttpFailure::Kind::badResponse, status,
                                  reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(),
                                  errorBody_ + reply_->readAll()};
        error = failure.message();
        if (httpClientInitialized()) {
            // Passes the token that was sent with this request, since the session's token may have
            // changed while the stream ran.
            httpClient().authInterceptor().onError(status, *error, sentToken_);
        } else {
            AuthInterceptor(nullptr).onError(status, *error, sentToken_);
        }
    } else if (reply_->error() != QNetworkReply::NoError) {
        error = HttpFailure{failureKindOf(reply_->error()), std::nullopt, {}, {}}.message();
    } else if (!pending_.isEmpty()) {
        error = malformedReplyText(QStringLiteral("the AI report ends inside a UTF-8 character"));
    }
    // Comes before the signals so that running() is already false for receivers; the error is a
    // local variable and outlives the clean-up.
    finish();
    if (error.has_value()) {
        emit failed(*error);
    } else {
        emit completed();
    }
}

std::unique_ptr<AiTextStream> requestChatSteam(const QString& taskType, const QString& tsCode)
{
    // Hands over a stream that has not been started: the caller owns it, connects to its signals
    // and then calls start.
    return requestStream({{QStringLiteral("task_type"), taskType}, {QStringLiteral("ts_code"), tsCode}});
}

std::unique_ptr<AiTextStream> requestStream(const QueryParameters& parameters)
{
    return std::make_unique<AiTextStream>(chatUrl(parameters));
}

} // namespace veldrun
