#pragma once
// The AI report as it is written: one plain streamed request whose body is
// handed on as text pieces.

#include "veldrun_client/src/network/request_options.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace veldrun {

class AiTextStream : public QObject {
    Q_OBJECT
public:
    // Nothing is sent before start().
    explicit AiTextStream(QUrl url, QObject* parent = nullptr);
    ~AiTextStream() override;

    // Sends the request; a stream starts once.
    void start();
    // Aborts the request; nothing is emitted afterwards.
    void cancel();
    [[nodiscard]] bool running() const;

signals:
    // A non-empty piece of the text, in arrival order.
    void piece(const QString& text);
    // The body ended; no more pieces.
    void completed();
    // The stream ended early: no connection, a status outside 2xx (the
    // service's "detail" or the status text), invalid UTF-8, a cut body.
    void failed(const QString& error);

private:
    void onReadyRead();
    void onFinished();
    void finish();
    // Emits and answers whether this stream still exists afterwards.
    template <class Emit>
    bool emitGuarded(Emit emitSignal);

    QUrl url_;
    // The token the request carried.
    std::optional<QString> sentToken_;
    std::unique_ptr<QNetworkAccessManager> transport_;
    QPointer<QNetworkReply> reply_;
    QByteArray pending_;     // bytes of a character not yet complete
    QByteArray errorBody_;   // the body of a refused request
    bool started_ = false;
    bool ended_ = false;
    bool refused_ = false;
};

// GET "/api/v1/app/llm/chat" with "task_type" and "ts_code".
std::unique_ptr<AiTextStream> requestChatSteam(const QString& taskType, const QString& tsCode);
// GET "/api/v1/app/llm/chat" with the given query.
std::unique_ptr<AiTextStream> requestStream(const QueryParameters& parameters);

} // namespace veldrun
