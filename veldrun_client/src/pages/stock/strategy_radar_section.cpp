/*
 * Shows the strategy signals of one stock as a wrapping flow of cards, or a spinner, a message or
 * a failure with Retry in their place. The owner drives it through `render`, which picks the
 * visible widgets from the state and refills the pooled cards when the list differs from the one
 * last shown. Clicks on a card and on Retry leave as signals; nothing is loaded here. Changes of
 * scale and size lead to `fitCards`, changes of language to `retranslate`.
 */
#include "veldrun_client/src/pages/stock/strategy_radar_section.h"

#include "toolkit/src/flow_layout.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/strategy/stock_signal_model.h"
#include "veldrun_client/src/pages/stock/section_card.h"
#include "veldrun_client/src/provider/stock_signal_notifier.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/show_pooled.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veldrun {

namespace {

constexpr double kSignalCardWidth = 400.0;

} // namespace

// --- Strategy radar --------------------------------------------------------------

SignalCard::SignalCard(const PageContext& context, QWidget* parent) : SectionCard(context, parent)
{
    setObjectName(QStringLiteral("signalCard"));
    setClickable(true);
    name_ = new PageLabel(context, nullptr, 14, QFont::Bold, this);
    name_->setObjectName(QStringLiteral("signalStrategyName"));
    // A long name wraps whole; the card grows.
    name_->setWordWrap(true);
    date_ = new PageLabel(context, nullptr, 12, QFont::Normal, this);
    date_->setObjectName(QStringLiteral("signalTradeDate"));
    setTextColor(date_, &LKTheme::dimText);
    auto* row = new QHBoxLayout(this);
    row->addWidget(name_, 1);
    row->addWidget(date_, 0, Qt::AlignTop);
    setPadding(14, 14, 14, 14);
    followScale(this, context, [row](const PageMetrics& metrics) { row->setSpacing(metrics.wi(10)); });
}

SignalCard::~SignalCard() = default;

void SignalCard::setSignal(const StockSignalModel& signal)
{
    // The card keeps its own copy, so the signal it hands out outlives the list passed to
    // `render`. The next `setSignal` frees that copy, so a pointer from `signal()` must not be
    // kept across it.
    signal_ = std::make_unique<const StockSignalModel>(signal);
    name_->setPlainText(QString::fromStdString(signal_->strategyName()));
    date_->setPlainText(QString::fromStdString(signal_->tradeDate()));
}

StrategyRadarSection::StrategyRadarSection(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context)
{
    setObjectName(QStringLiteral("radarSection"));
    spinner_ = LoadingWidget::designSized(30, this);
    spinner_->setObjectName(QStringLiteral("radarSpinner"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("radarMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    setTextColor(message_, &LKTheme::dimText);
    retry_ = new AppButton(AppButton::Kind::filled, &S::retry, this, AppButton::barStyle());
    retry_->setObjectName(QStringLiteral("radarRetry"));
    retry_->setGlyph(material_icons::refresh);
    connect(retry_, &QAbstractButton::clicked, this, &StrategyRadarSection::retryRequested);
    count_ = new PageLabel(context_, nullptr, 15, QFont::Bold, this);
    count_->setObjectName(QStringLiteral("radarCount"));
    flowBox_ = new QWidget(this);
    flowBox_->setObjectName(QStringLiteral("radarCards"));
    flow_ = new toolkit::FlowLayout(flowBox_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(spinner_, 0, Qt::AlignHCenter);
    layout->addWidget(message_);
    layout->addWidget(retry_, 0, Qt::AlignHCenter);
    layout->addWidget(count_);
    layout->addWidget(flowBox_);
    // Registered after the widgets and the flow exist, because the callback writes to them. It
    // ends in `fitCards` since the cards' width cap is worked out from the context too.
    followScale(this, context_, [this, layout](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.margins(16, 12, 16, 16));
        layout->setSpacing(metrics.hi(12));
        message_->setFont(sizedFont(message_->font(), metrics, 14, QFont::Normal));
        message_->setMinimumHeight(metrics.hi(80));
        flow_->setSpacings(metrics.wi(12), metrics.hi(12));
        fitCards();
    });
    // `shown_` is still null here, so this call passes the early return in `render` and stores an
    // empty list even though there is nothing to show.
    render(StockSignalState{}, std::nullopt);
}

StrategyRadarSection::~StrategyRadarSection() = default;

void StrategyRadarSection::render(const StockSignalState& state, const std::optional<QString>& failure)
{
    // No data and an empty reply both become an empty list, and both end in the same message.
    const std::vector<StockSignalModel> found =
        state.signalsData.has_value() ? state.signalsData->signals_() : std::vector<StockSignalModel>{};
    const bool loading = state.isLoading;
    // Loading wins over a failure, and a failure wins over signals. With 3 signals held and a
    // reload running only the spinner shows; if that reload fails, the message and Retry show and
    // the 3 cards stay hidden.
    const bool failed = !loading && failure.has_value();
    const bool listed = !loading && !failed && !found.empty();
    spinner_->setVisible(loading);
    message_->setVisible(!loading && !listed);
    failure_ = failed ? failure : std::nullopt;
    retry_->setVisible(failed);
    count_->setVisible(listed);
    flowBox_->setVisible(listed);
    // Equal signals keep their cards, and the visibility set above is enough. The texts are still
    // written again, because `failure_` may have changed while the list did not.
    if (shown_ && *shown_ == found) {
        retranslate();
        return;
    }
    shown_ = std::make_unique<const std::vector<StockSignalModel>>(found);
    retranslate();
    const auto make = [this] {
        auto* card = new SignalCard(context_, flowBox_);
        // A pooled card shows different signals over its life, so the handler asks the card at the
        // click instead of capturing the signal it was made for.
        connect(card, &RoundedPanel::clicked, this, [this, card] {
            if (const StockSignalModel* signal = card->signal()) {
                emit opened(*signal);
            }
        });
        flow_->addWidget(card);
        return card;
    };
    // Cards are reused across renders: going from 5 signals to 3 refills the first three and
    // leaves two hidden at the end of `cards_`.
    showPooled(cards_, found.size(), make, [&](SignalCard* card, std::size_t i) { card->setSignal(found[i]); });
    // Cards just made have no width cap from this section yet.
    fitCards();
}

void StrategyRadarSection::retranslate()
{
    const S& s = S::current();
    // The failure text replaces the "nothing found" text. It is shown as it was given, so a
    // language change translates only the latter.
    message_->setText(failure_.value_or(s.noSignalsFound()));
    count_->setPlainText(QStringLiteral("%1 %2").arg(shown_ ? shown_->size() : 0).arg(s.signalsFound()));
}

void StrategyRadarSection::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

std::vector<SignalCard*> StrategyRadarSection::cards() const
{
    std::vector<SignalCard*> shown;
    for (SignalCard* card : cards_) {
        // `isHidden` tells whether the card itself was hidden, so the result stays right while the
        // whole section is off screen, where `isVisible` would be false for every card.
        if (!card->isHidden()) {
            shown.push_back(card);
        }
    }
    return shown;
}

void StrategyRadarSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitCards();
}

void StrategyRadarSection::fitCards()
{
    // Only the cap follows the window; the flow fits the cards to the width it has.
    const int widest = SectionCard::widestIn(this, context_, kSignalCardWidth);
    // Hidden cards get the cap as well, so one that is shown again later already has the current
    // width.
    for (SignalCard* card : cards_) {
        card->setWidest(widest);
    }
}

} // namespace veldrun
