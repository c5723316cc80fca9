/*
 * Supplies the shared parts of the search screens: their palette, labels and buttons, the input
 * box, the result list, the recent-search chips and the search itself. Text typed in the field
 * goes through StockSearch, which waits for a pause, sends the request and publishes searching,
 * failure and stocks as one state in a notifier. The list from buildSearchList() paints the rows
 * of the model it is given and trades the keyboard focus with the field. Small helper objects
 * attach themselves as event filters and live as children of the widget they serve. Sizes are
 * design values scaled through searchMetrics() when they are used, and colours are read from the
 * palette at paint time.
 */
#include "veldrun_client/src/pages/search/search_kit.h"

#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/notifier.h"
#include "toolkit/src/page_clock.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/network/market_api.h"
#include "veldrun_client/src/provider/notifier_call.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace veldrun {

namespace search_kit {

constexpr double kFieldHeight = 40;
constexpr double kFieldRadius = 10;
// Also part of the field's left text margin in SearchField::applyMetrics(), so a new icon size
// moves the text with it.
constexpr double kFieldIconSize = 20;
constexpr double kFieldFontSize = 14;
constexpr double kHintFontSize = 13;
constexpr double kClearIconSize = 16;
constexpr double kRowHeight = 64;
constexpr double kRowPadding = 20;
constexpr double kRowIconSize = 20;
constexpr double kChevronSize = 16;
constexpr double kTitleFontSize = 16;
constexpr double kSubtitleFontSize = 14;
constexpr double kEmptyFontSize = 14;
constexpr int kSpinnerSize = 20;
constexpr double kChipSpacing = 10;
constexpr double kChipPaddingH = 16;
constexpr double kChipPaddingV = 8;
constexpr double kChipFontSize = 13;

// The rising trend before a stock row: a red accent in either theme.
const QColor kTrendColor(0xFFFF5252u);

// Keeps the search look's roles in its root's palette, light or dark as the
// palette underneath.
class SearchPalette : public QObject {
public:
    explicit SearchPalette(QWidget* root) : QObject(root), root_(root)
    {
        // Changes of the palette reach the root as events, so the roles are worked out again
        // whenever the window's palette changes, for instance from light to dark.
        root->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == root_ && event->type() == QEvent::PaletteChange) {
            apply();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Works out the text, grey and ground colours for the current theme and sets them on the root.
    // Window itself is not set here, since a fixed Window would hide a later change of theme.
    void apply()
    {
        // Window is the window's own, so it tells light from dark.
        const bool dark = isDarkPalette(root_->palette());
        const QColor text = dark ? QColor(0xFFFFFFFFu) : QColor(0xFF000000u);
        const QColor grey = dark ? QColor(0xFF909090u) : QColor(0xFF949494u);
        const QColor ground = dark ? QColor(0xFF111111u) : QColor(0xFFFFFFFFu);
        const QPalette& now = root_->palette();
        // Setting the palette sends another PaletteChange, which comes back here through the
        // filter; this test ends that loop. The isBrushSet() part makes sure Base is really set,
        // as a Base that merely has the same colour is not enough.
        if (now.color(QPalette::Active, QPalette::WindowText) == text &&
            now.color(QPalette::Active, QPalette::PlaceholderText) == grey &&
            now.color(QPalette::Active, QPalette::Base) == ground && now.isBrushSet(QPalette::Active, QPalette::Base)) {
            return;
        }
        // Fresh: only the roles set here are fixed, the rest follow the window.
        QPalette own;
        // Disabled is left out, so disabled text keeps the colours it inherits. Base below is set
        // for all groups at once.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            own.setColor(group, QPalette::WindowText, text);
            own.setColor(group, QPalette::PlaceholderText, grey);
        }
        own.setColor(QPalette::Base, ground);
        root_->setPalette(own);
    }

    QWidget* root_;
};

// Holds a one-line label as high as its font's line.
class LineHigh : public QObject {
public:
    explicit LineHigh(QLabel* label) : QObject(label), label_(label)
    {
        label->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Setting the height sends no FontChange, so fit() cannot set itself off again.
        if (watched == label_ && event->type() == QEvent::FontChange) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() { label_->setFixedHeight(QFontMetrics(label_->font()).height()); }

    QLabel* label_;
};

// Paints rows: the stock style has a trend icon before and a chevron after.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(SearchRowStyle style, QObject* parent) : QStyledItemDelegate(parent), style_(style) { }

