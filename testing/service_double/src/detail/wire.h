#pragma once

#include "testing/service_double/src/detail/reply.h"
#include "testing/service_double/src/fault.h"

class QTcpSocket;

namespace service_double::detail {

QByteArray standardReason(int status);

// Writes the reply onto the connection, shaped by the fault when one applies
// (delay, reason phrase, split or cut body, drop, silence).
void writeReply(QTcpSocket* socket, Reply reply, const Fault* fault);

}  // namespace service_double::detail
