#pragma once

#include <QDebug>
#include <QElapsedTimer>
#include <QString>

#include <exception>
#include <utility>

namespace lumo_kline {

// Times `fn` with `watch` (restarted) and prints
// "WatchRun:::\t<label>\tspent:<µs>μs" to the debug console; returns fn's
// result. A failure inside `fn` passes out without the timing line.
template <class Fn>
decltype(auto) stopwatchRun(QElapsedTimer& watch, const QString& label, Fn&& fn)
{
    struct Report {
        QElapsedTimer& watch;
        const QString& label;
        int uncaught = std::uncaught_exceptions();
        ~Report()
        {
            if (std::uncaught_exceptions() == uncaught) {
                qDebug().noquote() << QStringLiteral("WatchRun:::\t%1\tspent:%2μs").arg(label).arg(watch.nsecsElapsed() / 1000);
            }
        }
    } report{ watch, label };
    watch.restart();
    return std::forward<Fn>(fn)();
}

} // namespace lumo_kline
