/*
 * Reads and replaces the calculation parameters of a chart's indicators. The getters take them
 * from the record in the chart's current configuration. The setters all go through replaceRecord,
 * which swaps in a changed copy of that record and then runs the indicator's calculation on the
 * current series. Each setter names three matching things: the field to change, the getter of the
 * record and the calculation.
 */
#include "lumo_kline/src/session/indicator_settings.h"

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/data/kline_data.h"

#include <optional>

namespace lumo_kline {

namespace {

using Changes = IndicatorsConfig::Changes;

// Replaces the record of `field` by its copy with `param`, then computes its
// values by `calcu` over the shown candles.
template <class Record, class Param, class Data, class Result, class Argument>
void replaceRecord(KlineChart& chart, std::optional<std::shared_ptr<Record>> Changes::*field,
    const std::shared_ptr<Record>& (IndicatorsConfig::*record)() const, Result (Data::*calcu)(Argument, int, int, bool),
    const Param& param)
{
    // Still the configuration in use: both copies below are built from it before
    // setIndicatorsConfig replaces it.
    const IndicatorsConfig& config = chart.indicatorsConfig();
    Changes changes;
    // Sets this one field of the changes; the others keep their defaults. For setMacd it is
    // Changes::macd, filled with a copy of config.macd() that carries the new parameters.
    changes.*field = (config.*record)()->copyWith(param);
    chart.setIndicatorsConfig(config.copyWith(changes));
    // Fetched after the new configuration is set. The calculation is a member of one of the bases
    // of KlineData, such as MACDData, and is called for its effect on the series, so its result is
    // dropped.
    KlineData& data = chart.curKlineData();
    (void)(data.*calcu)(param, data.start(), data.end(), true);
}

} // namespace

MACDParam IndicatorSettings::macd() const
{
    return m_chart.indicatorsConfig().macd()->calcParam();
}

void IndicatorSettings::setMacd(const MACDParam& param)
{
    replaceRecord(m_chart, &Changes::macd, &IndicatorsConfig::macd, &MACDData::calcuMacdMinmax, param);
}

BOLLParam IndicatorSettings::boll() const
{
    return m_chart.indicatorsConfig().boll()->calcParam();
}

void IndicatorSettings::setBoll(const BOLLParam& param)
{
    replaceRecord(m_chart, &Changes::boll, &IndicatorsConfig::boll, &BOLLData::calcuBollMinmax, param);
}

KDJParam IndicatorSettings::kdj() const
{
    return m_chart.indicatorsConfig().kdj()->calcParam();
}

void IndicatorSettings::setKdj(const KDJParam& param)
{
    replaceRecord(m_chart, &Changes::kdj, &IndicatorsConfig::kdj, &KDJData::calcuKdjMinmax, param);
}

std::vector<RsiParam> IndicatorSettings::rsi() const
{
    return m_chart.indicatorsConfig().rsi()->calcParams();
}

void IndicatorSettings::setRsi(const std::vector<RsiParam>& params)
{
    // Here the parameter is the whole list: it replaces the old one rather than being merged into
    // it.
    replaceRecord(m_chart, &Changes::rsi, &IndicatorsConfig::rsi, &RSIData::calcuRsiMinmax, params);
}

std::vector<MaParam> IndicatorSettings::ma() const
{
    return m_chart.indicatorsConfig().ma()->calcParams();
}

std::vector<MaParam> IndicatorSettings::allMa() const
{
    // Reads the same record as ma(), but its full list instead of the one calcParams() gives.
    return m_chart.indicatorsConfig().ma()->allCalcParams();
}

void IndicatorSettings::setMa(const std::vector<MaParam>& params)
{
    replaceRecord(m_chart, &Changes::ma, &IndicatorsConfig::ma, &MAData::calcuMaMinmax, params);
}

std::vector<MaParam> IndicatorSettings::ema() const
{
    return m_chart.indicatorsConfig().ema()->calcParams();
}

std::vector<MaParam> IndicatorSettings::allEma() const
{
    return m_chart.indicatorsConfig().ema()->allCalcParams();
}

void IndicatorSettings::setEma(const std::vector<MaParam>& params)
{
    replaceRecord(m_chart, &Changes::ema, &IndicatorsConfig::ema, &EMAData::calcuEmaMinmax, params);
}

} // namespace lumo_kline
