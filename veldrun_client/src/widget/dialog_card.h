#pragma once
// The card of a dialog: a column of the dialog's widgets with the frame's
// width, padding and spacing in design lengths, on a rounded ground that the
// card paints itself or that the animated `DialogWrapper` around it paints.
// Each family of dialogs has its frame. `open` shows a card over its page,
// `openSheet` one along the bottom of the window (questions are an
// AlertDialog, itself a card).
//
//   auto* card = new DialogCard(context_, DialogCard::arenaFrame());
//   card->body()->addWidget(title);
//   DialogCard::open(context_, card, this, {.tag = QStringLiteral("join")});

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace toolkit {
class OverlayDialog;
class OverlayService;
} // namespace toolkit

namespace veldrun {

class PageContext;
class PageMetrics;

class DialogCard : public QWidget {
    Q_OBJECT
public:
    // How a design length becomes pixels: along the window's width, along
    // its height, as a radius, or as it is (pixels).
    enum class Axis { w, h, r, px };
    // Who paints the rounded ground: the card, or the DialogWrapper that
    // `open` puts it in (corners follow the alignment, colour changes
    // animate); none: what the card holds stands on the mask.
    enum class Ground { own, wrapper, none };

    struct Frame {
        // 0: as wide as what the card holds asks.
        double width = 0;
        Axis widthAxis = Axis::r;
        // With no width: as wide as what the card holds asks on one line
        // (wrapped texts unwrapped, answers side by side), padding included,
        // but at least `minWidth` and at most `maxWidth` (along `widthAxis`).
        double minWidth = 0;
        double maxWidth = 0;
        // Set: never wider than the window it opens in less this margin on
        // either side (and at least a pixel).
        std::optional<double> windowMargin;
        Axis windowMarginAxis = Axis::r;
        // Left, top, right, bottom. With Axis::w the sides go along the
        // width and top and bottom along the height.
        std::array<double, 4> padding{};
        Axis paddingAxis = Axis::r;
        // Unset: the layout's own spacing (the dialog sets it).
        std::optional<double> spacing;
        Axis spacingAxis = Axis::h;
        // Own ground only (the wrapper rounds by its own radius).
        double radius = 16;
        Axis radiusAxis = Axis::r; // Axis::r or Axis::px
        // Own ground only: the rounded ground sits this many pixels inside
        // the card's edges (0.5: its rim on whole pixels).
        double inset = 0;
        Ground ground = Ground::own;
        // The ground's colour. Own ground: read from the card at each paint,
        // the palette's base when unset. Wrapper: read from the page once at
        // `open`; unset, the theme's page background, following the theme.
        std::function<QColor(const QWidget&)> fill;
        // Along the bottom edge: only the top corners are round.
        bool bottomSheet = false;
        // As wide, or as wide and as high, as the room the dialog has (the
        // window less the dialog's margin).
        bool fillsWidth = false;
        bool fillsHeight = false;
    };

    // The account pages' dialogs and sheets, `width` wide.
    [[nodiscard]] static Frame profileFrame(double width);
    // The PK pages' dialogs on the page background: an alert's frame,
    // padded 24 all round.
    [[nodiscard]] static Frame arenaFrame();
    // A question with text buttons (AlertDialog): in pixels, padding 24 left
    // and top and 12 right and bottom, as wide as its content between 280
    // and 560, and 20 from the window's sides.
    [[nodiscard]] static Frame alertFrame();
    // A choice between two buttons on the chart theme's card colour.
    [[nodiscard]] static Frame choiceFrame();
    // The watchlist's removal question on white.
    [[nodiscard]] static Frame removeFrame();
    // The training centre's welcome (its header spans the card: no padding),
    // in logical pixels.
    [[nodiscard]] static Frame welcomeFrame();
    // A view over the whole window that paints its own ground (the stock
    // picker).
    [[nodiscard]] static Frame fullWindowFrame();
    // A view as wide as the window that draws its own frame (the chart's
    // settings sheet).
    [[nodiscard]] static Frame framedViewFrame();

    DialogCard(const PageContext& context, Frame frame, QWidget* parent = nullptr);
    // profileFrame(width).
    DialogCard(const PageContext& context, double width, QWidget* parent = nullptr);
    // A card of the kit made without a page's context (the window's metrics):
    // what opens outside the view tree (the share sheet, the update dialog).
    explicit DialogCard(Frame frame, QWidget* parent = nullptr);

    [[nodiscard]] QVBoxLayout* body() const { return body_; }
    [[nodiscard]] const Frame& frame() const { return frame_; }
    void setBottomSheet(bool sheet);
    // Fits the width to `window` (frames with a window margin), now and
    // whenever the window's scale changes.
    void fitTo(QWidget* window);
    // While set (a save is running), the dialog `open` shows the card in
    // refuses to close at the user's hand: Esc, the back key and a click on
    // its mask do nothing.
    void setRefusesClose(bool refuses) { refusesClose_ = refuses; }
    [[nodiscard]] bool refusesClose() const { return refusesClose_; }

    // Space kept around a dialog, in design lengths scaled as a radius.
    struct Margin {
        // The same on every side.
        Margin(double all) : sides(all), ends(all) { } // NOLINT(google-explicit-constructor)
        Margin(double sides, double ends) : sides(sides), ends(ends) { }
        double sides; // left and right
        double ends; // top and bottom
    };

    struct Open {
        QString tag;
        bool maskClickCloses = true;
        // Esc and the back key close it (not while the card refuses to
        // close); else they do nothing.
        bool backKeyCloses = true;
        std::optional<Margin> margin;
        Qt::Alignment alignment = Qt::AlignCenter;
        // The card takes the page's palette (a page with colours of its own).
        bool pagePalette = false;
        // The mask's opacity over black; unset: the overlay's.
        std::optional<double> maskOpacity;
    };
    // Shows `card` (taken over) over `page`, which owns the dialog: hidden
    // while the page is covered, closed when it goes. Answers the overlay's
    // dialog.
    static QPointer<toolkit::OverlayDialog> open(const PageContext& context, DialogCard* card, QWidget* page,
                                                 const Open& how);
    // The same on `overlay`'s window, for what opens outside the view tree
    // through the root key's overlay; without a page the dialog stays until
    // it closes.
    static QPointer<toolkit::OverlayDialog> open(toolkit::OverlayService& overlay, DialogCard* card, QWidget* page,
                                                 const Open& how);
    // Shows `sheet` (taken over) along the bottom of the window over `page`,
    // which owns it, its lower corners square; a click beside it, Esc and
    // the back key close it.
    static QPointer<toolkit::OverlayDialog> openSheet(const PageContext& context, DialogCard* sheet, QWidget* page,
                                                      const QString& tag = {});
    // The same on `overlay`'s window, for what opens outside the view tree;
    // `how` says how it closes (its alignment is the bottom's).
    static QPointer<toolkit::OverlayDialog> openSheet(toolkit::OverlayService& overlay, DialogCard* sheet,
                                                      QWidget* page, const Open& how);

    // The width the card's content asks on one line, padding included.
    [[nodiscard]] int contentWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] PageMetrics metrics() const;
    void applyFills();
    void applyFrame();

    const PageContext* context_ = nullptr;
    Frame frame_;
    QVBoxLayout* body_ = nullptr;
    QPointer<QWidget> window_;
    bool refusesClose_ = false;
};

// Closes a dialog through the handle its opener answered, with `result`;
// nothing once it has closed.
void closeDialog(const QPointer<toolkit::OverlayDialog>& dialog, const QVariant& result = {});

} // namespace veldrun
