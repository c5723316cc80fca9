/*
 * Builds descriptions of misbehaviour for the service double. Each static function starts from a
 * default Fault and sets only its own fields, while reason(), delay() and hold() change an
 * existing one and return it, so effects can be chained, as in Fault::cutBody(10).delay(200).
 */
#include "testing/service_double/src/fault.h"

namespace service_double {

Fault Fault::withStatus(int status, const QString& detail)
{
    Fault f;
    f.status = status;
    f.detail = detail;
    return f;
}

Fault Fault::withListDetail(int status)
{
    Fault f;
    f.status = status;
    f.detailKind = DetailKind::List;
    return f;
}

Fault Fault::withoutDetail(int status)
{
    Fault f;
    f.status = status;
    f.detailKind = DetailKind::Absent;
    return f;
}

Fault Fault::rawBody(const QByteArray& body, int status, const QByteArray& contentType)
{
    Fault f;
    f.status = status;
    f.body = body;
    f.contentType = contentType;
    return f;
}

Fault Fault::delayed(int ms)
{
    Fault f;
    f.delayMs = ms;
    return f;
}

Fault Fault::dropped()
{
    Fault f;
    f.drop = true;
    return f;
}

Fault Fault::silence()
{
    Fault f;
    f.silent = true;
    return f;
}

// Counts body bytes only; the head is still sent whole.
Fault Fault::cutBody(qsizetype bytes)
{
    Fault f;
    f.cutAfter = bytes;
    return f;
}

Fault Fault::splitBody(qsizetype atByte, int pauseMs)
{
    Fault f;
    f.splitAt = atByte;
    f.splitPauseMs = pauseMs;
    return f;
}

Fault Fault::held()
{
    Fault f;
    f.heldBack = true;
    return f;
}

Fault Fault::handledLate()
{
    Fault f;
    f.runsLate = true;
    return f;
}

Fault Fault::withoutKeys(const QStringList& keys)
{
    Fault f;
    f.droppedKeys = keys;
    return f;
}

// Returns a reference, so a chain begun on a temporary must be copied within the same statement.
Fault& Fault::reason(const QByteArray& phrase)
{
    reasonPhrase = phrase;
    return *this;
}

Fault& Fault::delay(int ms)
{
    delayMs = ms;
    return *this;
}

Fault& Fault::hold()
{
    heldBack = true;
    return *this;
}

// Delays, holds, cuts, splits and dropped keys do not count, as they still need the normal reply.
bool Fault::replacesReply() const
{
    return status.has_value() || drop || silent;
}

}  // namespace service_double
