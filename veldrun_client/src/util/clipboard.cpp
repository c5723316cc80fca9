/*
 * Reaches the system clipboard through Qt, fetching it anew on each call and holding no state. A
 * missing clipboard is an error when writing but reads as empty text.
 */
#include "veldrun_client/src/util/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <stdexcept>

namespace veldrun {

namespace {

class SystemClipboard final : public Clipboard {
public:
    void setText(const QString& text) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Thrown rather than ignored, so a caller doesn't report a copy that never happened.
        if (clipboard == nullptr) {
            throw std::runtime_error("No clipboard");
        }
        clipboard->setText(text);
    }

    QString text() const override
    {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard == nullptr ? QString() : clipboard->text();
    }
};

} // namespace

std::shared_ptr<Clipboard> makeSystemClipboard()
{
    return std::make_shared<SystemClipboard>();
}

} // namespace veldrun
