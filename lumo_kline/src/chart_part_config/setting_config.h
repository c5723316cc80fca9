#pragma once

#include "lumo_kline/src/chart_part_config/copy_with.h"
#include "lumo_kline/src/chart_part_config/loading_config.h"
#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/model/edge_insets.h"
#include "lumo_kline/src/render/paint.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace lumo_kline {

// The chart's geometry and base colours. Only mainRect and candleWidth
// change after construction (layout and zoom).
class SettingConfig {
public:
    struct Fields {
        // One physical pixel in logical units; lower bound of spacing and width.
        double pixel = 1;
        QColor textColor{};
        QColor longColor{};
        QColor shortColor{};
        // Opacity of the tint colours.
        double opacity = 0.5;
        LoadingConfig loading{};
        QRectF mainRect{};
        // Smallest size setMainRect accepts; unset: 20 / pixel on both sides.
        std::optional<QSizeF> mainMinSize{};
        EdgeInsets mainPadding{};
        bool mainDrawBelowTipsArea = true;
        double minPaintBlankRate = 0.5;
        bool alwaysCalculateScreenOfCandlesIfEnough = false;
        double candleMaxWidth = 0;
        double candleWidth = 0;
        // Fixed gap between candles; unset: candleWidth / candleSpacingParts.
        std::optional<double> candleFixedSpacing{};
        int candleSpacingParts = 7;
        double candleLineWidth = 0;
        double firstCandleInitOffset = 0;
        bool showYAxisTick = true;
        TextAreaConfig ticksText{};
        int subChartMaxCount = 4;
        bool autoScrollToLatest = true;

        bool operator==(const Fields&) const = default;
    };

    struct Changes {
        std::optional<double> candleWidth{};
        Unsettable<double> candleFixedSpacing{};
        std::optional<double> firstCandleInitOffset{};
        std::optional<bool> showYAxisTick{};
        std::optional<bool> autoScrollToLatest{};
    };

    // An unset mainMinSize becomes 20 / pixel square.
    explicit SettingConfig(Fields fields);

    static SettingConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    double pixel() const { return m_fields.pixel; }
    const QColor& textColor() const { return m_fields.textColor; }
    const QColor& longColor() const { return m_fields.longColor; }
    const QColor& shortColor() const { return m_fields.shortColor; }
    double opacity() const { return m_fields.opacity; }
    const LoadingConfig& loading() const { return m_fields.loading; }
    const QRectF& mainRect() const { return m_fields.mainRect; }
    QSizeF mainMinSize() const { return *m_fields.mainMinSize; }
    const EdgeInsets& mainPadding() const { return m_fields.mainPadding; }
    bool mainDrawBelowTipsArea() const { return m_fields.mainDrawBelowTipsArea; }
    double minPaintBlankRate() const { return m_fields.minPaintBlankRate; }
    bool alwaysCalculateScreenOfCandlesIfEnough() const { return m_fields.alwaysCalculateScreenOfCandlesIfEnough; }
    double candleMaxWidth() const { return m_fields.candleMaxWidth; }
    double candleWidth() const { return m_fields.candleWidth; }
    const std::optional<double>& candleFixedSpacing() const { return m_fields.candleFixedSpacing; }
    int candleSpacingParts() const { return m_fields.candleSpacingParts; }
    double candleLineWidth() const { return m_fields.candleLineWidth; }
    double firstCandleInitOffset() const { return m_fields.firstCandleInitOffset; }
    bool showYAxisTick() const { return m_fields.showYAxisTick; }
    const TextAreaConfig& ticksText() const { return m_fields.ticksText; }
    int subChartMaxCount() const { return m_fields.subChartMaxCount; }
    bool autoScrollToLatest() const { return m_fields.autoScrollToLatest; }

    // The gap between candles: the fixed gap, else candleWidth divided by
    // candleSpacingParts; at least pixel, except that a fixed gap of 0 stays 0.
    double candleSpacing() const;

    // Sets mainRect to (0, 0, width, height) when the size is at least
    // mainMinSize on both sides; otherwise leaves it.
    void setMainRect(const QSizeF& size);
    // Takes mainRect and candleWidth from `other` (a theme change).
    void update(const SettingConfig& other);
    void setCandleWidth(double width) { m_fields.candleWidth = width; }

    // Copies mainRect, mainMinSize and everything not named.
    SettingConfig copyWith(const Changes& changes) const;

    // longColor and shortColor with their alpha replaced by opacity.
    QColor longTintColor() const;
    QColor shortTintColor() const;

    // Stroke paints of the candle and volume painters, new on each call.
    Paint defLongBarPaint() const;
    Paint defShortBarPaint() const;
    Paint defLongTintBarPaint() const;
    Paint defShortTintBarPaint() const;
    Paint defLongLinePaint() const;
    Paint defShortLinePaint() const;
    // textColor at alpha 0.6.
    Paint defBaseLinePaint() const;
    Paint defCloseLinePaint() const;
    // Deep orange 0xFFFF5722.
    Paint defAvgLinePaint() const;

    bool operator==(const SettingConfig&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
