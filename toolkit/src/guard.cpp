/*
 * Turns a stored exception into text by rethrowing it, and logs failures that have no other
 * outlet.
 */
#include "toolkit/src/guard.h"

#include <QLoggingCategory>

namespace toolkit {

namespace {

Q_LOGGING_CATEGORY(lcDropped, "toolkit.dropped")

} // namespace

void Dropped::operator()(const QString& text) const
{
    qCInfo(lcDropped).noquote() << what << "failed:" << text;
}

QString errorText(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined, so null is answered before the try.
    if (!error) {
        return QStringLiteral("unknown error");
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace toolkit
