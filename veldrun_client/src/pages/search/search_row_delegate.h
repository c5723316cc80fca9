#pragma once
// The result rows of the search page and the stock picker.

#include "veldrun_client/src/widget/page_text.h"

#include <QStyledItemDelegate>

class QAbstractItemModel;
class QLineEdit;

namespace veldrun {

class ListStateView;
class PageContext;

// How a search list paints its rows.
enum class SearchRowStyle {
    stock, // trend icon, title over subtitle, chevron
    plain, // title over subtitle
};
// The model role of a row's subtitle; its title is the display role.
inline constexpr int kSearchSubtitleRole = Qt::UserRole + 1;

// Paints a search list's rows: the stock style has a trend icon before and
// a chevron after. The title and the subtitle wrap whole; a row is as high
// as they need, 64 at least.
class SearchRowDelegate : public QStyledItemDelegate {
public:
    SearchRowDelegate(SearchRowStyle style, QObject* parent);

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The lines of `index`, and the box they take in `row`.
    struct Parts;
    [[nodiscard]] Parts partsOf(const QStyleOptionViewItem& option, const QRect& row, const QModelIndex& index) const;

    SearchRowStyle style_;
};

// The result list of a search page on the kit's list state view: rows of
// `rows` (not taken over) painted in the search look, the view starting at
// the top for each new answer; the spinner while a search runs (the rows
// never stay under it), the failure with Retry, and `emptyText` when a
// search found nothing. Neither pulled nor paged. The page says when a
// search runs (setLoading) and how it ended (setFailure), and takes a click
// on a row, or Enter on the marked one, from list()->view()'s clicked. Down
// in `field` moves into the rows, the first marked; Up from the first row
// goes back to the field.
[[nodiscard]] ListStateView* buildSearchList(const PageContext& context, SearchRowStyle style, Message emptyText,
                                             QAbstractItemModel* rows, QLineEdit* field, QWidget* parent);

} // namespace veldrun
