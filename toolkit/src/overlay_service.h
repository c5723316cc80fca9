#pragma once
// Overlays on the main window: toasts, a blocking loading overlay, dialogs
// with at most one open per tag, and popups anchored to a widget.

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace toolkit {

class OverlayDialog;
class PageClock;
class PageTimer;

class OverlayService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kToastDuration{2000};

    struct DialogOptions {
        Qt::Alignment alignment = Qt::AlignCenter;
        QString tag; // empty: never reused
        QMargins margin;
        QColor maskColor = Qt::black;
        double maskOpacity = 0.46; // times the colour's own alpha
        bool maskClickCloses = true;
        // Esc and the back key close it; else no key gets past it.
        bool backKeyCloses = false;
        // While it answers true, neither those keys nor a click on the mask
        // close it (see OverlayDialog::setRefusesClose).
        std::function<bool()> refusesClose;
        // Hidden while this widget's page is covered; closed when it goes.
        QPointer<QWidget> owner;
        // Placed next to this widget instead of at the alignment; owner
        // defaults to it.
        QPointer<QWidget> anchor;
    };

    // Toasts time themselves on `clock`, which must outlive the service.
    explicit OverlayService(QWidget* window);
    OverlayService(QWidget* window, PageClock& clock);
    ~OverlayService() override;

    [[nodiscard]] QWidget* window() const { return window_; }

    // Shows `text` as plain text for `duration`. A toast is read before
    // the next replaces it: a different text waits until the shown one has
    // been up for its duration or kToastDuration, whichever is shorter. A
    // text already shown or waiting is not shown again, so many failing
    // requests with one cause give one message.
    void showToast(const QString& text, std::chrono::milliseconds duration = kToastDuration);
    [[nodiscard]] QLabel* toast() const;
    // Texts waiting for the shown toast, oldest first.
    [[nodiscard]] QStringList pendingToasts() const;

    // Covers the window and takes every click and key until dismissed;
    // showing it again only changes the message. Dismissed, it hands the
    // keyboard back to the widget that had it, else to the window's focus
    // proxy.
    void showLoading(const QString& message = {});
    void dismissLoading();
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] QWidget* loadingOverlay() const;

    // Shows `content` (taking it over) in a dialog. When a dialog with the
    // same tag is open, that one gets the new content and options.
    OverlayDialog* showDialog(QWidget* content, const DialogOptions& options);
    [[nodiscard]] OverlayDialog* dialog(const QString& tag) const;
    // Closes the dialog of `tag`, if open; answers whether one was.
    bool dismissDialog(const QString& tag);
    [[nodiscard]] int dialogCount() const;

    // A popup (menu, picker) below or above `anchor`, over a clear mask:
    // a click beside it or Esc closes it, and it closes with the anchor's page.
    OverlayDialog* showPopup(QWidget* content, QWidget* anchor, const QString& tag = {});

    // Whether an open dialog hides the whole window (see OverlayDialog::coversWindow).
    [[nodiscard]] bool coversWindow() const;

signals:
    // A dialog opened, closed, was shown or hidden with its owner, or moved.
    void dialogsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PendingToast {
        QString text;
        std::chrono::milliseconds duration;
    };

    void restack();
    void placeToast();
    void displayToast(const QString& text, std::chrono::milliseconds duration);
    void toastRead(std::chrono::milliseconds rest);
    void hideToast();

    QPointer<QWidget> window_;
    PageClock& clock_;
    QPointer<QLabel> toast_;
    // Until the shown toast has been read, then until it goes.
    std::unique_ptr<PageTimer> toastTimer_;
    bool toastRead_ = false;
    std::deque<PendingToast> pendingToasts_;
    QPointer<QWidget> loading_;
    QPointer<QLabel> loadingText_;
    QPointer<QWidget> focusBeforeLoading_;
    std::vector<QPointer<OverlayDialog>> dialogs_;
};

} // namespace toolkit