    // The height does not depend on the index, which the uniform item sizes set in
    // buildSearchList() rely on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const override
    {
        return {option.rect.width(), searchMetrics().hi(kRowHeight)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const PageMetrics metrics = searchMetrics();
        const QColor text = option.palette.color(QPalette::WindowText);
        const QColor grey = option.palette.color(QPalette::PlaceholderText);
        // The view uses one painter for its rows, so the pen, font and render hint changed here
        // have to be put back.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The row under the pointer is tinted always, the row with the focus only while keyboard
        // marks are shown, so that a mouse user does not see a second tinted row.
        if (option.state.testFlag(QStyle::State_MouseOver) ||
            (option.state.testFlag(QStyle::State_HasFocus) && toolkit::keyboardMarksShown())) {
            painter->fillRect(option.rect, tinted(grey, 0.08f));
        }
        // At a scale of one, a row 360 wide gives a box from 20 to 340. The stock style then takes
        // 20 + 16 on the left and 16 + 16 on the right, which leaves the text 56 to 308; the other
        // style keeps the whole box.
        QRectF box = QRectF(option.rect).adjusted(metrics.w(kRowPadding), 0, -metrics.w(kRowPadding), 0);
        const double middle = box.center().y();
        if (style_ == SearchRowStyle::stock) {
            const double icon = metrics.r(kRowIconSize);
            MaterialIcons::paint(*painter, material_icons::trendingUp,
                                 QRectF(box.left(), middle - icon / 2, icon, icon), qRound(icon), kTrendColor);
            const double chevron = metrics.r(kChevronSize);
            MaterialIcons::paint(*painter, material_icons::chevronRight,
                                 QRectF(box.right() - chevron, middle - chevron / 2, chevron, chevron), qRound(chevron),
                                 grey);
            box.adjust(icon + metrics.w(16), 0, -(chevron + metrics.w(16)), 0);
        }
        paintTitleLines(*painter, box,
                        {index.data(Qt::DisplayRole).toString(), sizedFont(option.font, metrics, kTitleFontSize, 500),
                         text, index.data(kSearchSubtitleRole).toString(),
                         sizedFont(option.font, metrics, kSubtitleFontSize, 400), grey});
        painter->restore();
    }

private:
    SearchRowStyle style_;
};

// Down in the field moves into the shown rows, Up from the first row back.
class FieldToRows : public QObject {
public:
    FieldToRows(QLineEdit* field, ListStateView* list) : QObject(list), field_(field), list_(list)
    {
        // `field` must not be null here. Later it may go before the list does, which is why it is
        // held in a QPointer, while the list is this object's parent and outlives it.
        field->installEventFilter(this);
        list->list()->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || field_ == nullptr) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        QListView* view = list_->list()->view();
        // Arrow keys can carry the keypad modifier, so that one is let through; with Shift, Ctrl
        // or Alt the key keeps its usual meaning.
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) {
            return QObject::eventFilter(watched, event);
        }
        // Moves only when rows are really on show. While the list shows a spinner, a failure or
        // the empty text, Down stays with the field.
        if (watched == field_ && key->key() == Qt::Key_Down && list_->shown() == ListStateView::Shown::list &&
            view->isVisible() && view->model() != nullptr && view->model()->rowCount() > 0) {
            view->setCurrentIndex(view->model()->index(0, 0));
            view->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Without a current index row() is -1, so Up is taken only on the true first row. On lower
        // rows the view handles it and moves up by one.
        if (watched == view && key->key() == Qt::Key_Up && view->currentIndex().row() == 0) {
            // Not Backtab: that would select the whole text.
            field_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QLineEdit> field_;
    ListStateView* list_;
};

} // namespace search_kit

void useSearchPalette(QWidget* root)
{
    // The object belongs to the root and is deleted with it, so no one has to keep the pointer.
    new search_kit::SearchPalette(root);
}

PageLabel* searchTitle(const PageContext& context, Message message, double fontSize, int weight, QWidget* parent)
{
    auto* title = new PageLabel(context, message, fontSize, weight, parent, Lengths::logical);
    // The search pages stand on Base, whose text role would be Text.
    title->setForegroundRole(QPalette::WindowText);
    new search_kit::LineHigh(title);
    return title;
}

AppButton* searchIconButton(char16_t glyph, double iconSize, QPalette::ColorRole role, Message tip, QWidget* parent,
                            double padding)
{
    auto* button = new AppButton(AppButton::Kind::icon, tip, parent, AppButton::logical(AppButton::searchStyle()));
    button->setGlyph(glyph);
    button->setIconDesign(iconSize, padding);
    button->setColour(AppButton::role(role));
    return button;
}

// Centres the two lines as one block with no gap between them. With line heights of 22 and 20 in a
// box 64 high, the block starts at 32 - 21 = 11, the subtitle at 33, and 11 are left below. Each
// line is cut with an ellipsis at the box's width; a block higher than the box runs over it evenly
// at both ends.
void paintTitleLines(QPainter& painter, const QRectF& box, const TitleLines& lines)
{
    const QFontMetricsF titleMetrics(lines.titleFont);
    const QFontMetricsF subtitleMetrics(lines.subtitleFont);
    const double top = box.center().y() - (titleMetrics.height() + subtitleMetrics.height()) / 2;
    const auto line = [&](const QFont& font, const QFontMetricsF& metrics, const QString& text, double y,
                          const QColor& color) {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, box.width()));
    };
    line(lines.titleFont, titleMetrics, lines.title, top, lines.titleColor);
    line(lines.subtitleFont, subtitleMetrics, lines.subtitle, top + titleMetrics.height(), lines.subtitleColor);
}

