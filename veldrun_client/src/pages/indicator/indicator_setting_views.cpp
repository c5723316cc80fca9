/*
 * Lets the user edit the parameters of one chart's indicator. A factory picks the view by key, and
 * each view copies the current parameters, edits the copy through buttons or switches and hands it
 * back through its own apply step, which ends in one shared update routine. Stepper views collect
 * edits until save; period views apply on every accepted toggle. After an edit the widgets are
 * refreshed from the copy, so the copy, not the widgets, holds the state. The chart must be alive
 * when a view is built and is checked again before each update.
 */
#include "veldrun_client/src/pages/indicator/indicator_setting_views.h"

#include "lumo_kline/src/session/indicator_settings.h"
#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/config/chart_choice.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/kline/indicator_row_frame.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/scroll_column.h"
#include "veldrun_client/src/widget/toggle_switch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace veldrun {

namespace {

constexpr double kViewSide = 16;
constexpr double kValueWidth = 60; // design units, width factor

// A row of the views: `content` laid out from left to right.
IndicatorRowFrame* settingRow(const PageContext& context, QWidget* parent)
{
    // The layout belongs to the row, so callers can fetch it back with layout() and fill it.
    // Margins are set in the scale callback because they depend on the page metrics.
    auto* row = new IndicatorRowFrame(parent);
    auto* layout = new QHBoxLayout(row);
    followScale(row, context, [layout](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.ri(kViewSide), metrics.ri(8), metrics.ri(kViewSide), metrics.ri(8));
    });
    layout->setSpacing(0);
    return row;
}

