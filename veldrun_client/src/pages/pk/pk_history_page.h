#pragma once
// "/pk-history": the user's past battles, ten a page, page 1 again on each
// opening and on a pull, the next page near the end of the list.

#include "toolkit/src/notifier.h"
#include "toolkit/src/refreshable_list.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/pk_notifier.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace toolkit {
template <class Item>
class ListModelAdapter;
} // namespace toolkit

namespace veldrun {

class ListStateView;
class PageContext;

class PKHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit PKHistoryPage(const PageContext& context, QWidget* parent = nullptr);
    ~PKHistoryPage() override;

    // "Win", "Loss" or "Draw" and its colour.
    [[nodiscard]] static std::pair<QString, QColor> badgeFor(const std::string& result);
    // 3.456 → "3.46%" (already percent).
    [[nodiscard]] static QString scoreText(double score);
    // "Duration: 5 Minutes", "Duration: --" without one.
    [[nodiscard]] static QString durationText(const std::optional<std::int64_t>& minutes);

    [[nodiscard]] bool isLoadingMore() const;
    [[nodiscard]] ListStateView* body() const { return body_; }
    [[nodiscard]] toolkit::RefreshableList* list() const;

private:
    // Page 1 through the page-state pane; `pulled` ends the list's pull.
    QCoro::Task<void> refresh(bool pulled);
    QCoro::Task<void> loadMore(toolkit::RefreshableList::PageRequest request);
    void render();
    // Cards for the rows first … last: made for a row without one, else
    // given the row's battle.
    void addCards(int first, int last);

    const PageContext& context_;
    ListStateView* body_ = nullptr;
    toolkit::ListModelAdapter<PKHistoryItemModel>* model_ = nullptr;
    toolkit::Watch<PKNotifier> pk_;
};

} // namespace veldrun
