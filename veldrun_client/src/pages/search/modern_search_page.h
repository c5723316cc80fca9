#pragma once
// "/search": finds a stock by code or name and opens its detail page. While
// the field is empty it shows the recent searches and two cards that start
// a training session at once.

#include "veldrun_client/src/model/training/train_type.h"

#include <QWidget>

#include <vector>

class QStackedWidget;

namespace toolkit {
template <class Item>
class ListModelAdapter;
} // namespace toolkit

namespace veldrun {

class AppButton;
class HistoryChips;
class ListStateView;
class PageContext;
class PageLabel;
class SearchField;
class StockInfoModel;
class StockSearch;

class ModernSearchPage : public QWidget {
    Q_OBJECT
public:
    // The pause after the last change of the field before a search runs.
    static constexpr int kDebounceMs = 500;

    explicit ModernSearchPage(const PageContext& context, QWidget* parent = nullptr);
    ~ModernSearchPage() override;

    // The text last searched ("" at start).
    [[nodiscard]] const QString& currentQuery() const;
    [[nodiscard]] bool isSearching() const;
    [[nodiscard]] const std::vector<StockInfoModel>& results() const;
    [[nodiscard]] const std::vector<StockInfoModel>& history() const { return history_; }
    [[nodiscard]] HistoryChips* historyChips() const { return chips_; }
    [[nodiscard]] ListStateView* resultsView() const { return searchView_; }

private:
    void buildAppBar();
    QWidget* buildDefaultView();
    QWidget* buildHistoryBlock();
    QWidget* buildResultsView();
    // A copy: saving reorders the history the stock may come from.
    void openStock(StockInfoModel stock);
    void saveToHistory(const StockInfoModel& stock);
    void clearHistory();
    void startTraining(TrainType type);
    void refresh();
    void refreshHistory();
    void applyMetrics();

    const PageContext& context_;
    SearchField* field_ = nullptr;
    AppButton* cancel_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* defaultView_ = nullptr;
    ListStateView* searchView_ = nullptr;
    QWidget* historyBlock_ = nullptr;
    HistoryChips* chips_ = nullptr;
    QWidget* appBar_ = nullptr;
    QWidget* content_ = nullptr;
    PageLabel* recentTitle_ = nullptr;
    PageLabel* recommendTitle_ = nullptr;

    StockSearch* search_ = nullptr;
    toolkit::ListModelAdapter<StockInfoModel>* rows_ = nullptr;
    std::vector<StockInfoModel> history_;
};

} // namespace veldrun
