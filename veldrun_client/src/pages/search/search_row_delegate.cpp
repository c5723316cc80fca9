/*
 * Draws the rows of a search list and assembles the list view around them. buildSearchList sets up
 * a list state view, gives its QListView a SearchRowDelegate and then the caller's rows. The view
 * asks sizeHint for a row's height and paint for its picture; both go through partsOf, so the
 * texts and the width that are measured are the ones drawn. Title and subtitle are read from the
 * model on each call.
 */
#include "veldrun_client/src/pages/search/search_row_delegate.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/search/field_to_rows.h"
#include "veldrun_client/src/pages/search/search_palette.h"
#include "veldrun_client/src/pages/search/title_lines.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QListView>
#include <QPainter>

#include <algorithm>

namespace veldrun {

namespace {

// The least height of a row, not a fixed one: sizeHint raises it for taller texts.
constexpr double kSearchRowHeight = 64;
constexpr double kRowPadding = 20;
constexpr double kRowTextPadding = 8;
constexpr double kSearchRowIconSize = 20;
constexpr double kChevronSize = 16;
constexpr double kSearchTitleFontSize = 16;
constexpr double kSubtitleFontSize = 14;
constexpr double kEmptyFontSize = 14;
constexpr int kSpinnerSize = 20;

// The rising trend before a stock row: a red accent in either theme.
const QColor kTrendColor(0xFFFF5252u);

} // namespace

// What sizeHint and paint share about a row: its two texts with their fonts and colours, and the
// rectangle they may fill.
struct SearchRowDelegate::Parts {
    TitleLines lines;
    QRect text;
};

SearchRowDelegate::SearchRowDelegate(SearchRowStyle style, QObject* parent) : QStyledItemDelegate(parent), style_(style)
{
}

SearchRowDelegate::Parts SearchRowDelegate::partsOf(const QStyleOptionViewItem& option, const QRect& row,
                                                    const QModelIndex& index) const
{
    const PageMetrics metrics = searchMetrics();
    // The text gets what the padding and, in a stock row, the icons leave. A stock row 360 wide
    // keeps 320 inside the padding, then gives up 20 + 16 before the text and 16 + 16 after it:
    // 252 remain, starting 56 from the row's left edge. A plain row keeps all 320.
    QRect text = row.adjusted(metrics.wi(kRowPadding), 0, -metrics.wi(kRowPadding), 0);
    if (style_ == SearchRowStyle::stock) {
        text.adjust(metrics.ri(kSearchRowIconSize) + metrics.wi(16), 0, -(metrics.ri(kChevronSize) + metrics.wi(16)), 0);
    }
    // In a very narrow row the subtractions go below zero; the texts are still measured and
    // painted with a positive width.
    text.setWidth(std::max(1, text.width()));
    // The inner braces fill TitleLines by position: text, font and colour of the title, then the
    // same three for the subtitle.
    return {{index.data(Qt::DisplayRole).toString(), sizedFont(option.font, metrics, kSearchTitleFontSize, 500),
             option.palette.color(QPalette::WindowText), index.data(kSearchSubtitleRole).toString(),
             sizedFont(option.font, metrics, kSubtitleFontSize, 400), lkThemeOf(option.palette).t2()},
            text};
}

QSize SearchRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const PageMetrics metrics = searchMetrics();
    // Set before the guard, so a row whose texts cannot be read or measured still has a usable
    // height.
    int height = metrics.hi(kSearchRowHeight);
    toolkit::guard(
        [&] {
            const Parts parts = partsOf(option, option.rect, index);
            // Texts 44 high need 44 + 2 * 8 = 60 and stay at the least height, 64; texts 60 high
            // make the row 76.
            height = std::max(height, parts.lines.height(parts.text.width()) + 2 * metrics.hi(kRowTextPadding));
        },
        [](const QString&) {});
    return {option.rect.width(), height};
}

void SearchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // save and restore stand outside the guard, so the painter's state changed inside it does not
    // leak into the next row. The base class is not called: no style background or selection is
    // drawn, only what follows.
    painter->save();
    toolkit::guard(
        [&] {
            const PageMetrics metrics = searchMetrics();
            const QColor grey = lkThemeOf(option.palette).t2();
            painter->setRenderHint(QPainter::Antialiasing);
            // A focused row is washed only while keyboard marks are shown, a hovered one in either
            // case.
            if (option.state.testFlag(QStyle::State_MouseOver) ||
                (option.state.testFlag(QStyle::State_HasFocus) && toolkit::keyboardMarksShown())) {
                painter->fillRect(option.rect, tinted(grey, 0.08f));
            }
            const QRectF box = QRectF(option.rect).adjusted(metrics.w(kRowPadding), 0, -metrics.w(kRowPadding), 0);
            // Both icons are centred on the row's own middle, so they stay level with the texts
            // when the row grows. In a row 64 high the trend icon spans 22 to 42 and the chevron
            // 24 to 40.
            const double middle = box.center().y();
            if (style_ == SearchRowStyle::stock) {
                const double icon = metrics.r(kSearchRowIconSize);
                MaterialIcons::paint(*painter, material_icons::trendingUp,
                                     QRectF(box.left(), middle - icon / 2, icon, icon), qRound(icon), kTrendColor);
                const double chevron = metrics.r(kChevronSize);
                MaterialIcons::paint(*painter, material_icons::chevronRight,
                                     QRectF(box.right() - chevron, middle - chevron / 2, chevron, chevron),
                                     qRound(chevron), grey);
            }
            const Parts parts = partsOf(option, option.rect, index);
            parts.lines.paint(*painter, QRectF(parts.text));
        },
        [](const QString&) {});
    painter->restore();
}

ListStateView* buildSearchList(const PageContext& context, SearchRowStyle style, Message emptyText,
                               QAbstractItemModel* rows, QLineEdit* field, QWidget* parent)
{
    auto* empty = new PageLabel(context, emptyText, kEmptyFontSize, 400, nullptr, Lengths::logical);
    empty->setObjectName(QStringLiteral("searchEmpty"));
    setTextColor(empty, &LKTheme::t2);
    empty->setAlignment(Qt::AlignCenter);

    auto* list = new ListStateView(context.clock(), empty, parent);
    list->setPaged(false);
    // A new search shows the spinner alone.
    list->setRowsKeptWhileLoading(false);
    list->list()->setPullEnabled(false);
    list->pane()->spinner()->setSpinnerSize(kSpinnerSize);

    QListView* view = list->list()->view();
    view->setObjectName(QStringLiteral("searchResults"));
    view->setMouseTracking(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The row the keyboard is on is marked by its focus state in the delegate's paint, so no
    // selection is needed.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // A row is as high as its texts at the list's width.
    view->setUniformItemSizes(false);
    // Lays the rows out again when the view is resized, as their heights depend on its width.
    view->setResizeMode(QListView::Adjust);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab reaches the rows, but a click (on a row, between or under the rows,
    // on the scroll bar) leaves the keyboard in the search field: typing
    // goes on into the query.
    view->setFocusPolicy(Qt::TabFocus);
    // The page's ground shows through.
    view->setAutoFillBackground(false);
    view->viewport()->setAutoFillBackground(false);
    // setItemDelegate does not take ownership, so the view is made the delegate's parent.
    view->setItemDelegate(new SearchRowDelegate(style, view));
    list->setModel(rows);
    // Each answer shows from its first row.
    QObject::connect(list->pane(), &PageStateView::stateChanged, view, [view](PageStateView::State state) {
        if (state == PageStateView::State::loading) {
            view->scrollToTop();
        }
    });
    new FieldToRows(field, list);
    return list;
}

} // namespace veldrun
