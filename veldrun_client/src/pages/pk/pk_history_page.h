#pragma once
// "/pk-history": the user's past battles, ten a page, page 1 again on each
// opening and on a pull, the next page near the end of the list.

#include "toolkit/src/notifier.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/src/widget/avatar_widget.h"

#include <QVariant>
#include <QWidget>

namespace toolkit {
template <class Item>
class ListModelAdapter;
} // namespace toolkit

namespace veldrun {

class ListLoads;
class ListStateView;
class PageContext;

// What a battle's card shows, by model role; the texts are the current
// language's.
enum PKHistoryRole {
    PKHistoryIdRole = Qt::DisplayRole,
    PKHistoryCodeRole = Qt::UserRole + 1,
    PKHistoryDateRole,
    PKHistoryOpponentRole,
    PKHistoryAvatarRole,
    // "Win", "Loss" or "Draw" and its colour.
    PKHistoryBadgeRole,
    PKHistoryBadgeColorRole,
    PKHistoryMyScoreRole,
    PKHistoryOpponentScoreRole,
    PKHistoryBetRole,
    PKHistoryDurationRole,
};

// The value of `role` for `item` (for a ListModelAdapter).
[[nodiscard]] QVariant pkHistoryRowData(const PKHistoryItemModel& item, int role);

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
    // How a card draws the opponent's avatar without a picture.
    [[nodiscard]] static AvatarWidget::Look avatarLook(const QString& nickname);

    [[nodiscard]] bool isLoadingMore() const;
    [[nodiscard]] ListStateView* body() const { return body_; }
    [[nodiscard]] toolkit::RefreshableList* list() const;

private:

    const PageContext& context_;
    ListStateView* body_ = nullptr;
    ListLoads* loads_ = nullptr;
    toolkit::ListModelAdapter<PKHistoryItemModel>* model_ = nullptr;
};

} // namespace veldrun
