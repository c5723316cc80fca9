/*
 * Records log lines in memory from construction to destruction, so a test can run code and then
 * search what it logged.
 */
#pragma once
// Collects every Qt log message while it lives.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace veldrun::testing {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const QStringList& lines() const { return lines_; }
    [[nodiscard]] bool contains(const QString& text) const;
    // Counts lines, not occurrences: a text found twice in one line adds one.
    [[nodiscard]] int count(const QString& text) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
    LogCapture* outer_ = nullptr;
};

} // namespace veldrun::testing
