#pragma once
// The parameter views of the indicator settings page, one per indicator that
// has parameters. Each starts from the chart's current values and edits its
// own copy; the chart's record is replaced only by a save (BOLL, MACD, KDJ,
// RSI) or by a switch (MA, EMA), which also recomputes the candles' values,
// tells the display-settings watchers, stores the configuration and shows
// "success". Once the chart is gone a save does nothing.

#include "lumo_kline/src/model/boll_param.h"
#include "lumo_kline/src/model/kdj_param.h"
#include "lumo_kline/src/model/ma_param.h"
#include "lumo_kline/src/model/macd_param.h"
#include "lumo_kline/src/model/rsi_param.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/kline_state_notifier.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace lumo_kline {
class IndicatorSettings;
} // namespace lumo_kline

namespace veldrun {

class AppButton;
class PageContext;
class PageLabel;
class ToggleSwitch;

class IndicatorSettingView : public QWidget {
    Q_OBJECT
public:
    // The lower-case key texts that have a view.
    static bool hasView(const QString& lowerKey);
    // The view of `lowerKey`, null for a key without one.
    static IndicatorSettingView* create(const QString& lowerKey, const PageContext& context, KlineControllerKey target,
                                        QWidget* parent);

    [[nodiscard]] bool chartAlive() const { return target_.alive(); }

    // Puts new parameters into the chart (which computes their values).
    using Change = std::function<void(lumo_kline::IndicatorSettings&)>;

protected:
    IndicatorSettingView(const PageContext& context, KlineControllerKey target, QWidget* parent);

    // The chart's indicator parameters (the view is made only while the
    // chart lives).
    [[nodiscard]] lumo_kline::IndicatorSettings indicators() const;

    // Puts the new record into the chart, recomputes its values over the
    // visible candles, tells the watchers, stores the configuration and
    // shows "success"; false (and nothing done) once the chart is gone.
    bool updateIndicator(const Change& change);

    const PageContext& context_;
    const KlineControllerKey target_;
    toolkit::Watch<KlineStateNotifier> state_;
};

// Rows of numbers, each with a minus and a plus button inside its range,
// and the save bar; a save leaves the page.
class StepperIndicatorSetting : public IndicatorSettingView {
    Q_OBJECT
public:
    [[nodiscard]] int rowCount() const { return static_cast<int>(rows_.size()); }
    [[nodiscard]] QLabel* nameLabel(int row) const;
    [[nodiscard]] QLabel* valueLabel(int row) const;
    [[nodiscard]] AppButton* minusButton(int row) const;
    [[nodiscard]] AppButton* plusButton(int row) const;
    [[nodiscard]] AppButton* saveButton() const { return save_; }

    // One step down or up; nothing outside the row's range.
    void step(int row, int delta);
    // Applies the edited values to the chart and leaves the page.
    void save();

protected:
    struct Range {
        int low;
        int high;
    };

    StepperIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent);
    // Makes `count` rows and the save bar (`saveText` or the catalogue's
    // "save"); subclasses call it once their values are set.
    void buildRows(int count, const QString& saveText = {});

    [[nodiscard]] virtual QString rowName(int row) const = 0;
    [[nodiscard]] virtual int value(int row) const = 0;
    [[nodiscard]] virtual Range range(int row) const = 0;
    virtual void setValue(int row, int value) = 0;
    [[nodiscard]] virtual QString valueText(int row) const { return QString::number(value(row)); }
    // Runs updateIndicator with the edited values.
    virtual bool apply() = 0;

    void changeEvent(QEvent* event) override;

private:
    struct Row {
        PageLabel* name = nullptr;
        AppButton* minus = nullptr;
        PageLabel* value = nullptr;
        AppButton* plus = nullptr;
    };
    void refresh();

    std::vector<Row> rows_;
    AppButton* save_ = nullptr;
};

