/*
 * Keeps one window's toasts, loading cover and dialogs, all of them child widgets of that window.
 * A toast goes from showToast through displayToast to toastRead: other texts queue until it has
 * been read, then it gives way to the next one or stays for the rest of its duration until
 * hideToast. Dialogs stay in dialogs_ from showDialog until they report finished, and their
 * signals lead back here to restack and announce changes. Resize events of the window, seen
 * through the event filter, lay everything out again.
 */
#include "toolkit/src/overlay_service.h"

#include "toolkit/src/focus_return.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/page_clock.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// Takes every mouse and key event that reaches it.
class InputBlocker : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Accepting and returning true ends the event here, so it does not travel on to the parent
    // widget. An accepted ShortcutOverride makes Qt deliver the key as a plain key press instead
    // of firing a shortcut, and as key presses skip QWidget::event, Tab cannot move the focus
    // away.
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }
};

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Without this, a text that looks like HTML would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

OverlayService::OverlayService(QWidget* window) : OverlayService(window, PageClock::system())
{
}

OverlayService::OverlayService(QWidget* window, PageClock& clock) : QObject(window), window_(window), clock_(clock)
{
    window->installEventFilter(this);
}

// Defined here because unique_ptr needs the complete PageTimer to delete it, and the header only
// declares that type.
OverlayService::~OverlayService() = default;

void OverlayService::showToast(const QString& text, std::chrono::milliseconds duration)
{
    if (!window_) {
        return;
    }
    const bool shown = toast_ && toast_->text() == text;
    const bool waiting = std::any_of(pendingToasts_.begin(), pendingToasts_.end(),
                                     [&](const PendingToast& pending) { return pending.text == text; });
    if (shown || waiting) {
        return;
    }
    // Once toastRead_ is true the shown toast is only using up the rest of its duration, so a new
    // text may replace it at once.
    if (toast_ && !toastRead_) {
        pendingToasts_.push_back({text, duration});
        return;
    }
    displayToast(text, duration);
}

void OverlayService::displayToast(const QString& text, std::chrono::milliseconds duration)
{
    if (!toast_) {
        toast_ = plainLabel(window_);
        toast_->setObjectName(QStringLiteral("overlayToast"));
        toast_->setAttribute(Qt::WA_TransparentForMouseEvents);
        toast_->setStyleSheet(QStringLiteral(
            "QLabel#overlayToast { background: rgba(0, 0, 0, 200); color: white; border-radius: 8px; padding: 8px 14px; }"));
    }
    toast_->setText(text);
    placeToast();
    toast_->show();
    restack();
    toastRead_ = false;
    // A duration of 5000 ms gives 2000 readable and a rest of 3000; 1500 gives 1500 and a rest of
    // 0. Assigning toastTimer_ drops the timer before it, so the rest of a replaced text cannot
    // hide the new one.
    const std::chrono::milliseconds readable = std::clamp(duration, std::chrono::milliseconds(0), kToastDuration);
    toastTimer_ = clock_.startOnce(readable, [this, rest = duration - readable] { toastRead(rest); });
}

void OverlayService::toastRead(std::chrono::milliseconds rest)
{
    toastRead_ = true;
    if (!pendingToasts_.empty()) {
        const PendingToast next = pendingToasts_.front();
        pendingToasts_.pop_front();
        displayToast(next.text, next.duration);
        return;
    }
    toastTimer_ = clock_.startOnce(rest, [this] { hideToast(); });
}

void OverlayService::hideToast()
{
    if (toast_) {
        toast_->deleteLater();
        // deleteLater leaves the label alive until the event loop runs, so the pointer is cleared
        // now and the next toast builds a new label.
        toast_ = nullptr;
    }
    toastRead_ = false;
}

QStringList OverlayService::pendingToasts() const
{
    QStringList texts;
    for (const PendingToast& pending : pendingToasts_) {
        texts << pending.text;
    }
    return texts;
}

QLabel* OverlayService::toast() const
{
    return toast_.data();
}

void OverlayService::placeToast()
{
    if (!toast_ || !window_) {
        return;
    }
    const QRect area = window_->rect();
    const int maxWidth = std::max(40, area.width() * 4 / 5);
    toast_->setMaximumWidth(maxWidth);
    // One line as wide as the text; wrapped only past the widest toast (a
    // wrapped label's own size hint would break a short text too).
    toast_->ensurePolished();
    toast_->setWordWrap(false);
    const QSize line = toast_->sizeHint();
    toast_->setWordWrap(true);
    const QSize size = line.width() <= maxWidth ? line : QSize(maxWidth, toast_->heightForWidth(maxWidth));
    toast_->resize(size);
    // In a window of 1000 by 600, a toast of 200 by 40 lands at x = 499 - 100 = 399 and y = 599 -
    // 75 - 40 = 484: centred, with an eighth of the height left below it.
    toast_->move(area.center().x() - size.width() / 2, area.bottom() - area.height() / 8 - size.height());
}

