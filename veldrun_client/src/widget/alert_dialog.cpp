#include "veldrun_client/src/widget/alert_dialog.h"

#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

// A catalogue text that follows the language.
class AlertText : public QLabel {
public:
    AlertText(Message message, double fontSize, int weight, QWidget* parent) : QLabel(parent), message_(message)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        followScale(this, [this, fontSize, weight](const PageMetrics& metrics) {
            setFont(sizedFont(font(), metrics, fontSize, weight));
        });
        retranslate();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            retranslate();
        }
    }

private:
    void retranslate() { setText(messageText(message_)); }

    Message message_;
};

} // namespace

AlertDialog::AlertDialog(Message title, Message content, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("alertDialog"));
    auto* layout = new QVBoxLayout(this);
    title_ = new AlertText(title, 18, 600, this);
    title_->setObjectName(QStringLiteral("alertTitle"));
    layout->addWidget(title_);
    if (content != nullptr) {
        content_ = new AlertText(content, 14, 400, this);
        content_->setObjectName(QStringLiteral("alertContent"));
        content_->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(content_);
    }
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    layout->addLayout(buttons_);
    followScale(this, [this, layout](const PageMetrics& metrics) {
        const int padding = metrics.ri(24);
        layout->setContentsMargins(padding, padding, metrics.ri(12), metrics.ri(12));
        layout->setSpacing(metrics.ri(16));
        title_->setContentsMargins(0, 0, padding - metrics.ri(12), 0);
        if (content_ != nullptr) {
            content_->setContentsMargins(0, 0, padding - metrics.ri(12), 0);
        }
        buttons_->setSpacing(metrics.ri(8));
    });
}

AppButton* AlertDialog::addButton(Message text, const QString& name, std::optional<QColor> color)
{
    auto* button = new AppButton(AppButton::Kind::text, text, this);
    button->setObjectName(name);
    button->setColour(color.has_value() ? AppButton::fixed(*color) : AppButton::role(QPalette::Link));
    buttons_->addWidget(button);
    return button;
}

void AlertDialog::setTitleColor(const QColor& color)
{
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, color);
    title_->setPalette(palette);
}

toolkit::OverlayDialog* AlertDialog::open(const PageContext& context, AlertDialog* dialog, QWidget* page,
                                         const QString& tag)
{
    toolkit::OverlayService& overlay = context.overlay();
    const int margin = PageMetrics().ri(24);
    dialog->setPalette(page->palette());
    // As wide as the window allows, again when the window's size changes.
    followScale(dialog, [dialog, window = QPointer<QWidget>(overlay.window())](const PageMetrics& metrics) {
        const int room = window != nullptr ? window->width() - 2 * metrics.ri(24) : kMaxWidth;
        dialog->setFixedWidth(std::clamp(room, 1, kMaxWidth));
    });
    auto* frame = new DialogWrapper(dialog, Qt::AlignCenter, page->palette().color(QPalette::Base));
    toolkit::OverlayService::DialogOptions options;
    options.margin = QMargins(margin, margin, margin, margin);
    options.maskClickCloses = true;
    options.backKeyCloses = true;
    options.owner = page;
    options.tag = tag;
    return overlay.showDialog(frame, options);
}

} // namespace veldrun
