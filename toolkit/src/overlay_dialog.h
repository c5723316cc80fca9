#pragma once
// A dialog of the overlay service: a dimmed mask over the whole window with
// the dialog's frame placed at an alignment inside it, or next to an anchor.
// A dialog at the centre scales in when first shown, one at an edge slides
// in from it; one next to an anchor appears at once.

#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <functional>

class QPixmap;
class QVariantAnimation;

namespace toolkit {

class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kEntranceDuration{200};
    // Size of a centred frame, as a factor, when it starts to scale in.
    static constexpr double kEntranceScale = 0.8;

    // How the frame is drawn while it comes in: scaled about its centre,
    // moved by `offset` and faded; the identity once it is in.
    struct Entrance {
        double scale = 1;
        QPointF offset;
        double opacity = 1;
    };

    OverlayDialog(QString tag, QWidget* window);
    // A dialog deleted without closing (its window going) still says
    // `finished` with no result; `dialogResult` wakes on it.
    ~OverlayDialog() override;

    [[nodiscard]] const QString& tag() const { return tag_; }
    [[nodiscard]] Qt::Alignment alignment() const { return alignment_; }
    [[nodiscard]] QMargins margin() const { return margin_; }
    // The frame that holds the content; its geometry is the dialog's.
    [[nodiscard]] QWidget* frame() const { return frame_; }
    [[nodiscard]] QWidget* content() const { return content_; }

    // Puts `content` in the frame (the old content is deleted).
    void setContent(QWidget* content, Qt::Alignment alignment, const QMargins& margin);

    // The mask's colour (painted as given, alpha included); whether a click
    // on it closes the dialog; whether Esc and the back keys close it (a
    // dialog a click beside it may not close may still close on them).
    // Alt+Left and the back key close it wherever its keyboard is: they come
    // to the dialog before the widget that holds the keyboard in it.
    void setMask(const QColor& color, bool clickCloses, bool backKeyCloses);
    [[nodiscard]] QColor maskColor() const { return maskColor_; }
    [[nodiscard]] bool maskClickCloses() const { return maskClickCloses_; }
    [[nodiscard]] bool backKeyCloses() const { return backKeyCloses_; }
    // While `refuses` answers true (a save is running), the user's ways to
    // close the dialog (Esc, the back key, a click on the mask) do nothing;
    // close() still closes it. Null: it never refuses.
    void setRefusesClose(std::function<bool()> refuses);
    [[nodiscard]] bool refusesClose() const;

    // The dialog shows only while `owner` is shown (its page is not covered)
    // and closes when `owner` is deleted or leaves the window. Null: always.
    void setOwner(QWidget* owner);
    [[nodiscard]] QWidget* owner() const { return owner_.data(); }
    // Places the frame below `anchor` (above it when there is more room
    // there), kept inside the window. Null: at the alignment.
    void setAnchor(QWidget* anchor);
    [[nodiscard]] QWidget* anchor() const { return anchor_.data(); }

    // Shows the dialog when its owner allows, else keeps it hidden until then.
    // Shown, it takes the keyboard: on the content's focus proxy where it
    // names one, else on its first text input, else on the content itself.
    // A click inside the dialog or on its mask then leaves the keyboard
    // where it is (the dialog itself takes none on a click). The second
    // press of a double-click begun before the dialog showed, or in it
    // before it went, does nothing: a double-click on the button that opens
    // it neither closes it on the mask nor presses an answer under it, and
    // one on an answer that closes it presses nothing on the page.
    void present();
    // Whether the page under it cannot be seen: the frame fills the window or
    // the mask is opaque.
    [[nodiscard]] bool coversWindow() const;
    // Closes once: says `finished(result)`, hides and deletes itself later.
    // The keyboard goes back to the widget that had it when the dialog
    // showed, else to the owner, else to the window's focus proxy.
    void close(const QVariant& result = {});
    [[nodiscard]] bool isClosing() const { return closing_; }
    void relayout();

    [[nodiscard]] bool isEntering() const { return entrance_ != nullptr; }
    [[nodiscard]] Entrance entrance() const;

signals:
    void finished(const QVariant& result);
    // Shown or hidden with its owner, or laid out anew.
    void presentationChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab stays in the dialog: what lies under it is covered.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followOwner();
    // What lies under the mouse changes: a double-click begun before loses
    // its second press.
    void eatSecondPress();
    void takeKeyboard();
    void checkOwnerMounted();
    [[nodiscard]] QRect anchoredFrame(const QSize& size, const QRect& available) const;
    void startEntrance(const QPixmap& behind);
    void stepEntrance(double progress);
    void endEntrance();

    QString tag_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    QMargins margin_;
    QWidget* frame_ = nullptr;
    QWidget* content_ = nullptr;
    QColor maskColor_;
    bool maskClickCloses_ = true;
    bool backKeyCloses_ = false;
    std::function<bool()> refusesClose_;
    QPointer<QWidget> owner_;
    bool owned_ = false;
    bool ownerMounted_ = false; // seen shown in the window
    QPointer<QWidget> anchor_;
    // Had the keyboard when the dialog last showed.
    QPointer<QWidget> focusBefore_;
    bool pressedOnMask_ = false;
    bool closing_ = false;
    bool shownOnce_ = false;
    // While coming in: the running animation, its eased progress and the edge
    // the frame slides in from (none: it scales in).
    QVariantAnimation* entrance_ = nullptr;
    double entranceProgress_ = 1;
    Qt::Edges entranceEdge_;
};

} // namespace toolkit