// Rows over the integer fields of one parameter record, which an edit
// replaces by a new record.
template <class Param>
class RecordStepperSetting : public StepperIndicatorSetting {
public:
    [[nodiscard]] const Param& calcParam() const { return calcParam_; }

protected:
    struct Field {
        std::function<QString()> name;
        int Param::*member;
        // The lowest value for the record (a bound may follow another field).
        std::function<int(const Param&)> low;
        int high;
        // Shown with one decimal.
        bool decimal = false;
    };

    RecordStepperSetting(const PageContext& context, KlineControllerKey target, const Param& start,
                         std::vector<Field> fields, QWidget* parent)
        : StepperIndicatorSetting(context, std::move(target), parent), calcParam_(start), fields_(std::move(fields))
    {
    }

    QString rowName(int row) const override { return field(row).name(); }
    int value(int row) const override { return calcParam_.*field(row).member; }
    Range range(int row) const override { return {field(row).low(calcParam_), field(row).high}; }
    void setValue(int row, int value) override
    {
        Param next = calcParam_;
        next.*field(row).member = value;
        calcParam_ = next;
    }
    QString valueText(int row) const override
    {
        return field(row).decimal ? QString::number(value(row), 'f', 1) : QString::number(value(row));
    }

    Param calcParam_;

private:
    [[nodiscard]] const Field& field(int row) const { return fields_.at(static_cast<std::size_t>(row)); }

    std::vector<Field> fields_;
};

class MACDIndicatorSetting : public RecordStepperSetting<lumo_kline::MACDParam> {
    Q_OBJECT
public:
    MACDIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent = nullptr);

protected:
    bool apply() override;
};

class BOLLIndicatorSetting : public RecordStepperSetting<lumo_kline::BOLLParam> {
    Q_OBJECT
public:
    BOLLIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent = nullptr);

protected:
    bool apply() override;
};

class KDJIndicatorSetting : public RecordStepperSetting<lumo_kline::KDJParam> {
    Q_OBJECT
public:
    KDJIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent = nullptr);

protected:
    bool apply() override;
};

class RSIIndicatorSetting : public StepperIndicatorSetting {
    Q_OBJECT
public:
    RSIIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent = nullptr);
    [[nodiscard]] const std::vector<lumo_kline::RsiParam>& calcParams() const { return calcParams_; }

protected:
    QString rowName(int row) const override;
    int value(int row) const override;
    Range range(int row) const override;
    void setValue(int row, int value) override;
    bool apply() override;

private:
    std::vector<lumo_kline::RsiParam> calcParams_;
};

// The candidate periods of MA or EMA, each with a switch that applies at
// once (the page stays).
class PeriodSwitchSetting : public IndicatorSettingView {
    Q_OBJECT
public:
    [[nodiscard]] const std::vector<lumo_kline::MaParam>& allCalcParams() const { return allCalcParams_; }
    [[nodiscard]] const std::vector<lumo_kline::MaParam>& calcParams() const { return calcParams_; }
    [[nodiscard]] ToggleSwitch* periodSwitch(int index) const { return switches_.at(static_cast<std::size_t>(index)); }

    // Draws the candidate at `index` or stops drawing it, and applies.
    void toggle(int index);

protected:
    PeriodSwitchSetting(const PageContext& context, KlineControllerKey target, std::vector<lumo_kline::MaParam> all,
                        std::vector<lumo_kline::MaParam> drawn, QWidget* parent);
    virtual bool apply() = 0;

    std::vector<lumo_kline::MaParam> calcParams_;

private:
    void refresh();

    const std::vector<lumo_kline::MaParam> allCalcParams_;
    std::vector<ToggleSwitch*> switches_;
};

class MAIndicatorSetting : public PeriodSwitchSetting {
    Q_OBJECT
public:
    MAIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent = nullptr);

protected:
    bool apply() override;
};

class EMAIndicatorSetting : public PeriodSwitchSetting {
    Q_OBJECT
public:
    EMAIndicatorSetting(const PageContext& context, KlineControllerKey target, QWidget* parent = nullptr);

protected:
    bool apply() override;
};

} // namespace veldrun