void HoverButton::paintFrame(QPainter& painter, double radius, const QColor& border,
                             const std::optional<QColor>& fill) const
{
    QPainterPath path;
    // A pen one pixel wide is drawn half to each side of its path, so the inset of 0.5 keeps the
    // whole border inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (fill.has_value()) {
        painter.fillPath(path, *fill);
    }
    // The tint lies over the ground and under the border. Pressed wins over hover and focus, with
    // 0.14 against 0.06.
    if (isDown() || underMouse() || toolkit::showsFocusMark(this)) {
        painter.fillPath(path, tinted(palette().color(QPalette::PlaceholderText), isDown() ? 0.14f : 0.06f));
    }
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

void HoverButton::keyPressEvent(QKeyEvent* event)
{
    // The button's own handling must still see the keys that are not taken here, or it would lose
    // its other click keys.
    if (!clickOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    // paintFrame() asks underMouse() only while painting, so entering and leaving each have to ask
    // for a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent* event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

// --- TitleTile ------------------------------------------------------------------

TitleTile::TitleTile(Look look, QWidget* parent) : HoverButton(parent), look_(std::move(look))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The messages must be set to null, because title() and subtitle() prefer a message over the
// stored text and would go on showing the old one.
void TitleTile::setTexts(QString title, QString subtitle)
{
    titleMessage_ = nullptr;
    subtitleMessage_ = nullptr;
    title_ = std::move(title);
    subtitle_ = std::move(subtitle);
    update();
}

// Stores the messages and not their texts, so the tile follows a change of language. A null
// message falls back to the text stored before.
void TitleTile::setTexts(Message title, Message subtitle)
{
    titleMessage_ = title;
    subtitleMessage_ = subtitle;
    update();
}

QString TitleTile::title() const
{
    return titleMessage_ != nullptr ? (S::current().*titleMessage_)() : title_;
}

QString TitleTile::subtitle() const
{
    return subtitleMessage_ != nullptr ? (S::current().*subtitleMessage_)() : subtitle_;
}

// The height is the larger of the look's minimum and the two lines with their padding. With 44
// pixels of text and a padding of 12, 68 wins over a minimum of 60, so larger fonts are not cut
// off.
QSize TitleTile::sizeHint() const
{
    const PageMetrics metrics = searchMetrics();
    const int text = QFontMetrics(titleFont()).height() + QFontMetrics(subtitleFont()).height();
    return {metrics.wi(300), std::max(metrics.hi(look_.minHeight), text + 2 * metrics.hi(look_.textPadding))};
}

// A width of 0 lets a layout make the tile as narrow as it needs, since the texts are elided; the
// height is not given up.
QSize TitleTile::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void TitleTile::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PageMetrics metrics = searchMetrics();
    const QColor grey = palette().color(QPalette::PlaceholderText);
    const bool dark = isDarkPalette(palette());
    // Chosen at each paint, so a change of theme needs no stored state. An empty ground leaves
    // what lies behind the tile visible.
    const std::optional<QColor>& ground = dark ? look_.darkGround : look_.ground;
    paintFrame(painter, metrics.r(look_.radius), dark ? look_.darkBorder : look_.border, ground);

    const QRectF inner = QRectF(rect()).adjusted(metrics.w(16), 0, -metrics.w(16), 0);
    const double middle = inner.center().y();
    double left = inner.left();
    if (look_.bar.has_value()) {
        QPainterPath bar;
        const double barHeight = metrics.h(30);
        bar.addRoundedRect(QRectF(inner.left(), middle - barHeight / 2, metrics.w(4), barHeight), metrics.r(2),
                           metrics.r(2));
        painter.fillPath(bar, *look_.bar);
        // At a scale of one the text starts at 16 + 4 + 12 = 32 with a bar and at 16 without.
        left = inner.left() + metrics.w(4) + metrics.w(12);
    }
    const double icon = metrics.r(24);
    MaterialIcons::paint(painter, look_.glyph, QRectF(inner.right() - icon, middle - icon / 2, icon, icon),
                         qRound(icon), grey);
    // The text ends look_.iconGap before the glyph. This box is the width at which both lines are
    // elided, so they cannot run under the glyph.
    const QRectF text(left, 0, inner.right() - icon - metrics.w(look_.iconGap) - left, height());
    paintTitleLines(painter, text,
                    {title(), titleFont(), palette().color(QPalette::WindowText), subtitle(), subtitleFont(), grey});
}

void TitleTile::changeEvent(QEvent* event)
{
    // Messages are turned into text during painting, so a repaint is all that a new language
    // needs.
    if (event->type() == QEvent::LanguageChange) {
        update();
    }
    HoverButton::changeEvent(event);
}

QFont TitleTile::titleFont() const
{
    return sizedFont(font(), searchMetrics(), look_.titleSize, look_.titleWeight);
}

QFont TitleTile::subtitleFont() const
{
    return sizedFont(font(), searchMetrics(), look_.subtitleSize, look_.subtitleWeight);
}

// --- SearchField ----------------------------------------------------------------

SearchField::SearchField(const PageContext& context, const QString& name, Message hint, QWidget* parent)
    : QWidget(parent),
      context_(context),
      hint_(hint)
{
    setObjectName(name + QStringLiteral("Box"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(name);
    // The edit draws neither frame nor ground: paintEvent() of the box fills the rounded shape,
    // and an opaque Base would cover it and the hint painted beneath the edit.
    edit_->setFrame(false);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    edit_->setPalette(palette);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The hint is painted by the box, at its own size.
    connect(edit_, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));

    clear_ = searchIconButton(material_icons::cancel, search_kit::kClearIconSize, QPalette::PlaceholderText, nullptr,
                              this, 6);
    clear_->setObjectName(name + QStringLiteral("Clear"));
    // A click leaves the focus where it is, so the cursor does not flicker out of the edit before
    // the slot sets it there.
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->hide();
    connect(clear_, &QAbstractButton::clicked, edit_, [this] {
        // Clearing sends textChanged like typing does, so whoever listens to the edit learns of it
        // without a separate signal.
        edit_->clear();
        edit_->setFocus(Qt::OtherFocusReason);
    });

    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->addWidget(edit_, 1);
    row->addWidget(clear_);
    // Comes last, as it uses both the edit and the layout.
    applyMetrics();
}

void SearchField::setClearVisible(bool visible)
{
    clear_->setVisible(visible);
}

QSize SearchField::sizeHint() const
{
    const PageMetrics metrics = searchMetrics();
    return {metrics.wi(240), metrics.hi(search_kit::kFieldHeight)};
}

// The text starts after 10 + 20 + 8 = 38 design units, the room that paintEvent() needs for the
// icon drawn at 10. The vertical text margin is a whole-number division: 10 scaled to 10 pixels
// gives 2.
void SearchField::applyMetrics()
{
    const PageMetrics metrics = searchMetrics();
    setFixedHeight(metrics.hi(search_kit::kFieldHeight));
    // Room for the search icon before the text.
    layout()->setContentsMargins(metrics.wi(10 + search_kit::kFieldIconSize + 8), 0, metrics.wi(4), 0);
    edit_->setFont(sizedFont(font(), metrics, search_kit::kFieldFontSize, 400));
    edit_->setTextMargins(0, metrics.hi(10) / 4, 0, metrics.hi(10) / 4);
    updateGeometry();
}

void SearchField::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PageMetrics metrics = searchMetrics();
    const QColor grey = palette().color(QPalette::PlaceholderText);
    QPainterPath path;
    const double radius = metrics.r(search_kit::kFieldRadius);
    path.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(path, palette().color(QPalette::Window));
    const double icon = metrics.r(search_kit::kFieldIconSize);
    MaterialIcons::paint(painter, material_icons::search, QRectF(metrics.w(10), (height() - icon) / 2, icon, icon),
                         qRound(icon), grey);
    // The hint gives way as soon as there is any text, even a single space. With a null hint the
    // box stays blank.
    if (edit_->text().isEmpty() && hint_ != nullptr) {
        const QFont font = sizedFont(this->font(), metrics, search_kit::kHintFontSize, 400);
        painter.setFont(font);
        painter.setPen(grey);
        // Uses the edit's geometry, so the hint also stops before the clear button while that is
        // shown.
        const QRect box = edit_->geometry().adjusted(2, 0, 0, 0);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText((S::current().*hint_)(), Qt::ElideRight, box.width()));
    }
}

