#pragma once
// Records the blocking loading covers (BusyCover) that show while it lives:
// the message of each, in order, read as the cover shows.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QWidget>

namespace veldrun::testing {

class BusyCoverLog : public QObject {
public:
    BusyCoverLog() { QApplication::instance()->installEventFilter(this); }
    ~BusyCoverLog() override { QApplication::instance()->removeEventFilter(this); }
    BusyCoverLog(const BusyCoverLog&) = delete;
    BusyCoverLog& operator=(const BusyCoverLog&) = delete;

    // One per cover shown ("" for a cover without a message).
    QStringList messages;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("overlayLoading")) {
            const auto* cover = qobject_cast<QWidget*>(watched);
            const auto* text = cover != nullptr ? cover->findChild<QLabel*>() : nullptr;
            messages << (text != nullptr ? text->text() : QString());
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace veldrun::testing
