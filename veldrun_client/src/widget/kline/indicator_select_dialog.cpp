/*
 * Builds a scrolling column with two lists of indicator rows and keeps both in step with the
 * chart. refreshRows reads the supported and the shown keys from the watched notifier, and fill
 * turns them into rows and switch positions. A click on a switch runs the other way, through
 * toggle to the notifier, and ends in refreshRows again. The steps that act on the chart first ask
 * listeners_ whether it is still alive; once it is gone, the rows stay as they last were.
 */
#include "veldrun_client/src/widget/kline/indicator_select_dialog.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/config/chart_choice.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/kline/indicator_help_dialog.h"
#include "veldrun_client/src/widget/kline/indicator_row_frame.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/scroll_column.h"
#include "veldrun_client/src/widget/toggle_switch.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <any>
#include <functional>

namespace veldrun {

namespace {

constexpr double kDialogSide = 16;

// The case is left as the key has it: rows upper-case the text for display, and fill lower-cases
// it for the lookup of parameter pages.
QString keyTextOf(const lumo_kline::IndicatorKey& key)
{
    return QString::fromStdString(key.toString());
}

} // namespace

// One indicator: its upper-case key, help, settings (six keys only) and
// switch, with a thin line under it.
class IndicatorSelectRow : public IndicatorRowFrame {
public:
    // key_ is declared before keyText_, so it is already set when keyTextOf reads it. The
    // parameter itself has been moved from by then and must not be used.
    IndicatorSelectRow(const PageContext& context, lumo_kline::IndicatorKey key, bool hasSetting, QWidget* parent)
        : IndicatorRowFrame(parent), key_(std::move(key)), keyText_(keyTextOf(key_))
    {
        setObjectName(QStringLiteral("indicatorRow_") + keyText_);
        label_ = new PageLabel(context, nullptr, 14, 700, this);
        label_->setObjectName(QStringLiteral("indicatorLabel_") + keyText_);
        // The key text is set directly instead of through a message, so it is the same in each
        // language.
        label_->setPlainText(keyText_.toUpper());
        help_ = new AppButton(AppButton::Kind::icon, nullptr, this);
        help_->setGlyph(material_icons::helpOutline);
        help_->setObjectName(QStringLiteral("indicatorHelp_") + keyText_);
        // For an indicator without a parameter page setting_ stays null, so the code that uses it,
        // here and in fill, has to check.
        if (hasSetting) {
            setting_ = new AppButton(AppButton::Kind::icon, &S::indicatorSetting, this);
            setting_->setGlyph(material_icons::settingsOutlined);
            setting_->setObjectName(QStringLiteral("indicatorSetting_") + keyText_);
        }
        switch_ = new ToggleSwitch(context, this);
        switch_->setObjectName(QStringLiteral("indicatorSwitch_") + keyText_);
        // The help and settings buttons are 40 design units wide (width factor).
        followScale(this, context, [this](const PageMetrics& metrics) {
            for (AppButton* button : {help_, setting_}) {
                if (button != nullptr) {
                    button->setFixedWidth(metrics.wi(40));
                }
            }
        });
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(0);
        // The label alone stretches, which pushes the buttons and the switch to the far end of the
        // row.
        row->addWidget(label_, 1);
        row->addWidget(help_);
        if (setting_ != nullptr) {
            row->addWidget(setting_);
        }
        row->addSpacing(8);
        row->addWidget(switch_);
    }

