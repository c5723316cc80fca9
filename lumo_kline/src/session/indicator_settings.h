#pragma once

// The parameters of a chart's configured indicators, as the settings views
// edit them. A set puts a copy of the indicator's record with the new
// parameters into the chart's configuration and computes its values anew
// over the shown candles; storing the configuration is left to the caller
// (KlineChart::storeLumoKlineConfig).

#include "lumo_kline/src/model/boll_param.h"
#include "lumo_kline/src/model/kdj_param.h"
#include "lumo_kline/src/model/ma_param.h"
#include "lumo_kline/src/model/macd_param.h"
#include "lumo_kline/src/model/rsi_param.h"
#include "lumo_kline/src/session/kline_chart.h"

#include <vector>

namespace lumo_kline {

class IndicatorSettings {
public:
    explicit IndicatorSettings(KlineChart chart) : m_chart(chart) { }

    MACDParam macd() const;
    void setMacd(const MACDParam& param);
    BOLLParam boll() const;
    void setBoll(const BOLLParam& param);
    KDJParam kdj() const;
    void setKdj(const KDJParam& param);
    std::vector<RsiParam> rsi() const;
    void setRsi(const std::vector<RsiParam>& params);
    // The drawn periods; allMa the periods offered.
    std::vector<MaParam> ma() const;
    std::vector<MaParam> allMa() const;
    void setMa(const std::vector<MaParam>& params);
    std::vector<MaParam> ema() const;
    std::vector<MaParam> allEma() const;
    void setEma(const std::vector<MaParam>& params);

private:
    KlineChart m_chart;
};

} // namespace lumo_kline
