#pragma once
// Stands in as a shell branch's first page until that page is built: the
// branch title, centred.

#include "veldrun_client/generated/s.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace veldrun {

class BranchPlaceholderPage : public QWidget {
    Q_OBJECT
public:
    using Title = std::function<QString(const S&)>;

    explicit BranchPlaceholderPage(Title title, QWidget* parent = nullptr);

    [[nodiscard]] QString title() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Title title_;
    QLabel* label_ = nullptr;
};

} // namespace veldrun