// Gives a widget a vertical layout without margins or spacing, since the rows and the save bar
// bring their own. Call it once per widget: a QWidget takes only one layout.
QVBoxLayout* viewColumn(QWidget* view)
{
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

// --- IndicatorSettingView -------------------------------------------------------

bool IndicatorSettingView::hasView(const QString& lowerKey)
{
    // Must list the same keys as the branches of create. It looks at the key alone, so create can
    // still return null for a listed key when the chart is gone.
    static const QStringList keys{QStringLiteral("ma"),   QStringLiteral("ema"), QStringLiteral("boll"),
                                  QStringLiteral("macd"), QStringLiteral("kdj"), QStringLiteral("rsi")};
    return keys.contains(lowerKey);
}

IndicatorSettingView* IndicatorSettingView::create(const QString& lowerKey, const PageContext& context,
                                                   KlineControllerKey target, QWidget* parent)
{
    // Must come before any view is made: the constructors read the chart's current parameters
    // straight away, some of them already while initialising their base class.
    if (!target.alive()) {
        return nullptr;
    }
    // The comparison is exact, so the caller lowers the key first; "MA" would fall through to the
    // null at the end.
    if (lowerKey == QLatin1String("ma")) {
        return new MAIndicatorSetting(context, std::move(target), parent);
    }
    if (lowerKey == QLatin1String("ema")) {
        return new EMAIndicatorSetting(context, std::move(target), parent);
    }
    if (lowerKey == QLatin1String("boll")) {
        return new BOLLIndicatorSetting(context, std::move(target), parent);
    }
    if (lowerKey == QLatin1String("macd")) {
        return new MACDIndicatorSetting(context, std::move(target), parent);
    }
    if (lowerKey == QLatin1String("kdj")) {
        return new KDJIndicatorSetting(context, std::move(target), parent);
    }
    if (lowerKey == QLatin1String("rsi")) {
        return new RSIIndicatorSetting(context, std::move(target), parent);
    }
    return nullptr;
}

IndicatorSettingView::IndicatorSettingView(const PageContext& context, KlineControllerKey target, QWidget* parent)
    : QWidget(parent), context_(context), target_(std::move(target))
{
    // The watch is kept as a member because updateIndicator later reaches the notifier through it.
    state_ = context_.scope().watch(klineStateProvider(target_));
}

lumo_kline::IndicatorSettings IndicatorSettingView::indicators() const
{
    // Does no check of its own, so call it only while the chart is alive, as in a constructor
    // reached through create.
    return lumo_kline::IndicatorSettings(target_.chart());
}

// The one path by which the views change the chart. Subclasses pass a function that sets their
// record; a false result tells the caller to stay on the page or to take its edit back.
bool IndicatorSettingView::updateIndicator(const Change& change)
{
    if (!target_.alive()) {
        return false;
    }
    lumo_kline::KlineChart chart = target_.chart();
    // The change runs inside ChartChoice::make, on a settings object built for this chart at that
    // moment, so it works with the chart's present state and not with the one from when the view
    // was opened.
    ChartChoice::make(toolkit::Ref(&context_.scope(), nullptr), chart, [&] {
        lumo_kline::IndicatorSettings settings(chart);
        change(settings);
    });
    // Comes after the change, so that listeners reading the chart find the new parameters.
    state_.notifier()->notifyListeners();
    showToast(context_, QStringLiteral("success"));
    return true;
}

// --- StepperIndicatorSetting ----------------------------------------------------

StepperIndicatorSetting::StepperIndicatorSetting(const PageContext& context, KlineControllerKey target,
                                                 QWidget* parent)
    : IndicatorSettingView(context, std::move(target), parent)
{
}

// Call it once, from the constructor of the concrete class: the refresh at the end calls rowName,
// value and range, which are pure virtual here and need the subclass's values in place.
void StepperIndicatorSetting::buildRows(int count, const QString& saveText)
{
    auto* list = new QWidget(this);
    auto* listColumn = viewColumn(list);
    for (int index = 0; index < count; ++index) {
        const QString suffix = QString::number(index);
        IndicatorRowFrame* frame = settingRow(context_, list);
        frame->setObjectName(QStringLiteral("settingRow_") + suffix);
        Row row;
        row.name = new PageLabel(context_, nullptr, 15, 500, frame);
        row.name->setObjectName(QStringLiteral("settingName_") + suffix);
        row.minus = new AppButton(AppButton::Kind::icon, nullptr, frame);
        row.minus->setGlyph(material_icons::remove);
        row.minus->setObjectName(QStringLiteral("settingMinus_") + suffix);
        row.value = new PageLabel(context_, nullptr, 16, 600, frame);
        row.value->setObjectName(QStringLiteral("settingValue_") + suffix);
        row.value->setAlignment(Qt::AlignCenter);
        row.plus = new AppButton(AppButton::Kind::icon, nullptr, frame);
        row.plus->setGlyph(material_icons::add);
        row.plus->setObjectName(QStringLiteral("settingPlus_") + suffix);
        followScale(row.value, context_,
                    [value = row.value](const PageMetrics& metrics) { value->setFixedWidth(metrics.wi(kValueWidth)); });
        // The cast holds because settingRow gives each frame a QHBoxLayout.
        auto* layout = static_cast<QHBoxLayout*>(frame->layout());
        // The stretch gives the name the spare width, which keeps the buttons and the number
        // together at the right edge.
        layout->addWidget(row.name, 1);
        layout->addWidget(row.minus);
        layout->addWidget(row.value);
        layout->addWidget(row.plus);
        listColumn->addWidget(frame);
        // The index is captured by value, so each button stays tied to its own row after the loop
        // has moved on.
        connect(row.minus, &QAbstractButton::clicked, this, [this, index] { step(index, -1); });
        connect(row.plus, &QAbstractButton::clicked, this, [this, index] { step(index, 1); });
        // Stores plain pointers; the widgets are owned by their frame through Qt's parent
        // relation.
        rows_.push_back(row);
    }
    // Takes up the height left over, so a few rows stay at the top instead of spreading out.
    listColumn->addStretch(1);

    auto* scroll = scrollColumn(list, {.name = QStringLiteral("settingRows"), .fillViewport = true}, this);

    // With no text given the button takes its caption from the catalogue function; a given text is
    // set as it stands and is the same in every language.
    save_ =
        new AppButton(AppButton::Kind::filled, saveText.isEmpty() ? &S::save : nullptr, this, AppButton::formStyle());
    save_->setObjectName(QStringLiteral("indicatorSaveButton"));
    if (!saveText.isEmpty()) {
        save_->setPlainText(saveText);
    }
    connect(save_, &QAbstractButton::clicked, this, &StepperIndicatorSetting::save);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("indicatorSaveBar"));
    auto* bottomLayout = new QVBoxLayout(bottom);
    followScale(bottom, context_, [bottomLayout](const PageMetrics& metrics) {
        bottomLayout->setContentsMargins(metrics.ri(kViewSide), metrics.ri(12), metrics.ri(kViewSide), metrics.ri(16));
    });
    bottomLayout->addWidget(save_);

    auto* column = viewColumn(this);
    // The scroll area gets the spare height, so the save bar stays at the bottom while the rows
    // scroll.
    column->addWidget(scroll, 1);
    column->addWidget(bottom);
    // The labels were made without text; this first pass fills them and sets which buttons are
    // enabled.
    refresh();
}

