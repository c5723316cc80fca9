/*
 * Opens a random training page, waits until its chart holds candles, and gives tests the means to
 * work the indicator dialog and the parameter pages reached from it. Control runs from the setting
 * bar's button to the dialog, from a dialog row to its parameter page, and from that page to its
 * view. Outcomes can be read in two places, the live chart controller and the configuration text
 * in the cache, so a test can tell what is shown from what is saved. The accessors go through the
 * chart widget, so they need a finished SetUp and a training page that still exists.
 */
#pragma once
// A daily training page against the double with its indicator dialog: the
// chart, the rows of the dialog, the parameter pages and the stored chart
// configuration.

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/indicator/indicator_setting_page.h"
#include "veldrun_client/src/pages/indicator/indicator_setting_views.h"
#include "veldrun_client/src/provider/kline_state_notifier.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/kline/indicator_select_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace veldrun::testing {

class IndicatorPageFixture : public PageFixture {
protected:
    static inline const QString kStoreKey = QStringLiteral("lumo_kline_config_key-light");

    void SetUp() override
    {
        PageFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // tested here before its state is used.
        if (HasFatalFailure()) {
            return;
        }
        trainingPage = openTraining(TrainType::random);
        chartWidget = find<lumo_kline::LumoKlineWidget>(QStringLiteral("trainingChart"));
        ASSERT_NE(chartWidget, nullptr);
        // Tests index into the candle list, so they may start only once it is filled; 5000 ms
        // without candles fails the set-up.
        ASSERT_TRUE(waitUntil([this] { return !controller().curKlineData().isEmpty(); }, 5000));
    }

    // Also while a parameter page covers it.
    [[nodiscard]] lumo_kline::LumoKlineWidget* chartView() const { return chartWidget.data(); }
    // Dereferences the chart widget, so it must not be called after the training page has been
    // left; chart(), indicators() and the key lists depend on it too.
    [[nodiscard]] lumo_kline::LumoKlineController& controller() const { return chartView()->controller(); }
    [[nodiscard]] lumo_kline::KlineChart chart() const { return lumo_kline::KlineChart(controller()); }
    [[nodiscard]] const lumo_kline::IndicatorsConfig& indicators() const { return controller().indicatorsConfig(); }
    [[nodiscard]] KlineStateNotifier* displayState() const
    {
        return root_->notifier(klineStateProvider(KlineControllerKey(chart())));
    }

    static QStringList texts(const auto& keys)
    {
        QStringList list;
        for (const lumo_kline::IndicatorKey& key : keys) {
            list << QString::fromStdString(key.toString());
        }
        return list;
    }
    [[nodiscard]] QStringList mainKeys() const { return texts(controller().mainIndicatorKeys()); }
    [[nodiscard]] QStringList subKeys() const { return texts(controller().subIndicatorKeys()); }
    // The shown sub-charts without the time axis.
    [[nodiscard]] QStringList shownSubs() const
    {
        QStringList keys = subKeys();
        keys.removeAll(QStringLiteral("time"));
        return keys;
    }

    [[nodiscard]] static QString stored()
    {
        return CacheUtil::instance().get<QString>(kStoreKey).value_or(QString());
    }
    // The open indicator keys stored under "main" or "sub".
    [[nodiscard]] static QStringList storedKeys(const char* name)
    {
        // With exceptions switched off, text that does not parse gives a discarded value;
        // is_object() is false for it and the list stays empty.
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(stored().toStdString(), nullptr, false);
        QStringList keys;
        if (json.is_object() && json.contains(name) && json[name].is_array()) {
            for (const auto& key : json[name]) {
                keys << QString::fromStdString(key.get<std::string>());
            }
        }
        return keys;
    }

    // Opens the dialog by the setting bar's indicators icon.
    IndicatorSelectDialog* openDialog()
    {
        auto* bar = find<LumoKlineSettingBar>(QStringLiteral("trainingSettingBar"));
        EXPECT_NE(bar, nullptr);
        if (bar == nullptr || !click(bar->indicatorsButton())) {
            return nullptr;
        }
        return find<IndicatorSelectDialog>(IndicatorSelectDialog::tag);
    }
    // Asks the overlay service, not the widget tree, so a dialog hidden under a parameter page
    // still counts as open, while find() does not see it.
    [[nodiscard]] bool dialogOpen() const { return context().overlay().dialog(IndicatorSelectDialog::tag) != nullptr; }

    // Scrolls the dialog to the widget named `name`, as the user would, and clicks it.
    bool clickInDialog(const QString& name)
    {
        QWidget* widget = find(name);
        if (auto* scroll = find<QScrollArea>(QStringLiteral("indicatorDialogScroll")); scroll && widget) {
            scroll->ensureWidgetVisible(widget);
            // Lets the scroll take effect before the click lands on the widget.
            QCoreApplication::processEvents();
        }
        return click(widget);
    }

    // Opens the dialog and the parameter page of `keyText` from its row.
    IndicatorSettingPage* openSetting(const QString& keyText)
    {
        // A dialog that is already showing is reused, so tests can visit several parameter pages
        // in a row without opening it again.
        if (find(IndicatorSelectDialog::tag) == nullptr && openDialog() == nullptr) {
            return nullptr;
        }
        if (!clickInDialog(QStringLiteral("indicatorSetting_") + keyText)) {
            return nullptr;
        }
        return qobject_cast<IndicatorSettingPage*>(currentPage());
    }
    template <class View>
    View* openView(const QString& keyText)
    {
        IndicatorSettingPage* page = openSetting(keyText);
        // Null when the page did not open and also when its view is of another type, so one check
        // in the test covers both.
        return page != nullptr ? qobject_cast<View*>(page->view()) : nullptr;
    }

    // Presses the minus (`delta` < 0) or plus button of a stepper row `times` times.
    void press(StepperIndicatorSetting& view, int row, int delta, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            // The cast gives both branches of the conditional one pointer type.
            click(delta < 0 ? static_cast<QWidget*>(view.minusButton(row)) : view.plusButton(row));
        }
    }

    QWidget* trainingPage = nullptr;
    // Turns null by itself when the page destroys the chart.
    QPointer<lumo_kline::LumoKlineWidget> chartWidget;
};

} // namespace veldrun::testing