// --- The result list ------------------------------------------------------------

ListStateView* buildSearchList(const PageContext& context, SearchRowStyle style, Message emptyText,
                               QAbstractItemModel* rows, QLineEdit* field, QWidget* parent)
{
    auto* empty = new PageLabel(context, emptyText, search_kit::kEmptyFontSize, 400, nullptr, Lengths::logical);
    empty->setObjectName(QStringLiteral("searchEmpty"));
    empty->setForegroundRole(QPalette::PlaceholderText);
    empty->setAlignment(Qt::AlignCenter);

    auto* list = new ListStateView(context.clock(), empty, parent);
    list->setPaged(false);
    // A new search shows the spinner alone.
    list->setRowsKeptWhileLoading(false);
    list->list()->setPullEnabled(false);
    list->pane()->spinner()->setSpinnerSize(search_kit::kSpinnerSize);

    QListView* view = list->list()->view();
    view->setObjectName(QStringLiteral("searchResults"));
    view->setMouseTracking(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are not selected; the keyboard position is the view's current index alone, which the
    // delegate marks through State_HasFocus.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setUniformItemSizes(true);
    // The page's ground shows through.
    view->setAutoFillBackground(false);
    view->viewport()->setAutoFillBackground(false);
    view->setItemDelegate(new search_kit::RowDelegate(style, view));
    list->setModel(rows);
    // Each answer shows from its first row.
    QObject::connect(list->pane(), &PageStateView::stateChanged, view, [view](PageStateView::State state) {
        if (state == PageStateView::State::loading) {
            view->scrollToTop();
        }
    });
    new search_kit::FieldToRows(field, list);
    return list;
}

// --- StockSearch ----------------------------------------------------------------

StockSearch::StockSearch(const PageContext& context, QLineEdit* field, Mode mode, std::chrono::milliseconds pause,
                         QObject* parent, Request request)
    : QObject(parent),
      context_(context),
      field_(field),
      mode_(mode),
      pauseLength_(pause),
      request_(request ? std::move(request) : Request(&stockSearch)),
      results_(new toolkit::Notifier<State>({}, this))
{
}

StockSearch::~StockSearch() = default;

const StockSearch::State& StockSearch::state() const
{
    return results_->state();
}

// Puts a new wait in pause_ in place of the one before. The field is read when the wait ends and
// not when it starts, so the search uses the text as it is by then.
void StockSearch::restart()
{
    if (stopped_) {
        return;
    }
    pause_ = context_.clock().startOnce(pauseLength_, [this] {
        const QString text = field_->text();
        // The search page does not search its last text again.
        if (mode_ == Mode::picker || text != query_) {
            (void)run(text);
        }
    });
}

// Skips both the pause and the check for a repeated text, so the same text can be searched again,
// for instance after a failure.
void StockSearch::searchNow(const QString& text)
{
    if (!stopped_) {
        (void)run(text);
    }
}

// Besides dropping the wait, the flag makes isCurrent() false, so an answer still under way no
// longer changes the state.
void StockSearch::stop()
{
    stopped_ = true;
    pause_.reset();
}

// The picker compares with the live field, so an answer is dropped as soon as the user types on.
// The search page compares with the last text searched, so an answer for "60" still shows while
// "600" waits for its pause.
bool StockSearch::isCurrent(const QString& text) const
{
    return !stopped_ && text == (mode_ == Mode::picker ? field_->text() : query_);
}

// Takes the text by value, since the coroutine goes on after its caller has returned and a
// reference could be gone by then.
QCoro::Task<void> StockSearch::run(QString text)
{
    // Set before anything else: on the search page this alone makes the answers to earlier texts
    // stale, also when the field was emptied and no new request follows.
    query_ = text;
    if (text.isEmpty() && mode_ == Mode::searchPage) {
        results_->setState({});
        co_return;
    }
    // The stocks of the last search stay in the state while the new one runs; only the flag and
    // the old failure change.
    patchState(*results_, [](State& s) {
        s.searching = true;
        s.failure.reset();
    });
    // Taken before the wait, because the object may be deleted during it. Afterwards `self` has to
    // be tested before any member is read, and isCurrent() reads members.
    const QPointer<StockSearch> self(this);
    auto search = request_(text);
    const ApiResult<PageModel<StockInfoModel>> reply = co_await settledCall(std::move(search));
    // Gone meanwhile, or overtaken by a newer text: its own search tells.
    if (!self || !isCurrent(text)) {
        co_return;
    }
    patchState(*results_, [&](State& s) {
        s.searching = false;
        if (!reply.success()) {
            s.failure = reply.message();
        }
        // Independent of the failure above. When an answer has no data, the search page keeps its
        // former stocks and the picker empties its list.
        if (reply.data().has_value()) {
            s.stocks = reply.data()->items();
            // The service's first page: ten at most.
            constexpr std::size_t kPageSize = 10;
            // A reply of 25 stocks is cut to its first 10; a shorter one is kept whole.
            if (s.stocks.size() > kPageSize) {
                s.stocks.resize(kPageSize);
            }
        } else if (mode_ == Mode::picker) {
            s.stocks.clear();
        }
    });
}

// --- HistoryChips ---------------------------------------------------------------

HistoryChips::HistoryChips(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("historyChips"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fitHeight();
}

void HistoryChips::setNames(QStringList names)
{
    names_ = std::move(names);
    // Keeps the marked chip inside the new list: with chip 4 marked and 3 names left it becomes 2,
    // and with no names -1, which means none.
    if (focused_ >= 0) {
        focused_ = std::min(focused_, static_cast<int>(names_.size()) - 1);
    }
    fitHeight();
    update();
}

// The flow's height follows the width it is given.
void HistoryChips::fitHeight()
{
    const int height = heightAt(width());
    // Fixing the height resizes the widget and leads back here through resizeEvent(). The width is
    // the same then, so the test finds nothing to do and the loop ends. The minimum is compared
    // too, because a widget may have the right height by chance without being fixed to it.
    if (height != this->height() || minimumHeight() != height) {
        setFixedHeight(height);
    }
}

void HistoryChips::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

QRect HistoryChips::chipRect(int index) const
{
    // The layout is worked out afresh at each call and not cached, so it matches the current
    // names, font and width. An index out of range gives a null rectangle.
    const std::vector<QRect> rects = layoutChips(width());
    return index >= 0 && index < static_cast<int>(rects.size()) ? rects[static_cast<std::size_t>(index)] : QRect();
}

int HistoryChips::heightAt(int width) const
{
    const std::vector<QRect> rects = layoutChips(width);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The last chip always
    // lies in the lowest row.
    return rects.empty() ? 0 : rects.back().bottom() + 1;
}

QSize HistoryChips::sizeHint() const
{
    return {searchMetrics().wi(300), heightAt(width())};
}

QSize HistoryChips::minimumSizeHint() const
{
    return {0, heightAt(width())};
}

void HistoryChips::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PageMetrics metrics = searchMetrics();
    const QFont font = chipFont();
    painter.setFont(font);
    const std::vector<QRect> rects = layoutChips(width());
    // The keyboard mark is separate from hover: a chip can be focused without being marked when no
    // focus mark is to be shown.
    const int marked = toolkit::showsFocusMark(this) ? focused_ : -1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const QRectF box(rects[i]);
        QPainterPath path;
        path.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(path, palette().color(QPalette::Window));
        if (static_cast<int>(i) == hovered_ || static_cast<int>(i) == marked) {
            painter.fillPath(path, tinted(palette().color(QPalette::PlaceholderText), 0.12f));
        }
        if (static_cast<int>(i) == marked) {
            painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.8f), 1.5));
            // The inset is half the pen's width of 1.5, which keeps the ring within the chip.
            painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), box.height() / 2, box.height() / 2);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        const int padX = metrics.wi(search_kit::kChipPaddingH);
        const QRectF text = box.adjusted(padX, 0, -padX, 0);
        painter.drawText(text, Qt::AlignCenter,
                         QFontMetrics(font).elidedText(names_[static_cast<qsizetype>(i)], Qt::ElideRight,
                                                       qFloor(text.width())));
    }
}

