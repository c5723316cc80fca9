#pragma once
// Pictures from outside addresses (avatars and the like): only http and
// https, at most kMaxBytes per reply and kMaxPixels per picture, kept in a
// cache per address. A failed address is not asked again for a while.

#include <QCache>
#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace veldrun {

class NetworkImageLoader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 5 * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 4096LL * 4096LL;
    static constexpr int kMaxSide = 1024; // larger pictures are kept shrunk
    static constexpr int kMaxRedirects = 5;
    static constexpr std::chrono::milliseconds kTimeout{15000};
    static constexpr std::chrono::minutes kRetryAfter{5};

    static NetworkImageLoader& instance();

    // http or https with a host; nothing else is ever fetched.
    [[nodiscard]] static bool isLoadable(const QUrl& url);

    // The picture of `address` when it is loaded.
    [[nodiscard]] std::optional<QImage> cached(const QString& address) const;
    // Whether `address` failed recently (it is not asked again before kRetryAfter).
    [[nodiscard]] bool hasFailed(const QString& address) const;
    // Starts loading unless the picture is cached, loading or failed
    // recently; `finished` follows (at once for an address that may not be
    // loaded).
    void load(const QString& address);
    // Forgets pictures and failures, and drops the loads in flight without
    // telling their end.
    void clear();

signals:
    void finished(const QString& address, bool ok);

private:
    NetworkImageLoader();
    void fail(const QString& address);

    QNetworkAccessManager* transport_ = nullptr;
    QCache<QString, QImage> pictures_;
    QHash<QString, QDeadlineTimer> failed_;
    QHash<QString, QNetworkReply*> loading_;
};

} // namespace veldrun
