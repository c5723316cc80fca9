#pragma once

#include <QObject>

namespace veldrun {

// Cancels the requests it was given to; a request started with a token that
// is already cancelled fails at once.
class CancelToken : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void cancel();
    [[nodiscard]] bool isCancelled() const { return cancelled_; }

signals:
    void cancelled();

private:
    bool cancelled_ = false;
};

} // namespace veldrun
