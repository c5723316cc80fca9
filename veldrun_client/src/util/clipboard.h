#pragma once
// Text on the system clipboard, behind an interface so tests can use a fake.

#include <QString>

#include <memory>

namespace veldrun {

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Throws std::runtime_error when the text could not be put there.
    virtual void setText(const QString& text) = 0;
    // The text held, "" when none.
    [[nodiscard]] virtual QString text() const = 0;
};

// The application's clipboard.
std::shared_ptr<Clipboard> makeSystemClipboard();

} // namespace veldrun
