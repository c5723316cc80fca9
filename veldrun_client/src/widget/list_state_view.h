#pragma once
// The body of a list page: a spinner while the first load runs with nothing
// to show, the list (pull-to-refresh, paging) while it has rows, else the
// empty view, which is not pulled (the page's own refresh control still
// works). It follows the model's rows by itself; the page only says when a
// load runs. Rows stay on screen while a reload runs.

#include "toolkit/src/refreshable_list.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QStackedWidget;

namespace toolkit {
class PageClock;
}

namespace veldrun {

class EmptyWidget;
class LoadingWidget;

// The list's pull, refresh and paging texts in the current language.
[[nodiscard]] toolkit::RefreshableList::Texts refreshTexts();

class ListStateView : public QWidget {
    Q_OBJECT
public:
    enum class Shown { spinner, list, empty };

    // Takes `empty` over (an EmptyWidget, or a view with its own controls);
    // without one an empty list shows an empty page.
    ListStateView(toolkit::PageClock& clock, QWidget* empty, QWidget* parent = nullptr);

    // The model is not taken over.
    void setModel(QAbstractItemModel* model);
    // Whether a load runs; with no rows it shows the spinner.
    void setLoading(bool loading);
    // Without further pages nothing is said at the end of the list either.
    void setPaged(bool paged);
    // Whether the rows stay on screen while a reload runs (the default);
    // without it every load shows the spinner.
    void setRowsKeptWhileLoading(bool kept);
    // Whether the footer says "No more data" and "Load failed" (the
    // default); without them it stays empty there.
    void setFooterNotesShown(bool shown);

    [[nodiscard]] Shown shown() const;
    [[nodiscard]] toolkit::RefreshableList* list() const { return list_; }
    [[nodiscard]] QWidget* emptyView() const { return empty_; }
    [[nodiscard]] LoadingWidget* spinner() const { return spinner_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateShown();
    void applyTexts();

    QStackedWidget* stack_ = nullptr;
    LoadingWidget* spinner_ = nullptr;
    toolkit::RefreshableList* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QPointer<QAbstractItemModel> model_;
    bool loading_ = false;
    bool paged_ = true;
    bool rowsKept_ = true;
    bool footerNotes_ = true;
};

} // namespace veldrun