// Like the three getters below, it throws std::out_of_range for a bad row; a negative row becomes
// a huge index in the cast and is caught too.
QLabel* StepperIndicatorSetting::nameLabel(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).name;
}

QLabel* StepperIndicatorSetting::valueLabel(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).value;
}

AppButton* StepperIndicatorSetting::minusButton(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).minus;
}

AppButton* StepperIndicatorSetting::plusButton(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).plus;
}

// Only the sign of delta counts: a delta of 5 moves the value by one. A row that does not exist is
// ignored.
void StepperIndicatorSetting::step(int row, int delta)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    const int current = value(row);
    const Range bounds = range(row);
    // Checks just the bound in the direction of travel, so a value that starts outside its range
    // can still move back: an RSI period of 120 ignores plus but steps down to 119.
    if ((delta < 0 && current <= bounds.low) || (delta > 0 && current >= bounds.high) || delta == 0) {
        return;
    }
    setValue(row, current + (delta < 0 ? -1 : 1));
    // Refreshes all rows because one row's bound may follow another's value: raising the short
    // MACD period from 12 to 13 lifts the lowest long period from 13 to 14.
    refresh();
}

void StepperIndicatorSetting::save()
{
    toolkit::guard(
        [this] {
            // When the chart is gone nothing was applied, so the page stays open.
            if (!apply()) {
                return;
            }
            // Back to where the settings button was pressed.
            if (context_.attached()) {
                toolkit::Router& router = context_.router();
                // Pops only if the page on top contains this view; otherwise the pop would close
                // some other page.
                if (QWidget* page = router.currentPage(); page != nullptr && page->isAncestorOf(this)) {
                    router.pop();
                }
            }
        },
        toolkit::Dropped{"saving indicator parameters"});
}

// Rewrites names, numbers and button states from the edited copy. The enabled states use the same
// bounds as step, so a button is grey exactly when its step would be refused.
void StepperIndicatorSetting::refresh()
{
    for (int index = 0; index < rowCount(); ++index) {
        const Row& row = rows_[static_cast<std::size_t>(index)];
        const Range bounds = range(index);
        // The name is asked for again on each pass because it can depend on the language and, for
        // RSI, on the value itself.
        row.name->setPlainText(rowName(index));
        row.value->setPlainText(valueText(index));
        row.minus->setEnabled(value(index) > bounds.low);
        row.plus->setEnabled(value(index) < bounds.high);
    }
}

// The row names are set as plain text, so a language change has to write them again. Before
// buildRows there are no rows and the refresh does nothing.
void StepperIndicatorSetting::changeEvent(QEvent* event)
{
    IndicatorSettingView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
}

// --- MACD, BOLL, KDJ ------------------------------------------------------------

