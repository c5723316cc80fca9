#pragma once
// Rows of a list drawn as cards: a rounded card on the page background with
// a hover tint and a focus ring, and named buttons inside the card (e.g.
// "close"). A click on a button says actionTriggered, a click elsewhere on
// the card and Enter on the current row say opened. Rows read everything
// from the model's roles, so a data change repaints them in place. A list
// of cards that only show something takes a plain frame (setFrame). A list
// whose card is its own paints and sizes whole rows (paint, sizeHint) and
// says where its card sits (placeCard).

#include <QStyledItemDelegate>

#include <vector>

class QListView;

namespace veldrun {

class CardListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Design units (scaled as radii).
    static constexpr double kCardRadius = 12.0;
    static constexpr double kCardPadding = 16.0;
    static constexpr double kCardGap = 12.0;
    static constexpr double kListPadding = 16.0;

    // A button inside a card, in view coordinates.
    struct Action {
        QString name;
        QRect rect;
    };

    // Where the cards sit, in design units (scaled as radii), and how they
    // answer the pointer.
    struct Frame {
        double sidePadding = kListPadding; // from the list's sides
        double endPadding = kListPadding; // above the first, below the last card
        double cardGap = kCardGap;
        double paddingX = kCardPadding; // inside a card
        double paddingY = kCardPadding;
        bool capWidth = true; // at most 720 wide, centred
        // A thin border, the hover tint, the focus ring, the hand pointer,
        // the keyboard focus and `opened`; without it a card only shows.
        bool interactive = true;
    };

    explicit CardListDelegate(QObject* parent = nullptr);

    // Before attach.
    void setFrame(const Frame& frame) { frame_ = frame; }
    [[nodiscard]] const Frame& frame() const { return frame_; }

    // Draws `view`'s rows with this delegate: per-pixel scrolling, hover,
    // the page background around the cards, Enter opens the current row.
    void attach(QListView* view);

    // The buttons of the card at `index` laid out in `option.rect`.
    [[nodiscard]] std::vector<Action> actionsAt(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The content box of the card at `index` inside its row's rect, in the
    // default frame.
    [[nodiscard]] static QRect contentRect(const QRect& row, const QModelIndex& index);
    // The same in this delegate's frame, and the card around it.
    [[nodiscard]] QRect cardContent(const QRect& row, const QModelIndex& index) const;
    [[nodiscard]] QRect cardRect(const QRect& row, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void opened(const QModelIndex& index);
    void actionTriggered(const QModelIndex& index, const QString& action);

protected:
    // The height of a card's content.
    [[nodiscard]] virtual int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const = 0;
    // Paints a card's content inside `content` (the card itself is painted).
    virtual void paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const = 0;
    // Where the card sits in `row`: by the frame by default.
    [[nodiscard]] virtual QRect placeCard(const QRect& row, const QModelIndex& index) const;
    // The buttons inside `content`; none by default.
    [[nodiscard]] virtual std::vector<Action> actions(const QRect& content, const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] static QRect cardIn(const Frame& frame, const QRect& row, const QModelIndex& index);
    // Room above the first and below the last card.
    [[nodiscard]] static int edgeExtra(const Frame& frame);

    Frame frame_;
    QString pressedAction_;
};

} // namespace veldrun
