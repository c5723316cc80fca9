/*
 * Prints log messages as framed blocks. Once the handler is installed, Qt's own messages flow
 * through it to the shared logger, which frames them and passes the finished block to its sink.
 */
#include "veldrun_client/src/util/console_logger.h"

#include <QDateTime>

#include <cstdio>

namespace veldrun {

namespace {

QString levelName(ConsoleLogger::Level level)
{
    switch (level) {
    case ConsoleLogger::Level::debug:
        return QStringLiteral("DEBUG");
    case ConsoleLogger::Level::info:
        return QStringLiteral("INFO");
    case ConsoleLogger::Level::warning:
        return QStringLiteral("WARNING");
    case ConsoleLogger::Level::error:
        return QStringLiteral("ERROR");
    }
    return QStringLiteral("LOG");
}

// Writes to stderr directly: going through qDebug would lead back into the installed handler.
void writeToStderr(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    ConsoleLogger::Level level = ConsoleLogger::Level::debug;
    switch (type) {
    case QtDebugMsg:
        level = ConsoleLogger::Level::debug;
        break;
    case QtInfoMsg:
        level = ConsoleLogger::Level::info;
        break;
    case QtWarningMsg:
        level = ConsoleLogger::Level::warning;
        break;
    case QtCriticalMsg:
    // Qt ends the program after a fatal message's handler returns; the default sink has flushed by
    // then.
    case QtFatalMsg:
        level = ConsoleLogger::Level::error;
        break;
    }
    const bool named = context.category != nullptr && qstrcmp(context.category, "default") != 0;
    // The two-argument arg() fills both places in one pass, so a "%1" inside the message stays as
    // it is. Category "veldrun.cache" gives "[veldrun.cache] text".
    defLogger().log(level, named ? QStringLiteral("[%1] %2").arg(QLatin1String(context.category), message) : message);
}

} // namespace

ConsoleLogger::ConsoleLogger(bool enabled, Sink sink) : enabled_(enabled), sink_(std::move(sink))
{
    // Guarantees a callable sink, so log can call it unchecked.
    if (!sink_) {
        sink_ = writeToStderr;
    }
}

void ConsoleLogger::log(Level level, const QString& message)
{
    if (!enabled_) {
        return;
    }
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    sink_(frame(level, message, time).join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QStringList ConsoleLogger::frame(Level level, const QString& message, const QString& time)
{
    // The corner character takes one column, making each rule kLineLength wide.
    const int inner = kLineLength - 1;
    QStringList lines;
    lines << QStringLiteral("┌") + QString(inner, QChar(0x2500));
    lines << QStringLiteral("│ %1 %2").arg(levelName(level), time);
    lines << QStringLiteral("├") + QString(inner, QChar(0x2504));
    // Each line gets its own border: "a\nb" gives two body lines and a block of six. An empty
    // message still gives one body line. Long lines are not wrapped.
    const QStringList body = message.split(QLatin1Char('\n'));
    for (const QString& line : body) {
        lines << QStringLiteral("│ ") + line;
    }
    lines << QStringLiteral("└") + QString(inner, QChar(0x2500));
    return lines;
}

void ConsoleLogger::installMessageHandler()
{
    qInstallMessageHandler(qtMessageHandler);
}

ConsoleLogger& defLogger()
{
    static ConsoleLogger logger;
    return logger;
}

} // namespace veldrun
