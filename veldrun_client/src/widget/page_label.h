#pragma once
// What every page's widgets share: catalogue texts read again on a language
// switch, design lengths applied again when the window's scale changes, and
// toasts through the page's feedback.

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QFont>
#include <QLabel>
#include <QString>

#include <functional>

class QWidget;

namespace veldrun {

class PageContext;

// Shows `text` as a toast through the context's feedback.
void showToast(const PageContext& context, const QString& text);
// The same as a callback: what `toolkit::guarded` calls with a failure's text
// and what a `reloadFailed` signal connects to. The context outlives every
// page, so the callback may outlive the page that made it.
//   co_await toolkit::guarded(std::move(load), toastFailure(context_));
[[nodiscard]] std::function<void(const QString&)> toastFailure(const PageContext& context);

// Runs `apply` now and whenever the window's scale changes while `piece` lives.
void followScale(QWidget* piece, const PageContext& context, const std::function<void(const PageMetrics&)>& apply);
// `font` at a design size and weight.
[[nodiscard]] QFont sizedFont(QFont font, const PageMetrics& metrics, double fontSize, int weight);

// One line of text in a design size and weight and a palette role (window
// text unless set), from the catalogue or plain. With `shrinkToFit` a text
// wider than the label is drawn smaller until it fits.
class PageLabel : public QLabel {
    Q_OBJECT
public:
    PageLabel(const PageContext& context, Message message, double fontSize, int weight, QWidget* parent);

    void setMessage(Message message);
    void setPlainText(const QString& text);
    void setShrinkToFit(bool shrink);
    void setFamily(const QString& family);
    // A fixed colour instead of the palette role; invalid: the role again.
    void setColor(const QColor& color);

    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyFont();

    const PageContext& context_;
    Message message_ = nullptr;
    double fontSize_;
    int weight_;
    QString family_;
    bool shrink_ = false;
};

} // namespace veldrun