    [[nodiscard]] const lumo_kline::IndicatorKey& key() const { return key_; }
    [[nodiscard]] const QString& keyText() const { return keyText_; }
    [[nodiscard]] AppButton* help() const { return help_; }
    [[nodiscard]] AppButton* setting() const { return setting_; }
    [[nodiscard]] ToggleSwitch* toggle() const { return switch_; }

private:
    lumo_kline::IndicatorKey key_;
    QString keyText_;
    PageLabel* label_ = nullptr;
    AppButton* help_ = nullptr;
    AppButton* setting_ = nullptr;
    ToggleSwitch* switch_ = nullptr;
};

const QStringList IndicatorSelectDialog::settingIndicatorKeys{QStringLiteral("ma"),   QStringLiteral("ema"),
                                                              QStringLiteral("boll"), QStringLiteral("macd"),
                                                              QStringLiteral("kdj"),  QStringLiteral("rsi")};

IndicatorSelectDialog::IndicatorSelectDialog(const PageContext& context, const lumo_kline::KlineChart& chart,
                                             DialogManager::Handle dialog, QWidget* parent)
    : QWidget(parent),
      context_(context),
      chart_(chart),
      listeners_(chart)
{
    setObjectName(QStringLiteral("IndicatorSelectDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // The column comes first because the headings, the Close button and later the rows are created
    // as its children.
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("indicatorDialogColumn"));
    auto* title = new PageLabel(context_, &S::indicators, 20, 700, column_);
    title->setObjectName(QStringLiteral("indicatorDialogTitle"));
    auto* close = new AppButton(AppButton::Kind::icon, nullptr, column_);
    close->setGlyph(material_icons::close);
    close->setObjectName(QStringLiteral("indicatorDialogClose"));
    // The connection keeps its own handle; the parameter is empty-handed after this move and is
    // not used again below.
    connect(close, &QAbstractButton::clicked, this, [dialog = std::move(dialog)] { dialog.close(); });
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);

    auto* mainHeading = new PageLabel(context_, &S::mainChartIndicators, 16, 500, column_);
    mainHeading->setObjectName(QStringLiteral("mainIndicatorsHeading"));
    auto* subHeading = new PageLabel(context_, &S::subChartIndicators, 16, 500, column_);
    subHeading->setObjectName(QStringLiteral("subIndicatorsHeading"));
    main_.layout = new QVBoxLayout;
    sub_.layout = new QVBoxLayout;
    // Both row layouts start empty and are filled by fill alone, so their place in the column is
    // fixed before the indicators are known.
    for (QVBoxLayout* rows : {main_.layout, sub_.layout}) {
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
    }

    // The gaps of the column are design heights.
    auto* layout = new QVBoxLayout(column_);
    followScale(this, context_, [layout](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.ri(kDialogSide), metrics.hi(10), metrics.ri(kDialogSide), metrics.hi(20));
    });
    layout->setSpacing(0);
    // Gives back a function instead of a length, so a gap can be worked out again for new metrics:
    // gap(20) answers metrics.hi(20) for whatever metrics it is handed.
    const auto gap = [](double length) { return [length](const PageMetrics& metrics) { return metrics.hi(length); }; };
    layout->addLayout(titleRow);
    addScaledSpacing(layout, this, gap(20));
    layout->addWidget(mainHeading);
    addScaledSpacing(layout, this, gap(10));
    layout->addLayout(main_.layout);
    addScaledSpacing(layout, this, gap(20));
    layout->addWidget(subHeading);
    addScaledSpacing(layout, this, gap(10));
    layout->addLayout(sub_.layout);
    // Takes up spare height, so the rows stay packed at the top when the view is higher than the
    // content.
    layout->addStretch(1);