namespace {

// Wraps a fixed lower bound in the function form that Field::low expects. Param appears only in
// the result type, so callers must name it explicitly.
template <class Param>
std::function<int(const Param&)> lowest(int low)
{
    return [low](const Param&) { return low; };
}

} // namespace

MACDIndicatorSetting::MACDIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent)
    : RecordStepperSetting(context, target, lumo_kline::IndicatorSettings(target.chart()).macd(),
                           {
                               {[] { return S::current().shortPeriod(); }, &lumo_kline::MACDParam::s,
                                lowest<lumo_kline::MACDParam>(1), 50},
                               // Only the long period's lower end follows another field.
                               {[] { return S::current().longPeriod(); }, &lumo_kline::MACDParam::l,
                                [](const lumo_kline::MACDParam& param) { return param.s + 1; }, 100},
                               {[] { return S::current().moveMaPeriod(); }, &lumo_kline::MACDParam::m,
                                lowest<lumo_kline::MACDParam>(1), 20},
                           },
                           parent)
{
    // Ranges are 1 to 50 for the short period, short + 1 to 100 for the long one and 1 to 20 for
    // the moving average; with a short period of 12 the long one stops at 13 on the way down. The
    // target is copied to the base, not moved, because target.chart() is read in the same argument
    // list, whose evaluation order is not fixed.
    setObjectName(QStringLiteral("macdIndicatorSetting"));
    // The count must equal the number of fields above, as each row looks up its field by index and
    // a row too many would throw.
    buildRows(3);
}

bool MACDIndicatorSetting::apply()
{
    // The function carries its own copy of the record, so it does not depend on the view's members
    // when it runs.
    return updateIndicator([param = calcParam_](lumo_kline::IndicatorSettings& settings) { settings.setMacd(param); });
}

BOLLIndicatorSetting::BOLLIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent)
    : RecordStepperSetting(
          context, target, lumo_kline::IndicatorSettings(target.chart()).boll(),
          {
              {[] { return QStringLiteral("MID"); }, &lumo_kline::BOLLParam::n, lowest<lumo_kline::BOLLParam>(1), 100},
              {[] { return QStringLiteral("Std"); }, &lumo_kline::BOLLParam::std, lowest<lumo_kline::BOLLParam>(0), 20,
               true},
          },
          parent)
{
    // Both fields are whole numbers. The decimal flag on "Std" affects the display only: 2 is
    // shown as "2.0" and the next step gives "3.0". Its range starts at 0, that of "MID" at 1.
    setObjectName(QStringLiteral("bollIndicatorSetting"));
    // Passes a fixed caption, so this view's button does not use the catalogue's text.
    buildRows(2, QStringLiteral("Save"));
}

bool BOLLIndicatorSetting::apply()
{
    return updateIndicator([param = calcParam_](lumo_kline::IndicatorSettings& settings) { settings.setBoll(param); });
}

KDJIndicatorSetting::KDJIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent)
    : RecordStepperSetting(
          context, target, lumo_kline::IndicatorSettings(target.chart()).kdj(),
          {
              {[] { return S::current().calPeriod(); }, &lumo_kline::KDJParam::n, lowest<lumo_kline::KDJParam>(1), 30},
              {[] { return S::current().movePeriod1(); }, &lumo_kline::KDJParam::m1, lowest<lumo_kline::KDJParam>(1),
               10},
              {[] { return S::current().movePeriod2(); }, &lumo_kline::KDJParam::m2, lowest<lumo_kline::KDJParam>(1),
               10},
          },
          parent)
{
    // The three bounds are constants here, 1 to 30 and twice 1 to 10, so no row limits another.
    setObjectName(QStringLiteral("kdjIndicatorSetting"));
    buildRows(3);
}

bool KDJIndicatorSetting::apply()
{
    return updateIndicator([param = calcParam_](lumo_kline::IndicatorSettings& settings) { settings.setKdj(param); });
}

