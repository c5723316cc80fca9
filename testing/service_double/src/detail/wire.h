#pragma once

#include "testing/service_double/src/detail/reply.h"
#include "testing/service_double/src/fault.h"

#include <functional>

class QTcpSocket;

namespace service_double::detail {

QByteArray standardReason(int status);

// Writes the reply onto the connection, shaped by the fault when one applies
// (delay, reason phrase, split or cut body, drop, silence). A streamed reply
// calls `streamEnded` once it has ended: its last piece written, or its
// connection gone.
void writeReply(QTcpSocket* socket, Reply reply, const Fault* fault, std::function<void()> streamEnded = {});

}  // namespace service_double::detail
