#pragma once
// The app's console logger: every event framed in a box 120 characters wide,
// let through only in a debug build.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace veldrun {

class ConsoleLogger {
public:
    enum class Level { debug, info, warning, error };

    static constexpr int kLineLength = 120;
#ifdef NDEBUG
    static constexpr bool kDebugBuild = false;
#else
    static constexpr bool kDebugBuild = true;
#endif

    using Sink = std::function<void(const QString& framed)>;

    // Writes to stderr unless given another sink.
    explicit ConsoleLogger(bool enabled = kDebugBuild, Sink sink = {});

    [[nodiscard]] bool enabled() const { return enabled_; }

    void d(const QString& message) { log(Level::debug, message); }
    void i(const QString& message) { log(Level::info, message); }
    void w(const QString& message) { log(Level::warning, message); }
    void e(const QString& message) { log(Level::error, message); }
    void log(Level level, const QString& message);

    // The framed lines of one event (header with level and time, a dashed
    // divider, the message lines).
    [[nodiscard]] static QStringList frame(Level level, const QString& message, const QString& time);

    // Routes Qt's own log messages (qDebug, qCWarning, …) through defLogger().
    static void installMessageHandler();

private:
    bool enabled_;
    Sink sink_;
};

// The process-wide console logger.
ConsoleLogger& defLogger();

} // namespace veldrun
