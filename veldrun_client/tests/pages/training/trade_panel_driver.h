#pragma once
// Reads and drives a training page's trade panel and result from a page
// test: label and button texts, the amount, and whether the result shows.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace veldrun::testing {

template <class Base>
class TradePanelDriver : public Base {
protected:
    // The text of the visible label named `name`.
    [[nodiscard]] QString label(const QString& name) const
    {
        const auto* shown = this->template find<QLabel>(name);
        return shown != nullptr ? shown->text() : QStringLiteral("<missing %1>").arg(name);
    }
    [[nodiscard]] QString buttonText(const QString& name) const
    {
        const auto* button = this->template find<QAbstractButton>(name);
        return button != nullptr ? button->text() : QStringLiteral("<missing %1>").arg(name);
    }
    [[nodiscard]] QString amountText() const
    {
        const auto* input = this->template find<QLineEdit>(QStringLiteral("amountInput"));
        return input != nullptr ? input->text() : QStringLiteral("<missing amountInput>");
    }
    void setAmount(const QString& text)
    {
        auto* input = this->template find<QLineEdit>(QStringLiteral("amountInput"));
        if (input != nullptr) {
            input->clear();
            this->type(input, text);
        }
    }
    [[nodiscard]] bool resultShown() const { return this->find(QStringLiteral("sharedResultCard")) != nullptr; }
};

} // namespace veldrun::testing
