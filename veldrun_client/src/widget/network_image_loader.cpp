/*
 * Fetches pictures over the network, decodes them under size limits and keeps them in memory by
 * address. A call to load ends early for an address that is cached, in flight or recently failed;
 * otherwise it starts a request whose handlers collect the bytes and abort on a forbidden redirect
 * or too much data. Success and failure both end in the reply's finished handler, which fills
 * either pictures_ or failed_ before it emits finished. A listener can therefore ask cached or
 * hasFailed straight from its slot.
 */
#include "veldrun_client/src/widget/network_image_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

namespace veldrun {

namespace {

Q_LOGGING_CATEGORY(lcNetworkImage, "veldrun.networkimage")

constexpr int kCacheKiB = 32 * 1024;

// Cost in KiB, the unit of kCacheKiB, and at least 1 so that tiny pictures count too. A 1024 by
// 1024 picture at 4 bytes a pixel costs 4096, so eight of them fill the 32768 of the cache.
int costOf(const QImage& image)
{
    return std::max(1, static_cast<int>(image.sizeInBytes() / 1024));
}

// Decodes pictures of at most kMaxPixels, shrunk to kMaxSide; null for
// anything else.
QImage decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asks for the dimensions before any pixels are decoded, so an oversized picture is refused
    // without allocating it. A format that cannot tell its size is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() ||
        static_cast<qint64>(size.width()) * size.height() > NetworkImageLoader::kMaxPixels) {
        return {};
    }
    // The longer side becomes kMaxSide and the ratio stays: 2048 by 1000 is read as 1024 by 500.
    if (std::max(size.width(), size.height()) > NetworkImageLoader::kMaxSide) {
        reader.setScaledSize(size.scaled(NetworkImageLoader::kMaxSide, NetworkImageLoader::kMaxSide, Qt::KeepAspectRatio));
    }
    return reader.read();
}

} // namespace

NetworkImageLoader& NetworkImageLoader::instance()
{
    // Owned by the application, so its transport goes before the event loop.
    static QPointer<NetworkImageLoader> loader;
    // The QPointer turns null when the application deletes its child, so a later call makes a new
    // loader instead of using a dead one.
    if (loader.isNull()) {
        loader = new NetworkImageLoader;
        loader->setParent(QCoreApplication::instance());
    }
    return *loader;
}

NetworkImageLoader::NetworkImageLoader() : transport_(new QNetworkAccessManager(this)), pictures_(kCacheKiB)
{
    // Under this policy a redirect waits for redirectAllowed, which the redirected handler in load
    // emits after checking the target. Policy and handler have to change together.
    transport_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

bool NetworkImageLoader::isLoadable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

std::optional<QImage> NetworkImageLoader::cached(const QString& address) const
{
    if (const QImage* image = pictures_.object(address)) {
        return *image;
    }
    return std::nullopt;
}

bool NetworkImageLoader::hasFailed(const QString& address) const
{
    // An expired entry stays in the hash but no longer counts; the next failure overwrites it.
    const auto it = failed_.constFind(address);
    return it != failed_.constEnd() && !it->hasExpired();
}

void NetworkImageLoader::clear()
{
    // Loads in flight end unanswered.
    const auto loading = std::exchange(loading_, {});
    for (QNetworkReply* reply : loading) {
        // Cuts the finished handler off, so the abort below reports no failure; deleting the reply
        // then falls to this loop.
        reply->disconnect(this);
        // A reply that failed already is finishing: aborting it fails it twice.
        if (!reply->isFinished() && reply->error() == QNetworkReply::NoError) {
            reply->abort();
        }
        reply->deleteLater();
    }
    pictures_.clear();
    failed_.clear();
}

void NetworkImageLoader::fail(const QString& address)
{
    // Recorded before the signal, so a slot that calls load again for this address returns early.
    failed_.insert(address, QDeadlineTimer(kRetryAfter));
    emit finished(address, false);
}

void NetworkImageLoader::load(const QString& address)
{
    if (pictures_.contains(address) || loading_.contains(address) || hasFailed(address)) {
        return;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!isLoadable(url)) {
        qCWarning(lcNetworkImage) << "not loading a picture from" << url.scheme() << "address";
        // Told after the caller has connected, like a reply would be.
        QTimer::singleShot(0, this, [this, address] { fail(address); });
        // Also recorded right now, so a second load before the timer fires does not queue another
        // signal.
        failed_.insert(address, QDeadlineTimer(kRetryAfter));
        return;
    }

    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(static_cast<int>(kTimeout.count()));
    QNetworkReply* reply = transport_->get(request);
    loading_.insert(address, reply);
    // Shared by the readyRead and finished handlers, which outlive this call.
    auto received = std::make_shared<QByteArray>();

    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isLoadable(target)) {
            emit reply->redirectAllowed();
        } else {
            qCWarning(lcNetworkImage) << "picture redirected to a" << target.scheme() << "address";
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The server may omit the length or state it wrongly, so readyRead counts the real bytes
        // as well.
        if (length.isValid() && length.toLongLong() > kMaxBytes) {
            qCWarning(lcNetworkImage) << "picture of" << length.toLongLong() << "bytes is too large";
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, received] {
        received->append(reply->readAll());
        if (received->size() > kMaxBytes) {
            qCWarning(lcNetworkImage) << "picture larger than" << kMaxBytes << "bytes";
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, received] {
        reply->deleteLater();
        loading_.remove(address);
        QByteArray* bytes = received.get();
        if (reply->error() != QNetworkReply::NoError) {
            // An abort by one of the handlers above arrives here as a cancellation and has logged
            // its reason already.
            if (reply->error() != QNetworkReply::OperationCanceledError) {
                qCWarning(lcNetworkImage) << "picture not loaded:" << reply->errorString();
            }
            fail(address);
            return;
        }
        bytes->append(reply->readAll());
        if (bytes->size() > kMaxBytes) {
            fail(address);
            return;
        }
        QImage image = decode(*bytes);
        if (image.isNull()) {
            qCWarning(lcNetworkImage) << "reply is not a picture that can be shown";
            fail(address);
            return;
        }
        // Taken before the move, which leaves image empty. The cache owns the new picture and
        // drops older ones when the total cost exceeds its limit.
        const int cost = costOf(image);
        pictures_.insert(address, new QImage(std::move(image)), cost);
        emit finished(address, true);
    });
}

} // namespace veldrun
