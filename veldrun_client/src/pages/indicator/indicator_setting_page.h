#pragma once
// "/indicator-setting" (query "indicatorKey", the chart as the navigation's
// extra object): the parameters of one indicator of a chart, in the view of
// its key (MA, EMA, BOLL, MACD, KDJ, RSI), else "no settings available". The
// back arrow leaves without applying anything.

#include "veldrun_client/src/provider/kline_state_notifier.h"

#include <QString>
#include <QWidget>

namespace veldrun {

class IndicatorSettingView;
class PageAppBar;
class PageContext;

class IndicatorSettingPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString noSettingsText = QStringLiteral("no settings available");

    IndicatorSettingPage(const PageContext& context, QString indicatorKey, KlineControllerKey controller,
                         QWidget* parent = nullptr);

    [[nodiscard]] const QString& indicatorKey() const { return indicatorKey_; }
    // Null for a key without parameters.
    [[nodiscard]] IndicatorSettingView* view() const { return view_; }
    [[nodiscard]] PageAppBar* appBar() const { return bar_; }

private:
    const PageContext& context_;
    const QString indicatorKey_;
    PageAppBar* bar_ = nullptr;
    IndicatorSettingView* view_ = nullptr;
};

} // namespace veldrun
