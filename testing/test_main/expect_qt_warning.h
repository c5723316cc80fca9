#pragma once
// The shared test main fails a test on every Qt warning or critical message
// it did not expect. A test that expects one says so for a scope:
//
//     ExpectQtWarning expected("QFont::setPointSizeF");
//     widget.setFont(...);
//
// While it lives, warnings and criticals whose text contains the given text
// are swallowed; when it goes, the test fails if none came.

#include <QString>

namespace veldrun::testing {

class ExpectQtWarning {
public:
    explicit ExpectQtWarning(QString text);
    ~ExpectQtWarning();
    ExpectQtWarning(const ExpectQtWarning&) = delete;
    ExpectQtWarning& operator=(const ExpectQtWarning&) = delete;

    // Matching messages seen so far.
    [[nodiscard]] int count() const;

private:
    friend class QtMessageGuard;

    QString text_;
    int count_ = 0;
};

} // namespace veldrun::testing
