#pragma once
// "/about": logo, brand, version and build; the update check and the links
// to the user agreement, the privacy policy and the official web site.

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace veldrun {

class PageLabel;
class PageContext;

class AboutPage : public QWidget {
    Q_OBJECT
public:
    inline static const QString kBrandName = QStringLiteral("Quorvane");

    explicit AboutPage(const PageContext& context, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> checkUpdate();
    void openWebsite(const QString& field);

    const PageContext& context_;
    PageLabel* version_ = nullptr;
};

} // namespace veldrun
