/*
 * Shows the figures of a trading account, either as a grid of two rows by three or as one line of
 * label and value pairs. The constructor picks the default colours and the layout by kind, and the
 * build functions make the labels once and record them in one array whose index meaning depends on
 * the kind. Later updates only rewrite texts and colours by index, so the tables, the build
 * functions and setAccount must keep the same order. A copy of the last account lets a language
 * change write the amounts again.
 */
#include "veldrun_client/src/chart/account_figures.h"

#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/training/trade_info_model.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The name becomes the object name of the value label, not of the caption; the message is the
// caption's text.
struct AccountFigureItem {
    const char* name;
    Message label;
};

// In reading order: entry i goes to row i / 3, column i % 3, so entry 4 (cost price) sits in the
// middle of the second row. The texts in setAccount follow the same order.
constexpr std::array<AccountFigureItem, 6> kAccountFigureItems{{
    {"availableAssetsValue", &S::availableAssets},
    {"holdingValueValue", &S::holdingValue},
    {"profitLossValue", &S::profitLossAmount},
    {"totalAssetsValue", &S::totalAssets},
    {"costPriceValue", &S::costPrice},
    {"returnRateValue", &S::returnRate},
}};

// The outer columns hug the edges of the grid and the middle one is centred; a column past 1
// counts as the right one.
Qt::Alignment accountFigureAlignment(int column)
{
    switch (column) {
    case 0:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignRight | Qt::AlignVCenter;
    }
}

} // namespace

// Entry i fills slots 2i and 2i + 1 of values_, which setAccount addresses by fixed numbers.
constexpr std::array<AccountFigureItem, 3> kBattleRowItems{{
    {"availableValue", &S::available},
    {"holdingsValue", &S::holdings},
    {"profitValue", &S::profit},
}};

AccountFigures::AccountFigures(const PageContext& context, QWidget* parent, Kind kind, Lengths labelGap)
    : QWidget(parent),
      kind_(kind),
      gain_(training_colors::gain),
      loss_(training_colors::loss)
{
    setObjectName(QStringLiteral("accountFigures"));
    if (kind_ == Kind::battleRow) {
        gain_ = training_colors::tradeRed;
        loss_ = training_colors::tradeGreen;
        buildRow(context);
    } else {
        buildGrid(context, labelGap);
    }
}

void AccountFigures::buildRow(const PageContext& context)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < static_cast<int>(kBattleRowItems.size()); ++i) {
        // Stretches go between the pairs only, so the first pair starts at the left edge and the
        // last ends at the right.
        if (i > 0) {
            row->addStretch(1);
        }
        // "Label" then ": value", side by side.
        auto* label = new PageLabel(context, kBattleRowItems[i].label, 12, 400, this);
        auto* value = new PageLabel(context, nullptr, 12, 600, this);
        value->setObjectName(QString::fromLatin1(kBattleRowItems[i].name));
        for (PageLabel* part : {label, value}) {
            setTextColor(part, &LKTheme::grey);
            row->addWidget(part);
        }
        // For i = 2 these are slots 4 and 5, the profit's label and value, which setAccount
        // colours together.
        values_[static_cast<std::size_t>(2 * i)] = label;
        values_[static_cast<std::size_t>(2 * i + 1)] = value;
    }
}

void AccountFigures::buildGrid(const PageContext& context, Lengths labelGap)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < static_cast<int>(kAccountFigureItems.size()); ++i) {
        const int column = i % 3;
        auto* item = new QWidget(this);
        auto* layout = new QVBoxLayout(item);
        layout->setContentsMargins(0, 0, 0, 0);
        applyLengths(item, context, labelGap,
                     [layout](const PageMetrics& metrics) { layout->setSpacing(metrics.hi(4)); });
        auto* label = new PageLabel(context, kAccountFigureItems[i].label, 10, 400, item);
        setTextColor(label, &LKTheme::grey);
        label->setAlignment(accountFigureAlignment(column));
        auto* value = new PageLabel(context, nullptr, 13, 700, item);
        value->setObjectName(QString::fromLatin1(kAccountFigureItems[i].name));
        value->setFamily(QString::fromLatin1(AppTheme::kRobotoFamily));
        value->setAlignment(accountFigureAlignment(column));
        // A long amount has only a third of the width.
        value->setShrinkToFit(true);
        layout->addWidget(label);
        layout->addWidget(value);
        values_[static_cast<std::size_t>(i)] = value;
        grid->addWidget(item, i / 3, column);
        grid->setColumnStretch(column, 1);
    }
    followScale(this, context, [grid](const PageMetrics& metrics) {
        grid->setHorizontalSpacing(metrics.wi(8));
        grid->setVerticalSpacing(metrics.hi(10));
    });
}

// Only stores the colours: figures already shown keep theirs until the next setAccount.
void AccountFigures::setGainColors(const QColor& gain, const QColor& loss)
{
    gain_ = gain;
    loss_ = loss;
}

// Defined here because the unique_ptr needs the complete TradeInfoModel to delete it, and the
// header only declares that class.
AccountFigures::~AccountFigures() = default;

void AccountFigures::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Units of the amounts ("100K", "10万") follow the language.
    if (event->type() == QEvent::LanguageChange && account_) {
        // A copy, as setAccount replaces account_ and goes on reading its argument afterwards; a
        // reference to the old model would dangle.
        const TradeInfoModel account = *account_;
        setAccount(account);
    }
}

void AccountFigures::setAccount(const TradeInfoModel& account)
{
    account_ = std::make_unique<const TradeInfoModel>(account);
    // Measured against the principal: 105000 in total on 100000 gives 5000. Exactly 0 takes the
    // gain colour.
    const double gain = account.totalAssets() - account.principal();
    if (kind_ == Kind::battleRow) {
        const QString separator = QStringLiteral(": ");
        values_[1]->setPlainText(separator + CommonUtil::formatPrice(account.availableAssets()));
        values_[3]->setPlainText(separator + QString::number(account.holdingShares()));
        values_[5]->setPlainText(separator + CommonUtil::formatPrice(gain));
        // Gains in red here, as buying is.
        const QColor gainColor = gain >= 0 ? gain_ : loss_;
        values_[4]->setColor(gainColor);
        values_[5]->setColor(gainColor);
        return;
    }
    // A fraction turned into percent: 0.05 becomes 5.
    const double rate = account.returnRate() * 100;
    const QColor gainColor = gain >= 0 ? gain_ : loss_;
    const std::array<QString, 6> texts{
        CommonUtil::formatPrice(account.availableAssets()),
        CommonUtil::formatPrice(account.currentPrice() * static_cast<double>(account.holdingShares())),
        CommonUtil::formatPrice(gain),
        CommonUtil::formatPrice(account.totalAssets()),
        CommonUtil::formatPrice(account.costPrice()),
        CommonUtil::formatPercent(rate),
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        values_[i]->setPlainText(texts[i]);
    }
    // The return rate in slot 5 takes its colour from the sign of the amount, not from the rate's
    // own sign.
    values_[2]->setColor(gainColor);
    values_[5]->setColor(gainColor);
}

} // namespace veldrun
