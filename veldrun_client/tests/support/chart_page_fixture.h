#pragma once
// The app's chart pages against the double, on a page fixture `Base`: the
// chart and setting bar on screen, the stored chart look, and the ways to a
// chart page (a training session, the guest trial, a stock page and its
// training) and back, and the chart's dialogs and parameter pages.

#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/pages/indicator/indicator_setting_page.h"
#include "veldrun_client/src/pages/indicator/indicator_setting_views.h"
#include "veldrun_client/src/pages/stock/stock_bottom_bar.h"
#include "veldrun_client/src/pages/stock/stock_detail_page.h"
#include "veldrun_client/src/pages/training/learn_kline_page.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/kline/indicator_select_dialog.h"
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/src/widget/toggle_switch.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QCheckBox>
#include <QPointer>

#include <chrono>
#include <memory>

namespace veldrun::testing {

template <class Base>
class ChartPageFixtureOf : public Base {
public:
    // The controller of the chart on screen.
    [[nodiscard]] lumo_kline::LumoKlineController* chart() const
    {
        lumo_kline::LumoKlineWidget* view = nullptr;
        for (auto* candidate : this->app->template findChildren<lumo_kline::LumoKlineWidget*>()) {
            if (candidate->isVisible()) {
                view = candidate;
            }
        }
        return view != nullptr ? &view->controller() : nullptr;
    }
    [[nodiscard]] bool chartShowsCandles() const
    {
        return chart() != nullptr && !chart()->curKlineData().list().empty();
    }
    [[nodiscard]] LumoKlineSettingBar* bar() const
    {
        LumoKlineSettingBar* shown = nullptr;
        for (auto* candidate : this->app->template findChildren<LumoKlineSettingBar*>()) {
            if (candidate->isVisible()) {
                shown = candidate;
            }
        }
        return shown;
    }
    // The stored configuration of the theme shown, as the next chart reads it.
    [[nodiscard]] std::unique_ptr<lumo_kline::LumoKlineConfig> stored() const
    {
        return DefaultLumoKlineConfiguration(toolkit::Ref(this->root_.get(), nullptr)).getLumoKlineConfig();
    }
    // The content of type T of the dialog of `tag`, else null.
    template <class T>
    T* dialogContent(const QString& tag) const
    {
        toolkit::OverlayDialog* dialog = this->context().overlay().dialog(tag);
        return dialog != nullptr ? dialog->template findChild<T*>() : nullptr;
    }

    // A training session of `type`, its candles on the chart.
    bool openSession(TrainType type)
    {
        return Base::openTraining(type) != nullptr && this->waitUntil([&] { return chartShowsCandles(); });
    }
    // The guest trial past its intro, its candles on the chart (signed out).
    bool openGuestTrial()
    {
        this->push(AppLocations::tryKlineTrain(TrainType::random));
        return this->waitUntil([&] { return this->find(QStringLiteral("trialIntro")) != nullptr; })
            && this->click(QStringLiteral("trialUnderstandButton"))
            && this->waitUntil([&] { return chartShowsCandles(); });
    }
    // A new stock page of the double's stock `which`, its candles on the chart.
    bool openStockDetail(int which = 0)
    {
        const QPointer<QWidget> before(this->currentPage());
        this->push(AppLocations::stockDetail(this->double_.state().stockCodes().at(which)));
        // The page loads 100 ms after it opens, on the page clock.
        return this->waitUntil([&] {
            this->clock->advance(std::chrono::milliseconds(50));
            return qobject_cast<StockDetailPage*>(this->currentPage()) != nullptr && this->currentPage() != before
                && chartShowsCandles();
        });
    }
    // The stock page's training, from its start date picker.
    bool trainFromStockPage()
    {
        auto* page = qobject_cast<StockDetailPage*>(this->currentPage());
        if (page == nullptr || !this->click(page->bottomBar()->trainButton())) {
            return false;
        }
        auto* picker = dialogContent<DatePickerDialog>(DatePickerDialog::tag);
        if (picker == nullptr) {
            return false;
        }
        picker->confirmButton()->click();
        return this->waitUntil([&] {
            return qobject_cast<LearnKlinePage*>(this->currentPage()) != nullptr && chartShowsCandles();
        });
    }
    // Back on a training page: settled, then its result's Finish.
    bool leaveTraining()
    {
        if (!this->click(QStringLiteral("chartPageBack")) || !this->click(QStringLiteral("settleConfirmButton"))) {
            return false;
        }
        return this->waitUntil([&] { return this->find(QStringLiteral("resultFinishButton")) != nullptr; })
            && this->click(QStringLiteral("resultFinishButton"))
            && this->waitUntil([&] { return qobject_cast<LearnKlinePage*>(this->currentPage()) == nullptr; });
    }
    // The chart page's back button, and the page below it shown.
    bool back()
    {
        const QPointer<QWidget> page(this->currentPage());
        return this->click(QStringLiteral("chartPageBack"))
            && this->waitUntil([&] { return this->currentPage() != page; });
    }
    // The indicator dialog's switch of `key`, clicked.
    bool switchIndicator(const QString& key)
    {
        if (bar() == nullptr || !this->click(bar()->indicatorsButton())) {
            return false;
        }
        const bool clicked = this->click(QStringLiteral("indicatorSwitch_") + key);
        this->context().overlay().dismissDialog(IndicatorSelectDialog::tag);
        return clicked;
    }
    // The chart setting dialog, opened from the bar.
    KlineSettingDialog* openSettings()
    {
        if (bar() == nullptr || !this->click(bar()->settingsButton())) {
            return nullptr;
        }
        return dialogContent<KlineSettingDialog>(LumoKlineSettingBar::settingDialogTag);
    }
    // The setting dialog's check box `box`, clicked.
    bool clickSetting(QCheckBox* (KlineSettingDialog::*box)() const)
    {
        KlineSettingDialog* dialog = openSettings();
        const bool clicked = dialog != nullptr && this->click((dialog->*box)());
        this->context().overlay().dismissDialog(LumoKlineSettingBar::settingDialogTag);
        return clicked;
    }
    // The indicator parameter page of `key`, opened from the bar's
    // indicator dialog.
    template <class View>
    View* openParameters(const QString& key)
    {
        if (bar() == nullptr || !this->click(bar()->indicatorsButton())
            || !this->click(QStringLiteral("indicatorSetting_") + key)) {
            return nullptr;
        }
        this->context().overlay().dismissDialog(IndicatorSelectDialog::tag);
        auto* page = qobject_cast<IndicatorSettingPage*>(this->currentPage());
        return page != nullptr ? qobject_cast<View*>(page->view()) : nullptr;
    }
    bool leaveParameters()
    {
        auto* page = qobject_cast<IndicatorSettingPage*>(this->currentPage());
        return page != nullptr && this->click(page->appBar()->backButton())
            && this->waitUntil([&] { return qobject_cast<IndicatorSettingPage*>(this->currentPage()) == nullptr; });
    }
    // The MA period offered at `index` (5, 10, 20, 30, 60) switched.
    bool switchMaPeriod(int index)
    {
        auto* view = openParameters<MAIndicatorSetting>(QStringLiteral("ma"));
        return view != nullptr && this->click(view->periodSwitch(index)) && leaveParameters();
    }
};

using ChartPageFixture = ChartPageFixtureOf<PageFixture>;

} // namespace veldrun::testing