// --- RSI ------------------------------------------------------------------------

RSIIndicatorSetting::RSIIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent)
    : StepperIndicatorSetting(context, std::move(target), parent), calcParams_(indicators().rsi())
{
    // The copy of the chart's RSI lines was taken through indicators(), which works in the
    // initialiser list because the base class has already stored the target.
    setObjectName(QStringLiteral("rsiIndicatorSetting"));
    // One row per RSI line of the chart; with no lines only the save bar appears.
    buildRows(static_cast<int>(calcParams_.size()));
}

// The name contains the period, so it changes with each step: 14 gives "RSI14:", and after plus
// "RSI15:".
QString RSIIndicatorSetting::rowName(int row) const
{
    return QStringLiteral("RSI%1:").arg(value(row));
}

int RSIIndicatorSetting::value(int row) const
{
    return calcParams_.at(static_cast<std::size_t>(row)).count;
}

StepperIndicatorSetting::Range RSIIndicatorSetting::range(int /*row*/) const
{
    return {1, 100};
}

// Keeps period and label in step. The line's tips are copied first so that everything in them
// except the label survives, then the line is rebuilt: a value of 7 stores count 7 with the label
// "RSI7:".
void RSIIndicatorSetting::setValue(int row, int value)
{
    lumo_kline::RsiParam& line = calcParams_.at(static_cast<std::size_t>(row));
    lumo_kline::TipsConfig tips = line.tips;
    tips.label = QStringLiteral("RSI%1:").arg(value).toStdString();
    line = lumo_kline::RsiParam{value, std::move(tips)};
}

bool RSIIndicatorSetting::apply()
{
    // Replaces the whole list of lines at once, including those that were not edited.
    return updateIndicator([param = calcParams_](lumo_kline::IndicatorSettings& settings) { settings.setRsi(param); });
}

// --- MA and EMA -----------------------------------------------------------------

PeriodSwitchSetting::PeriodSwitchSetting(const PageContext& context, KlineControllerKey target,
                                         std::vector<lumo_kline::MaParam> all,
                                         std::vector<lumo_kline::MaParam> drawn, QWidget* parent)
    : IndicatorSettingView(context, std::move(target), parent),
      calcParams_(std::move(drawn)),
      allCalcParams_(std::move(all))
{
    auto* list = new QWidget(this);
    auto* listColumn = viewColumn(list);
    for (std::size_t index = 0; index < allCalcParams_.size(); ++index) {
        const lumo_kline::MaParam& candidate = allCalcParams_[index];
        // Object names carry the period, not the position: a candidate of 20 gets "periodRow_20".
        // The click handler below uses the position instead.
        const QString suffix = QString::number(candidate.count);
        IndicatorRowFrame* frame = settingRow(context_, list);
        frame->setObjectName(QStringLiteral("periodRow_") + suffix);
        auto* label = new PageLabel(context_, nullptr, 15, 500, frame);
        label->setObjectName(QStringLiteral("periodLabel_") + suffix);
        label->setPlainText(QString::fromStdString(candidate.tips.label));
        auto* periodSwitch = new ToggleSwitch(context_, frame);
        periodSwitch->setObjectName(QStringLiteral("periodSwitch_") + suffix);
        auto* layout = static_cast<QHBoxLayout*>(frame->layout());
        layout->addWidget(label, 1);
        layout->addWidget(periodSwitch);
        listColumn->addWidget(frame);
        const int at = static_cast<int>(index);
        connect(periodSwitch, &QAbstractButton::clicked, this, [this, at] { toggle(at); });
        switches_.push_back(periodSwitch);
    }
    listColumn->addStretch(1);
    auto* scroll = scrollColumn(list, {.name = QStringLiteral("settingRows"), .fillViewport = true}, this);
    viewColumn(this)->addWidget(scroll);
    // Can run in this base constructor because it calls no virtual method; it only marks the
    // switches of the periods already drawn.
    refresh();
}