void HistoryChips::mousePressEvent(QMouseEvent* event)
{
    // Only remembers the chip; the click is decided on release. A press in a gap stores -1.
    pressed_ = chipAt(event->position().toPoint());
}

void HistoryChips::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = chipAt(event->position().toPoint());
    // Taken out before the signal, so a slot that replaces the names finds no press pending.
    // Releasing on another chip or in a gap cancels the click.
    const int pressed = std::exchange(pressed_, -1);
    if (index >= 0 && index == pressed) {
        emit chipClicked(index);
    }
}

void HistoryChips::mouseMoveEvent(QMouseEvent* event)
{
    const int index = chipAt(event->position().toPoint());
    // Repaints only when the pointer crosses into another chip or a gap, not at every move.
    if (index != hovered_) {
        hovered_ = index;
        update();
    }
}

void HistoryChips::leaveEvent(QEvent* /*event*/)
{
    hovered_ = -1;
    update();
}

void HistoryChips::keyPressEvent(QKeyEvent* event)
{
    const bool clicked = clickOnKey(event, [this] {
        // The index is checked again, as the widget can hold the focus with no chip to click.
        if (focused_ >= 0 && focused_ < names_.size()) {
            emit chipClicked(focused_);
        }
    });
    if (!clicked) {
        QWidget::keyPressEvent(event);
    }
}

