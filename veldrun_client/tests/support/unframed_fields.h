#pragma once
// Finds text fields shown outside the kit's one frame (FieldFrame): every
// visible input a user types into must be the input of its FieldFrame.

#include <QStringList>

class QWidget;

namespace veldrun::testing {

// The visible text inputs under `root` (or only under `part` when given)
// that no FieldFrame frames, each named by its class and object name.
[[nodiscard]] QStringList unframedTextFields(const QWidget& root, const QWidget* part = nullptr);

} // namespace veldrun::testing