// Adds or removes one period in a copy of the drawn list, then tries to apply it. Whichever way
// that goes, the switches are set again from the list that is in force.
void PeriodSwitchSetting::toggle(int index)
{
    toolkit::guard(
        [this, index] {
            if (index < 0 || index >= static_cast<int>(allCalcParams_.size()) || !chartAlive()) {
                // The click may already have flipped the switch, so it is put back to match the
                // unchanged list.
                refresh();
                return;
            }
            const lumo_kline::MaParam& candidate = allCalcParams_[static_cast<std::size_t>(index)];
            // Periods are matched by count alone; label and colours play no part.
            const auto same = [&candidate](const lumo_kline::MaParam& param) { return param.count == candidate.count; };
            std::vector<lumo_kline::MaParam> next = calcParams_;
            // With 5, 10 and 20 drawn, toggling 10 leaves 5 and 20; toggling it again appends 10
            // and the sort below restores 5, 10, 20.
            if (std::none_of(next.begin(), next.end(), same)) {
                next.push_back(lumo_kline::MaParam{candidate.count, candidate.tips});
            } else {
                std::erase_if(next, same);
            }
            std::stable_sort(next.begin(), next.end(),
                             [](const lumo_kline::MaParam& a, const lumo_kline::MaParam& b) { return a.count < b.count; });
            // The swap must come before apply, which reads calcParams_. Afterwards next holds the
            // former list, so a second swap undoes the edit when apply reports that the chart is
            // gone.
            std::swap(calcParams_, next);
            if (!apply()) {
                std::swap(calcParams_, next);
            }
            refresh();
        },
        toolkit::Dropped{"switching a period"});
}

// A switch is on when its period occurs in the drawn list. It relies on switches_ and
// allCalcParams_ having the same order, which the constructor ensures by adding one switch per
// candidate.
void PeriodSwitchSetting::refresh()
{
    for (std::size_t index = 0; index < switches_.size(); ++index) {
        const int count = allCalcParams_[index].count;
        switches_[index]->setChecked(std::any_of(calcParams_.begin(), calcParams_.end(),
                                                 [count](const lumo_kline::MaParam& param) { return param.count == count; }));
    }
}

MAIndicatorSetting::MAIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent)
    : PeriodSwitchSetting(context, target, lumo_kline::IndicatorSettings(target.chart()).allMa(),
                          lumo_kline::IndicatorSettings(target.chart()).ma(), parent)
{
    // The base received two lists read from the chart: the candidates, which get a switch each,
    // and those drawn now. The target is copied to it because the same argument list still reads
    // the chart through it.
    setObjectName(QStringLiteral("maIndicatorSetting"));
}

bool MAIndicatorSetting::apply()
{
    return updateIndicator([param = calcParams_](lumo_kline::IndicatorSettings& settings) {
        // A page open across a theme switch saves in the colours of the
        // theme shown now.
        settings.setMa(ChartChoice::inColoursOf(param, settings.allMa()));
    });
}

EMAIndicatorSetting::EMAIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent)
    : PeriodSwitchSetting(context, target, lumo_kline::IndicatorSettings(target.chart()).allEma(),
                          lumo_kline::IndicatorSettings(target.chart()).ema(), parent)
{
    // Differs from the MA view only in the lists it reads and the setter it uses; rows, toggling
    // and undo come from the shared base.
    setObjectName(QStringLiteral("emaIndicatorSetting"));
}

bool EMAIndicatorSetting::apply()
{
    return updateIndicator([param = calcParams_](lumo_kline::IndicatorSettings& settings) {
        // The colours come from the chart's candidates at the time of applying, not from the
        // copies taken when the view was opened. The view's own list stays as it is, since periods
        // are compared by count.
        settings.setEma(ChartChoice::inColoursOf(param, settings.allEma()));
    });
}

} // namespace veldrun