void HistoryChips::focusInEvent(QFocusEvent* event)
{
    // Backtab comes in on the last chip, anything else on the first.
    const int count = static_cast<int>(names_.size());
    focused_ = count == 0 ? -1 : (event->reason() == Qt::BacktabFocusReason ? count - 1 : 0);
    QWidget::focusInEvent(event);
}

void HistoryChips::focusOutEvent(QFocusEvent* event)
{
    focused_ = -1;
    QWidget::focusOutEvent(event);
}

// Lets Tab walk through the chips before it leaves the widget. With three chips, Tab goes from 0
// to 1 to 2, and the next step of 3 is out of range and passes to the base class, which moves on
// to the next widget. Backtab does the same downwards and leaves from chip 0.
bool HistoryChips::focusNextPrevChild(bool next)
{
    const int step = focused_ + (next ? 1 : -1);
    if (hasFocus() && focused_ >= 0 && step >= 0 && step < names_.size()) {
        focused_ = step;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

QFont HistoryChips::chipFont() const
{
    return sizedFont(font(), searchMetrics(), search_kit::kChipFontSize, 400);
}

int HistoryChips::chipAt(QPoint point) const
{
    const std::vector<QRect> rects = layoutChips(width());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Flows the chips from left to right, one rectangle for each name in the same order, which
// painting and hit testing depend on. With a width of 300, a spacing of 10 and three chips of 120,
// the first two start at 0 and 130; the third would end at 380 and so starts the next row. With
// chips 32 high that row begins at 42 and the whole is 74 high.
std::vector<QRect> HistoryChips::layoutChips(int width) const
{
    const PageMetrics metrics = searchMetrics();
    const QFontMetrics fm(chipFont());
    const int spacingX = metrics.wi(search_kit::kChipSpacing);
    const int spacingY = metrics.hi(search_kit::kChipSpacing);
    const int padX = metrics.wi(search_kit::kChipPaddingH);
    const int height = fm.height() + 2 * metrics.hi(search_kit::kChipPaddingV);
    std::vector<QRect> rects;
    int x = 0;
    int y = 0;
    for (const QString& name : names_) {
        // A name too long for a row gets the full width and is elided when painted. The extra
        // pixel gives the text slightly more room than its measured width.
        const int chip = std::min(width, fm.horizontalAdvance(name) + 1 + 2 * padX);
        // The test for x > 0 keeps a chip as wide as the row from leaving an empty row above it.
        if (x > 0 && x + chip > width) {
            x = 0;
            y += height + spacingY;
        }
        rects.emplace_back(x, y, chip, height);
        x += chip + spacingX;
    }
    return rects;
}

} // namespace veldrun
