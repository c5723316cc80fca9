#pragma once
// Tells pages when they are fully visible: the top page of the shown branch
// (or the top page covering the shell), in a shown, unminimised window, with
// no dialog hiding the whole window. Judged once a navigation has settled,
// never while the router's stacks are changing.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace toolkit {

class OverlayService;
class Router;

class VisibilityTracker : public QObject {
    Q_OBJECT
public:
    // Without an overlay no dialog covers the pages.
    explicit VisibilityTracker(Router& router, OverlayService* overlay = nullptr, QObject* parent = nullptr);
    ~VisibilityTracker() override;

    // Calls `changed(true)` each time `widget` (a page or a widget inside one)
    // becomes fully visible and `changed(false)` each time it stops, also when
    // its page leaves the router; at once when it is visible already.
    // Watching a widget again replaces its callback; a deleted widget is dropped.
    void watch(QWidget* widget, std::function<void(bool visible)> changed);
    void unwatch(QWidget* widget);

    // The page fully visible now, or null.
    [[nodiscard]] QWidget* visiblePage() const { return visiblePage_.data(); }
    [[nodiscard]] bool isFullyVisible(const QWidget* widget) const;

signals:
    void visiblePageChanged(QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watch {
        QPointer<QWidget> widget;
        std::function<void(bool)> changed;
        bool visible = false;
        quint64 id = 0;
    };

    void followWindow();
    void update();
    [[nodiscard]] QWidget* computeVisiblePage() const;
    void tell(quint64 id, bool visible);

    QPointer<Router> router_;
    // For telling the router's events apart only: never cast, so events sent
    // while the router is being destroyed are safe to compare.
    const QObject* routerObject_;
    QPointer<OverlayService> overlay_;
    QPointer<QWidget> window_;
    QPointer<QWidget> visiblePage_;
    std::vector<Watch> watches_;
    quint64 nextId_ = 1;
    bool updating_ = false;
    bool again_ = false;
};

} // namespace toolkit