void OverlayService::showLoading(const QString& message)
{
    if (!window_) {
        return;
    }
    if (!loading_) {
        auto* blocker = new InputBlocker(window_);
        blocker->setObjectName(QStringLiteral("overlayLoading"));
        blocker->setFocusPolicy(Qt::StrongFocus);
        blocker->setAttribute(Qt::WA_StyledBackground);
        blocker->setStyleSheet(QStringLiteral("QWidget#overlayLoading { background: rgba(0, 0, 0, 80); }"));
        auto* layout = new QVBoxLayout(blocker);
        layout->setAlignment(Qt::AlignCenter);
        auto* spinner = new QProgressBar(blocker);
        spinner->setRange(0, 0); // busy indicator
        spinner->setTextVisible(false);
        spinner->setFixedWidth(120);
        layout->addWidget(spinner, 0, Qt::AlignHCenter);
        loadingText_ = plainLabel(blocker);
        loadingText_->setStyleSheet(QStringLiteral("color: white;"));
        layout->addWidget(loadingText_, 0, Qt::AlignHCenter);
        loading_ = blocker;
    }
    loadingText_->setText(message);
    loadingText_->setVisible(!message.isEmpty());
    loading_->setGeometry(window_->rect());
    // Read before setFocus moves the keyboard here, and not again while the cover is up, or a
    // change of message would overwrite the widget remembered from before the loading.
    if (loading_->isHidden()) {
        focusBeforeLoading_ = focusOutside(loading_);
    }
    loading_->show();
    loading_->setFocus();
    restack();
}

void OverlayService::dismissLoading()
{
    if (loading_) {
        // Done before hide(), because hiding a focused widget makes Qt pass the focus on by
        // itself.
        returnFocus(loading_, {focusBeforeLoading_});
        loading_->hide();
        loading_->deleteLater();
        loading_ = nullptr;
    }
}

bool OverlayService::isLoading() const
{
    return !loading_.isNull();
}

QWidget* OverlayService::loadingOverlay() const
{
    return loading_.data();
}

OverlayDialog* OverlayService::showDialog(QWidget* content, const DialogOptions& options)
{
    if (!window_) {
        delete content;
        return nullptr;
    }
    // An empty tag must not reach the lookup, which would match an open untagged dialog.
    OverlayDialog* dialog = options.tag.isEmpty() ? nullptr : this->dialog(options.tag);
    if (dialog == nullptr) {
        dialog = new OverlayDialog(options.tag, window_);
        dialog->hide();
        dialogs_.emplace_back(dialog);
        // The captured pointer is only compared; entries whose dialog is already gone are swept
        // out too.
        connect(dialog, &OverlayDialog::finished, this, [this, dialog] {
            std::erase_if(dialogs_, [dialog](const QPointer<OverlayDialog>& d) { return d.isNull() || d == dialog; });
            emit dialogsChanged();
        });
        connect(dialog, &OverlayDialog::presentationChanged, this, [this] {
            restack();
            emit dialogsChanged();
        });
    }
    QColor mask = options.maskColor.isValid() ? options.maskColor : QColor(Qt::black);
    // NaN would pass through std::clamp unchanged, so the default replaces it first. Black at 0.46
    // then gets alpha 255 * 0.46 = 117.3, rounded to 117.
    const double opacity = std::isnan(options.maskOpacity) ? DialogOptions{}.maskOpacity : options.maskOpacity;
    mask.setAlpha(qRound(mask.alpha() * std::clamp(opacity, 0.0, 1.0)));
    dialog->setMask(mask, options.maskClickCloses, options.backKeyCloses);
    dialog->setRefusesClose(options.refusesClose);
    dialog->setOwner(options.owner ? options.owner.data() : options.anchor.data());
    dialog->setAnchor(options.anchor);
    dialog->setContent(content, options.alignment, options.margin);
    // Comes after the setters, so that the first showing already has its mask, owner, place and
    // content. A new child widget lies above its siblings, hence the restack that follows.
    dialog->present();
    restack();
    emit dialogsChanged();
    return dialog;
}

OverlayDialog* OverlayService::showPopup(QWidget* content, QWidget* anchor, const QString& tag)
{
    DialogOptions options;
    options.tag = tag;
    // Alpha 0 stays 0 whatever the opacity, yet the mask still takes the click beside the popup,
    // as maskClickCloses keeps its default.
    options.maskColor = Qt::transparent;
    options.backKeyCloses = true;
    options.anchor = anchor;
    return showDialog(content, options);
}

bool OverlayService::coversWindow() const
{
    return std::any_of(dialogs_.begin(), dialogs_.end(),
                       [](const QPointer<OverlayDialog>& d) { return d && d->coversWindow(); });
}

OverlayDialog* OverlayService::dialog(const QString& tag) const
{
    for (const QPointer<OverlayDialog>& dialog : dialogs_) {
        // A closing dialog is passed over, so its tag is free at once and showDialog makes a new
        // dialog for it.
        if (dialog && !dialog->isClosing() && dialog->tag() == tag) {
            return dialog.data();
        }
    }
    return nullptr;
}

bool OverlayService::dismissDialog(const QString& tag)
{
    if (OverlayDialog* open = dialog(tag)) {
        open->close();
        return true;
    }
    return false;
}

int OverlayService::dialogCount() const
{
    return static_cast<int>(std::count_if(dialogs_.begin(), dialogs_.end(), [](const QPointer<OverlayDialog>& d) {
        return d && !d->isClosing();
    }));
}

// The last one raised ends on top: dialogs in the order they were created, then the loading cover,
// then the toast. A dialog reused by tag keeps its place.
void OverlayService::restack()
{
    for (const QPointer<OverlayDialog>& dialog : dialogs_) {
        if (dialog) {
            dialog->raise();
        }
    }
    if (loading_) {
        loading_->raise();
    }
    if (toast_) {
        toast_->raise();
    }
}

bool OverlayService::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Resize) {
        for (const QPointer<OverlayDialog>& dialog : dialogs_) {
            if (dialog) {
                dialog->relayout();
            }
        }
        if (loading_) {
            loading_->setGeometry(window_->rect());
        }
        placeToast();
    }
    // The resize is only observed here; the window still handles it itself.
    return QObject::eventFilter(watched, event);
}

} // namespace toolkit
