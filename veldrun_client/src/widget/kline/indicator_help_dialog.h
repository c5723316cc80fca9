#pragma once
// The explanation of one indicator in a centred card: its title, a divider,
// the text (justified, scrolling) and Confirm, which closes it.

#include "veldrun_client/src/widget/dialog_manager.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace veldrun {

class AppButton;
class PageContext;
class PageLabel;

class IndicatorHelpDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString tag = QStringLiteral("indicatorHelpDialog");

    struct Entry {
        Message title = nullptr;
        Message text = nullptr;
    };
    // The entry of a key text (any case); none for an indicator without help.
    [[nodiscard]] static Entry entryOf(const QString& keyText);
    // The title: the entry's, else the key text in upper case.
    [[nodiscard]] static QString titleOf(const QString& keyText);
    // The help text; empty without an entry.
    [[nodiscard]] static QString textOf(const QString& keyText);

    // Its Confirm closes `dialog`, the dialog it is shown in.
    IndicatorHelpDialog(const PageContext& context, QString keyText, DialogManager::Handle dialog,
                        QWidget* parent = nullptr);

    // Opens the dialog of `keyText` through the dialog manager.
    static void show(const PageContext& context, const QString& keyText);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    [[nodiscard]] QSize windowSize() const;

    const PageContext& context_;
    const QString keyText_;
    PageLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    AppButton* confirm_ = nullptr;
};

} // namespace veldrun
