/*
 * Shows one candle's quote as a band: closing price and change at the start, a grid of labelled
 * figures beside them. All data reaches the labels through refresh, whether the cause is a new
 * candle from the provider, a new fallback, minute figures, the theme or the language. Geometry is
 * kept apart from that: fitBand sets the margins and arrangeFigures picks one row or two, both
 * again on each resize or scale change. Fonts are set in applyFonts.
 */
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {

const QColor kQuoteGain(0xFF33BD65u);
const QColor kQuoteLoss(0xFFF54346u);

// A missing figure stays missing instead of turning into 0, so the formatters can tell the two
// apart.
std::optional<double> quoteDouble(const std::optional<lumo_kline::Decimal>& value)
{
    return value ? std::optional<double>(value->toDouble()) : std::nullopt;
}

QFont quoteNumberFont(const QFont& base, double designSize, int weight)
{
    QFont font = base;
    font.setFamily(QStringLiteral("Roboto"));
    // The scaled size is rounded and kept at 1 or more, as QFont accepts no pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(PageMetrics().sp(designSize)))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

void quoteTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// Labels, cells and layouts are all made before followScale, the candle watch and followTheme are
// set up, because their callbacks reach into them. The refresh at the end fills the texts for the
// first time.
MarketTooltipCustomView::MarketTooltipCustomView(int precision, lumo_kline::CandlePtr fallbackCandle, bool isMinute,
                                                 QWidget* parent)
    : QWidget(parent),
      precision_(precision),
      fallback_(std::move(fallbackCandle)),
      isMinute_(isMinute)
{
    setObjectName(QStringLiteral("marketTooltipCustomView"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    close_ = new QLabel(this);
    close_->setObjectName(QStringLiteral("quoteClose"));
    close_->setTextFormat(Qt::PlainText);
    change_ = new QLabel(this);
    change_->setObjectName(QStringLiteral("quoteChange"));
    change_->setTextFormat(Qt::PlainText);
    auto* price = new QVBoxLayout;
    price->setContentsMargins(0, 0, 0, 0);
    price->addWidget(close_);
    price->addWidget(change_);

    auto* figures = new QWidget(this);
    grid_ = new QGridLayout(figures);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(4);
    // The cells are only created here; arrangeFigures puts them into the grid, as their places
    // depend on the width.
    for (int i = 0; i < kFigureCount; ++i) {
        auto* cell = new QWidget(figures);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        auto* label = new QLabel(cell);
        label->setObjectName(QStringLiteral("quoteFigureLabel%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText);
        auto* value = new QLabel(cell);
        value->setObjectName(QStringLiteral("quoteFigureValue%1").arg(i + 1));
        value->setTextFormat(Qt::PlainText);
        quoteTextColor(label, lkThemeOf(label->palette()).grey());
        column->addWidget(label);
        column->addWidget(value);
        cells_[static_cast<std::size_t>(i)] = cell;
        labels_[static_cast<std::size_t>(i)] = label;
        values_[static_cast<std::size_t>(i)] = value;
    }

    auto* content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(price);
    // The figures take the spare width, while the price column keeps to what its texts need.
    row->addWidget(figures, 1);

    band_ = new QHBoxLayout(this);
    band_->addWidget(content);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The band's lengths in design units; its content stands 6 from the
    // lines, which are 0.5 high.
    followScale(this, [this, price, row](const PageMetrics& metrics) {
        price->setSpacing(metrics.hi(4));
        grid_->setVerticalSpacing(metrics.hi(5));
        row->setSpacing(metrics.wi(kPriceGap));
        fitBand();
        applyFonts();
        arrangeFigures();
    });
    // Makes sure the cells have a place in the grid; if they are already arranged for this width
    // the call returns at once.
    arrangeFigures();
    // Without a scope there is no watch, and shownCandle then gives the fallback candle.
    if (toolkit::Scope* scope = globalNavigatorKey().ref()) {
        candleWatch_ = scope->watch(marketCandleProvider, this, [this](const auto&) { refresh(); });
    }
    themeWatch_ = followTheme(this, [this] {
        refresh();
        update();
    });
    refresh();
}

void MarketTooltipCustomView::setFallbackCandle(lumo_kline::CandlePtr candle)
{
    // The new fallback shows only while the provider has no usable candle; otherwise refresh sets
    // the same quote again.
    fallback_ = std::move(candle);
    refresh();
}

void MarketTooltipCustomView::setMinuteFigures(const LearnMinuteModel& minute)
{
    // The figures are kept in either mode, but only minute mode reads them, so only then is a
    // refresh worth doing.
    minute_ = minute;
    if (isMinute_) {
        refresh();
    }
}

// The provider's candle wins if the stream has no error, holds a value and that value is not a
// null pointer. In all other cases the fallback is used, which may itself be null, so callers must
// check the result.
lumo_kline::CandlePtr MarketTooltipCustomView::shownCandle() const
{
    if (candleWatch_) {
        const auto& stream = candleWatch_.state();
        if (stream.error.isEmpty() && stream.value && *stream.value) {
            return *stream.value;
        }
    }
    return fallback_;
}

QColor MarketTooltipCustomView::directionColor(std::optional<double> prechange, const LKTheme& theme)
{
    // No known change counts as 0 and gets the neutral white or black, the same as an unchanged
    // price.
    const double change = prechange.value_or(0);
    if (change > 0) {
        return kQuoteGain;
    }
    if (change < 0) {
        return kQuoteLoss;
    }
    return theme.isDark() ? QColor(Qt::white) : QColor(Qt::black);
}

// Derives the fonts from the widget's own font and the page scale, so it has to run again when
// either changes. The price and the figures use the number font, the change line and the labels
// the widget's family.
void MarketTooltipCustomView::applyFonts()
{
    close_->setFont(quoteNumberFont(font(), 28, 900));
    QFont changeFont = font();
    changeFont.setPixelSize(std::max(1, static_cast<int>(std::lround(PageMetrics().sp(12)))));
    changeFont.setWeight(QFont::Bold);
    change_->setFont(changeFont);
    QFont labelFont = font();
    labelFont.setPixelSize(std::max(1, static_cast<int>(std::lround(PageMetrics().sp(10)))));
    for (int i = 0; i < kFigureCount; ++i) {
        labels_[static_cast<std::size_t>(i)]->setFont(labelFont);
        values_[static_cast<std::size_t>(i)]->setFont(quoteNumberFont(font(), 12, 600));
    }
}

// Reads the candle once and sets all texts and text colours from it. With no candle each figure is
// passed on as missing, or left empty for the time, so old numbers never stay on the band.
void MarketTooltipCustomView::refresh()
{
    toolkit::guard(
        [&] {
            const LKTheme& theme = currentLKTheme();
            const S& s = S::current();
            const lumo_kline::CandlePtr candle = shownCandle();
            const QColor direction = directionColor(candle ? quoteDouble(candle->prechange) : std::nullopt, theme);
            quoteTextColor(close_, direction);
            quoteTextColor(change_, direction);
            close_->setText(
                CommonUtil::formatPrice(candle ? std::optional<double>(candle->c.toDouble()) : std::nullopt));
            const std::optional<double> prechange = candle ? quoteDouble(candle->prechange) : std::nullopt;
            const std::optional<double> percent = candle ? quoteDouble(candle->perPrechange) : std::nullopt;
            change_->setText(CommonUtil::formatChangePrice(prechange) + QStringLiteral("  ") +
                             CommonUtil::formatPercent(percent));

            const auto number = [this](std::optional<double> value) {
                return CommonUtil::internalFormat(value, precision_);
            };
            // Takes a pointer to a candle member, so that open, high, low and volume share one
            // null check.
            const auto field = [&](const lumo_kline::Decimal lumo_kline::CandleModel::*member) {
                return candle ? std::optional<double>((candle.get()->*member).toDouble()) : std::nullopt;
            };
            // Name and text of a figure share an index, which is also the index of its cell. Both
            // modes must fill places 0 to 5; a place left out would show up empty.
            std::array<QString, kFigureCount> names;
            std::array<QString, kFigureCount> texts;
            names[0] = s.tooltipOpen();
            names[1] = s.tooltipHigh();
            names[2] = s.tooltipLow();
            names[3] = s.tooltipAmount();
            texts[3] = CommonUtil::formatNum(field(&lumo_kline::CandleModel::v));
            if (isMinute_) {
                const LearnMinuteModel& minute = minute_;
                // In minute mode open, high and low come from the minute figures, while volume,
                // average price and time still come from the candle.
                texts[0] = number(minute.firstOpen());
                texts[1] = number(minute.high());
                texts[2] = number(minute.low());
                names[4] = s.tooltipAvgPrice();
                texts[4] = number(candle ? quoteDouble(candle->avePrice) : std::nullopt);
                names[5] = s.tooltipTime();
                texts[5] = candle
                    ? QString::fromStdString(DateUtil::formatDateToHM(DateUtil::timestampMsToDate(candle->ts)))
                    : QString();
            } else {
                texts[0] = number(field(&lumo_kline::CandleModel::o));
                texts[1] = number(field(&lumo_kline::CandleModel::h));
                texts[2] = number(field(&lumo_kline::CandleModel::l));
                names[4] = s.tooltipVolRatio();
                texts[4] = number(candle ? quoteDouble(candle->volumeRate) : std::nullopt);
                const std::optional<double> turnover = candle ? quoteDouble(candle->turnover) : std::nullopt;
                // A missing, zero or negative turnover gives its place to the amplitude. The same
                // flag picks the name and the number, so the two cannot disagree.
                const bool hasTurnover = turnover.value_or(0) > 0;
                names[5] = hasTurnover ? s.tooltipTurnRatio() : s.tooltipRange();
                texts[5] = CommonUtil::formatPercent(
                    hasTurnover ? turnover : (candle ? quoteDouble(candle->amplitude) : std::nullopt), precision_);
            }
            const QColor t1 = theme.t1();
            for (int i = 0; i < kFigureCount; ++i) {
                const auto at = static_cast<std::size_t>(i);
                labels_[at]->setText(names[at]);
                values_[at]->setText(texts[at]);
                quoteTextColor(values_[at], t1);
            }
        },
        toolkit::Dropped{"showing a quote"});
}

// The width left between the side margins, capped at the content's maximum; arrangeFigures decides
// by it.
double MarketTooltipCustomView::rowWidth() const
{
    const PageMetrics metrics;
    return std::min<double>(width() - 2 * metrics.wi(kSideMargin), kMaxContentWidth);
}

void MarketTooltipCustomView::arrangeFigures()
{
    const bool wide = wideLayoutFor(rowWidth());
    // Stops the grid from being rebuilt on every resize. arranged_ is needed for the first call,
    // when wide_ does not yet describe a real arrangement.
    if (arranged_ && wide == wide_) {
        return;
    }
    arranged_ = true;
    wide_ = wide;
    // Each cell is taken out before it is added again, or the grid would hold it at its old place
    // as well.
    for (QWidget* cell : cells_) {
        grid_->removeWidget(cell);
    }
    for (int i = 0; i < kFigureCount; ++i) {
        // In one row the index is the column. In two rows each has three cells, so index 4 goes to
        // row 1, column 1.
        const int row = wide ? 0 : i / 3;
        const int column = wide ? i : i % 3;
        grid_->addWidget(cells_[static_cast<std::size_t>(i)], row, column);
    }
    // A grid column keeps its stretch even when empty. Going from one row to two, the columns from
    // 3 on must go back to 0, or they would still take a share of the width.
    for (int column = 0; column < kFigureCount; ++column) {
        grid_->setColumnStretch(column, wide || column < 3 ? 1 : 0);
    }
}

// The content 16 from the sides, centred once wider than its maximum.
void MarketTooltipCustomView::fitBand()
{
    const PageMetrics metrics;
    // Half of the width beyond the maximum goes to each side: if the space between the margins is
    // 100 over the maximum, each side gets 50 more. Below the maximum the extra is 0.
    const int side = metrics.wi(kSideMargin) +
        std::max(0, (width() - 2 * metrics.wi(kSideMargin) - kMaxContentWidth) / 2);
    const int lines = metrics.hi(6 + 0.5);
    band_->setContentsMargins(side, lines, side, lines);
}

void MarketTooltipCustomView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Margins and arrangement both depend on the width, so a resize has to work out both again.
    fitBand();
    arrangeFigures();
}

void MarketTooltipCustomView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    } else if (event->type() == QEvent::FontChange) {
        // The label fonts are built from the widget's font, so they are set again once it changes.
        applyFonts();
    }
}

void MarketTooltipCustomView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const LKTheme& theme = currentLKTheme();
    painter.fillRect(rect(), theme.isDark() ? QColor(0xFF111111u) : QColor(Qt::white));
    const double border = PageMetrics().h(0.5);
    QPen line(theme.dividerLine());
    line.setWidthF(border);
    painter.setPen(line);
    // The pen is centred on its line, so moving it in by half the border keeps the whole stroke
    // inside: with 0.5 the top line runs along 0.25 and covers 0 to 0.5.
    painter.drawLine(QPointF(0, border / 2), QPointF(width(), border / 2));
    painter.drawLine(QPointF(0, height() - border / 2), QPointF(width(), height() - border / 2));
}

} // namespace veldrun
