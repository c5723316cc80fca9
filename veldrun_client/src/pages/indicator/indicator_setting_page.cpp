/*
 * Builds the settings page of one indicator: an app bar on top and, below it, either the view
 * chosen by the key or a centred notice. The page only assembles these parts; editing, applying
 * and leaving after a save happen inside the view, which receives the chart's key.
 */
#include "veldrun_client/src/pages/indicator/indicator_setting_page.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/indicator/indicator_setting_views.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_keys.h"

#include <QLabel>

namespace veldrun {

IndicatorSettingPage::IndicatorSettingPage(const PageContext& context, QString indicatorKey,
                                           KlineControllerKey controller, QWidget* parent)
    : QWidget(parent), context_(context), indicatorKey_(std::move(indicatorKey))
{
    setObjectName(QStringLiteral("indicatorSettingPage"));
    // Holds the keyboard (Esc goes back, Enter saves).
    setFocusPolicy(Qt::StrongFocus);

    bar_ = new PageAppBar(context_, nullptr, this);
    bar_->setBackVisible(true);
    bar_->setTitleText([key = indicatorKey_] { return S::current().indicatorSetting() + QLatin1Char(' ') + key; });

    // The lookup compares lower-case keys while the title keeps the caller's spelling, so "MACD"
    // finds the "macd" view. An unknown key or a chart already gone gives null, which the cast
    // below tolerates.
    view_ = IndicatorSettingView::create(indicatorKey_.toLower(), context_, std::move(controller), this);
    // Enter saves, as the save button does.
    if (auto* stepper = qobject_cast<StepperIndicatorSetting*>(view_)) {
        pressOnEnter(this, stepper->saveButton());
    }
    QWidget* body = view_;
    if (body == nullptr) {
        auto* none = new QLabel(noSettingsText, this);
        none->setObjectName(QStringLiteral("noIndicatorSettings"));
        none->setTextFormat(Qt::PlainText);
        none->setAlignment(Qt::AlignCenter);
        body = none;
    }
    stackUnderBar(this, bar_, body);
}

} // namespace veldrun
