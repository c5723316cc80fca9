/*
 * Supplies a chart with settings and data without reading or writing anything outside the process.
 * The host builds a config from its own theme, or from one passed in, and drops whatever it is
 * asked to save. The generator is separate from the host: a seeded walk in whole cents, turned
 * into decimals and then reversed, so the same arguments give the same candles on one standard
 * library.
 */
#pragma once

// An in-memory chart host with a light or dark theme, and generated
// candles: what the example program and the benchmarks run the chart on.

#include "lumo_kline/src/chart_config/base_lumo_kline_theme.h"
#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/chart_config/lumo_kline_theme_configuration_mixin.h"
#include "lumo_kline/src/kline_controller/i_configuration.h"
#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/model/decimal.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lumo_kline::example {

class ExampleKlineTheme : public BaseLumoKlineTheme {
public:
    // The key carries the theme name, so the dark and light variants never share one.
    explicit ExampleKlineTheme(bool dark = false)
        : m_key(QStringLiteral("lumo_kline_config_key-") + (dark ? "dark" : "light"))
    {
        assignStandardColors(dark);
    }

    QString key() const override { return m_key; }
    double scale() const override { return 1; }
    double pixel() const override { return 0.5; }
    double setSp(double fontSize) const override { return fontSize; }

private:
    QString m_key;
};

// Keeps nothing between runs: every start uses the theme's defaults.
class ExampleKlineHost : public IConfiguration, public LumoKlineThemeConfigurationMixin {
public:
    explicit ExampleKlineHost(bool dark = false, QSizeF mainSize = QSizeF(800, 420))
        : m_theme(dark)
        , m_mainSize(mainSize)
    {
    }

    std::unique_ptr<LumoKlineConfig> getLumoKlineConfig(const ILumoKlineTheme* theme = nullptr) override
    {
        // A null theme means the host's own; a given one is only read during this call.
        return std::make_unique<LumoKlineConfig>(genLumoKlineConfig(theme ? *theme : m_theme));
    }
    void saveLumoKlineConfig(LumoKlineConfig&) override {}
    std::vector<std::shared_ptr<SinglePaintObjectIndicator>> customMainIndicators() override { return {}; }
    QSizeF initialMainSize() const override { return m_mainSize; }

private:
    ExampleKlineTheme m_theme;
    QSizeF m_mainSize;
};

// `count` one-minute candles of a random walk, newest first, the newest at
// `newestTs`.
inline CandleList generateCandles(int count, std::int64_t newestTs, unsigned seed = 42)
{
    constexpr std::int64_t minuteMs = 60'000;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> step(-150, 150);
    std::uniform_int_distribution<int> spread(0, 80);
    std::uniform_int_distribution<int> volume(100, 1000000);
    // Cents stay integers until printed, so no binary rounding reaches the prices. The zero
    // padding matters: 10005 becomes "100.05", not "100.5".
    const auto text = [](long cents) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld.%02ld", cents / 100, cents % 100);
        return std::string(buf);
    };
    std::vector<CandleFields> oldestFirst;
    // `count` must not be negative, as the cast would turn it into a huge size; zero gives an
    // empty list.
    oldestFirst.reserve(static_cast<std::size_t>(count));
    long cents = 10000;
    // Each turn draws step, high spread, low spread and volume in that order from one generator.
    // Reordering the draws changes the candles for a given seed.
    for (int i = 0; i < count; ++i) {
        const long open = cents;
        // The walk stops at 100 cents, so prices stay positive and the remainder in `text` is
        // never negative.
        cents = std::max(100L, cents + step(rng));
        CandleFields f;
        // With count 3, i = 0 lands two minutes before newestTs and i = 2 exactly on it.
        f.ts = newestTs - static_cast<std::int64_t>(count - 1 - i) * minuteMs;
        f.o = Decimal::parse(text(open));
        f.h = Decimal::parse(text(std::max(open, cents) + spread(rng)));
        // The low has its own floor of one cent: a close of 100 less a spread of 80 still gives
        // 0.20.
        f.l = Decimal::parse(text(std::max(1L, std::min(open, cents) - spread(rng))));
        f.c = Decimal::parse(text(cents));
        f.v = Decimal::parse(std::to_string(volume(rng)));
        oldestFirst.push_back(std::move(f));
    }
    CandleList out;
    out.reserve(oldestFirst.size());
    // The walk has to run forward in time, since each open is the previous close, so the order is
    // turned round only here.
    for (auto it = oldestFirst.rbegin(); it != oldestFirst.rend(); ++it) {
        out.push_back(CandleModel::create(*it));
    }
    return out;
}

} // namespace lumo_kline::example
