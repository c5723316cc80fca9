#pragma once
// The one chart of a chart page: its session (the app's host and a quiet
// logger), the crosshair quote for the quote header, requests for older
// candles answered at once, the configuration following the chart theme, by
// option a volume indicator never kept in the main chart, and display
// settings through the chart-state notifier. A page holds one as a member, sets it up with its
// own values and makes its view once:
//
//   PageChart chart_{context, {.mainMa = !minute, .noMainVolume = true}}; // member
//   auto* view = chart_.createView(toolbar, markView, this);
//   chart_.applyDisplay(ChartDisplay::session(minute, preClose, size)); // before the first candles

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/session/chart_session.h"
#include "lumo_kline/src/utils/json/json_types.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/kline_state_notifier.h"
#include "veldrun_client/src/provider/kline_theme_provider.h"
#include "veldrun_client/src/provider/market_candle_notifier.h"

#include <QObject>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace veldrun {

class PageContext;

// How the chart draws its series.
struct ChartDisplay {
    lumo_kline::CandleStyle style = lumo_kline::CandleStyle::solid;
    // None leaves the latest-price mark as stored or chosen.
    std::optional<bool> showLatestPrice;
    bool timeSharing = false;
    std::optional<double> preClose;
    // Candles that span the main chart's width (line styles only).
    std::optional<int> size;

    // A replayed session: minute kinds as one close line over the whole
    // session with time sharing and no latest-price mark, daily kinds as
    // solid candles, the mark as the user chose it.
    static ChartDisplay session(bool minute, double preClose, int size);
    // A daily chart of its own: solid candles, no time sharing, no previous
    // close, the mark as the user chose it.
    static ChartDisplay daily();
};

class PageChart : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The page's set-up, which opens its indicators only while nothing
        // is stored (a stored configuration holds the user's choice about
        // them): the moving average in the main chart; false, the page
        // shows none but where the user opens it on the page, neither from
        // the store nor from another page's choice (minute sessions).
        bool mainMa = true;
        // The volume row opened under the main chart while nothing is stored
        // (plain, or with its moving averages); a row of the other kind shows
        // as this kind. None keeps the stored configuration's rows.
        std::optional<lumo_kline::IndicatorType> subVolume = lumo_kline::IndicatorType::subVol;
        // Volume is taken out of the main chart whenever it shows there (the
        // training pages); else the main chart keeps what the user chooses.
        bool noMainVolume = false;
    };

    PageChart(const PageContext& context, Options options);
    ~PageChart() override;

    [[nodiscard]] lumo_kline::KlineChart& chart() { return session_.chart(); }
    // The view, made once; null before.
    lumo_kline::LumoKlineWidget* createView(QWidget* drawToolbar, QWidget* markView, QWidget* parent);
    [[nodiscard]] lumo_kline::LumoKlineWidget* view() const { return session_.widget(); }

    // Applies `display` through the chart-state notifier; a line style of a
    // size is fitted to the chart's width whenever that width changes (the
    // chart keeps the fit), and the display is applied again after a theme
    // switch. Needs the view. Apply it before
    // the first candles: the chart places them by the style's widths and
    // offset, and a later change of style does not move them. The display is
    // the page's own look: it is never stored (the stored configuration
    // takes only the user's choices, see config/chart_choice.h).
    void applyDisplay(const ChartDisplay& display);

    // Answers the chart's requests for older candles (with updateKlineData or
    // stopLoading, on a later turn); without one every request ends on the
    // next turn.
    void setLoadMoreHandler(std::function<void(const lumo_kline::CandleReq&)> handler);

    // The quote header shows `candle` (ending a crosshair quote), or the
    // newest shown candle. The header is shared by every chart page: only a
    // shown view writes it, and a view shown again (its page uncovered) puts
    // its own candle back.
    void showInHeader(const lumo_kline::CandlePtr& candle);
    void showNewestInHeader();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCrossCandle(const lumo_kline::CandlePtr& candle);
    // Shows again in the header what this chart last put there.
    void retakeHeader();
    // Whether the view is on screen (its page neither covered nor hidden).
    [[nodiscard]] bool isShown() const;
    void onLoadMore(const lumo_kline::CandleReq& request);
    void onThemeChanged();
    // A view shown again draws the choices other pages stored meanwhile,
    // and its own look where they broke it.
    void retakeChoices();
    // The sub rows of `choices`, in their order, as a page newly opened
    // shows them.
    void arrangeSubRows(const lumo_kline::Json& choices);
    // The display's look; candles keep their width unless `placeCandles` or
    // the style changes.
    void applyLook(const ChartDisplay& display, bool placeCandles);
    void dropMainVolume();

    const PageContext& context_;
    Options options_;
    lumo_kline::ChartSession session_;
    toolkit::Watch<MarketCandleNotifier> market_;
    // The candle this chart last put in the quote header, and whether it was
    // the crossed one.
    lumo_kline::CandlePtr headerCandle_;
    bool headerCrossed_ = false;
    toolkit::Watch<toolkit::ValueNotifier<KlineThemePtr>> theme_;
    KlineThemePtr shownTheme_;
    toolkit::Watch<KlineStateNotifier> display_;
    std::optional<ChartDisplay> appliedDisplay_;
    std::function<void(const lumo_kline::CandleReq&)> loadMore_;
    // The store as this chart has drawn it (the user's choices made on it
    // join as they are made), and the count of stored choices then.
    lumo_kline::Json seen_;
    std::uint64_t seenWrites_ = 0;
};

} // namespace veldrun