    scroll_ = scrollColumn(column_, {.name = QStringLiteral("indicatorDialogScroll"), .clearContent = true}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    // Without a live chart no watch is made: state_ stays empty, refreshRows returns at once, and
    // the headings stand without rows. The number the watch delivers is ignored, as it serves only
    // as a sign of change.
    if (listeners_.chartAlive()) {
        state_ = context_.scope().watch(klineStateProvider(KlineControllerKey(chart_)), this,
                                        [this](const std::uint64_t&) { refreshRows(); });
    }
    refreshRows();
}

IndicatorSelectDialog::~IndicatorSelectDialog() = default;

QStringList IndicatorSelectDialog::mainRowKeys() const
{
    QStringList keys;
    for (const IndicatorSelectRow* row : main_.rows) {
        keys << row->keyText();
    }
    return keys;
}

QStringList IndicatorSelectDialog::subRowKeys() const
{
    QStringList keys;
    for (const IndicatorSelectRow* row : sub_.rows) {
        keys << row->keyText();
    }
    return keys;
}

// The content's own height, cut at 70 % of the window when the overlay has one. In a window 800
// high, content of 700 gives 560 and scrolls, while content of 400 stays 400.
QSize IndicatorSelectDialog::sizeHint() const
{
    const QSize content = column_->sizeHint();
    int height = content.height();
    if (context_.attached() && context_.overlay().window() != nullptr) {
        height = std::min(height, qRound(context_.overlay().window()->height() * 0.7));
    }
    return {content.width(), height};
}

// Runs at construction, on each notice from the watched notifier and after each click on a switch.
// It is cheap to repeat, since fill keeps rows whose keys have not changed.
void IndicatorSelectDialog::refreshRows()
{
    if (!state_ || !listeners_.chartAlive()) {
        return;
    }
    const KlineStateNotifier& state = *state_.notifier();
    fill(main_, state.supportMainIndicatorKeys(), state.mainIndicatorKeys(), true);
    fill(sub_, state.supportSubIndicatorKeys(), state.subIndicatorKeys(), false);
}

// Brings one list in line with `keys`, then sets the switches from `shown`. `main` does not affect
// the look; it is passed on to toggle so that a click reaches the right group of the chart.
void IndicatorSelectDialog::fill(RowList& list, const std::vector<lumo_kline::IndicatorKey>& keys,
                                 const lumo_kline::LinkedHashSet<lumo_kline::IndicatorKey>& shown, bool main)
{
    // Compares length and order as well as the keys, so a reordered or shortened list counts as
    // different. Two empty lists are the same.
    const bool same = std::equal(keys.begin(), keys.end(), list.rows.begin(), list.rows.end(),
                                 [](const lumo_kline::IndicatorKey& key, const IndicatorSelectRow* row) {
                                     return key == row->key();
                                 });
    if (!same) {
        // The chart offers other indicators: the rows are made anew.
        for (IndicatorSelectRow* row : list.rows) {
            // Deleting a row also takes it out of its layout and ends its connections, so the new
            // rows are appended to an empty layout.
            delete row;
        }
        list.rows.clear();
        for (const lumo_kline::IndicatorKey& key : keys) {
            const QString keyText = keyTextOf(key);
            // The lookup ignores case: a key reading "MACD" becomes "macd", is found and gets a
            // settings button.
            auto* row = new IndicatorSelectRow(context_, key, settingIndicatorKeys.contains(keyText.toLower()), column_);
            list.layout->addWidget(row);
            list.rows.push_back(row);
            // The lambdas hold copies of the key or its text, so they do not depend on the `keys`
            // vector after this call.
            connect(row->toggle(), &QAbstractButton::clicked, this, [this, key, main] { toggle(key, main); });
            connect(row->help(), &QAbstractButton::clicked, this,
                    [this, keyText] { IndicatorHelpDialog::show(context_, keyText); });
            if (row->setting() != nullptr) {
                connect(row->setting(), &QAbstractButton::clicked, this, [this, keyText] { showSetting(keyText); });
            }
        }
        // Only a new set of rows changes the height wanted, so the outer layout is asked to
        // measure again just in this case.
        updateGeometry();
    }
    for (IndicatorSelectRow* row : list.rows) {
        // Done for kept rows too, since the shown set can change while the offer stays the same.
        // setChecked does not emit clicked, so this cannot set off toggle again.
        row->toggle()->setChecked(shown.contains(row->key()));
    }
}

// The button has already flipped itself when this runs, so its position says nothing about the
// chart. If the chart leaves an indicator off after the tap, the closing refreshRows turns the
// switch back off.
void IndicatorSelectDialog::toggle(const lumo_kline::IndicatorKey& key, bool main)
{
    toolkit::guard(
        [&] {
            if (state_ && listeners_.chartAlive()) {
                KlineStateNotifier* state = state_.notifier();
                ChartChoice::make(state->ref(), state->chart(), [&] {
                    if (main) {
                        state->onTapMainIndicator(key);
                    } else {
                        state->onTapSubIndicator(key);
                    }
                });
            }
            // The switch shows the chart's state, whatever the click made of it.
            refreshRows();
        },
        toolkit::Dropped{"switching an indicator"});
}

// Opens the parameter page over the router and does not close this dialog. The chart travels as a
// KlineControllerKey inside std::any, and a receiver has to cast to exactly that type to get it
// out.
void IndicatorSelectDialog::showSetting(const QString& keyText)
{
    if (!context_.attached() || !listeners_.chartAlive()) {
        return;
    }
    context_.router().push(AppLocations::indicatorSetting(keyText), std::any(KlineControllerKey(chart_)));
}

// The builder keeps a pointer to `context`, and each dialog it makes keeps a reference, so the
// context must outlive the bar's use of the builder and those dialogs. The new dialog has no
// parent yet; the caller of the builder has to take it over.
void useIndicatorSelectDialog(LumoKlineSettingBar& bar, const PageContext& context)
{
    const PageContext* shared = &context;
    bar.setIndicatorDialogBuilder(
        [shared](const lumo_kline::KlineChart& chart, const DialogManager::Handle& dialog) -> QWidget* {
            return new IndicatorSelectDialog(*shared, chart, dialog);
        });
}

} // namespace veldrun
