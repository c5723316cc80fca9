#pragma once
// "/stock-detail?code=": one stock. Its name and code, the quote header, a
// daily chart that pages older history in as the user pans back, the tabs
// of similar historical patterns, strategy radar and AI assistant, and the
// bottom bar with the watchlist star and "Start Training".

#include "lumo_kline/src/model/candle_req.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/chart/page_chart.h"
// moc cannot read the concepts of the record headers these pull in.
#ifndef Q_MOC_RUN
#include "veldrun_client/src/provider/stock_candles_notifier.h"
#include "veldrun_client/src/provider/stock_detail_notifier.h"
#include "veldrun_client/src/provider/stock_signal_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#endif

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace toolkit {
class PageTimer;
}

namespace veldrun {

class AIAgentSection;
class MarketTooltipCustomView;
class PageAppBar;
class PageContext;
class PageStateView;
class SimilarPatternsSection;
class StockBottomBar;
class StrategyRadarSection;
class StockMatchItemModel;
class StockSignalModel;
class TabStrip;

class StockDetailPage : public QWidget {
    Q_OBJECT
public:
    enum Tab { similarTab = 0, radarTab = 1, aiTab = 2 };

    StockDetailPage(const PageContext& context, QString code, QWidget* parent = nullptr);
    ~StockDetailPage() override;

    [[nodiscard]] const QString& code() const { return code_; }
    [[nodiscard]] const lumo_kline::CandleReq& candleReq() const { return candleReq_; }
    [[nodiscard]] std::int64_t reqPage() const { return reqPage_; }
    // This page's own candles (another page of the stock pages its own).
    [[nodiscard]] StockCandlesKey candlesKey() const { return candlesKey_; }
    [[nodiscard]] lumo_kline::KlineChart& chart() { return chart_.chart(); }
    [[nodiscard]] int tabIndex() const { return tabIndex_; }
    void setTabIndex(int index);
    [[nodiscard]] TabStrip* tabs() const { return tabs_; }
    [[nodiscard]] SimilarPatternsSection* similarSection() const { return similar_; }
    [[nodiscard]] StrategyRadarSection* radarSection() const { return radar_; }
    [[nodiscard]] StockBottomBar* bottomBar() const { return bottomBar_; }

private:
    QWidget* buildFrame();
    QWidget* buildTabBar(QWidget* column);
    void buildSections(QWidget* column);
    void initData();
    QCoro::Task<void> getStockInfo(lumo_kline::CandleReq req, std::int64_t page);
    // The similar patterns, through their tab's page-state pane.
    QCoro::Task<void> loadMatches();
    QCoro::Task<void> getStockData(lumo_kline::CandleReq req, std::int64_t page);
    // The first page's candles with the chart's look and the header's
    // newest candle; a later page's join the series as it is shown.
    void showCandles(const lumo_kline::CandleReq& req, bool first);
    void loadMoreCandles(const lumo_kline::CandleReq& req);
    void stopLoadingLater(const lumo_kline::CandleReq& req);
    void render();
    void renderTabs();
    void renderSignals(const StockSignalState& state);
    void watchSignals(bool shown);
    // The radar's own load (on show and Retry); its failure shows in the radar.
    QCoro::Task<void> loadSignals();
    // Adds or removes the stock; a press while a change is on its way does
    // nothing (a double-click is one change).
    QCoro::Task<void> onTapAddToWatchlist(bool isFavorite);
    QCoro::Task<void> handleStartTraining();
    void enterPattern(const StockMatchItemModel& match);
    void openSignal(const StockSignalModel& signal);
    void keepTimer(std::unique_ptr<toolkit::PageTimer> timer);

    const PageContext& context_;
    QString code_;
    lumo_kline::CandleReq candleReq_;
    std::int64_t reqPage_ = 1;
    int tabIndex_ = similarTab;
    PageChart chart_;
    toolkit::Watch<StockDetailNotifier> detail_;
    const StockCandlesKey candlesKey_ = newStockCandlesKey();
    toolkit::Watch<StockCandlesNotifier> candles_;
    toolkit::Watch<StockSignalNotifier> signals_;
    toolkit::Watch<SystemConfigNotifier> config_;
    std::vector<std::unique_ptr<toolkit::PageTimer>> timers_;
    bool signalsAsked_ = false;
    // The radar's failure: its own load's, else that of a load another
    // page of the stock started.
    std::optional<QString> signalsFailure_;
    // Numbers the radar's own loads; whether the newest is awaited.
    std::uint64_t signalsLoad_ = 0;
    bool awaitingSignals_ = false;
    // A change of the watchlist is on its way.
    bool changingWatchlist_ = false;

    PageAppBar* appBar_ = nullptr;
    PageStateView* body_ = nullptr;
    QWidget* frame_ = nullptr;
    MarketTooltipCustomView* quoteHeader_ = nullptr;
    TabStrip* tabs_ = nullptr;
    SimilarPatternsSection* similar_ = nullptr;
    PageStateView* similarState_ = nullptr;
    StrategyRadarSection* radar_ = nullptr;
    AIAgentSection* ai_ = nullptr;
    StockBottomBar* bottomBar_ = nullptr;
};

} // namespace veldrun
