#pragma once
// The indicators of one chart at the bottom of the window: a row per
// main-chart and per sub-chart indicator with its switch, its help and, for
// six of them, the way to their parameter page. It holds no state: the rows
// follow the chart's display-settings notifier and every switch acts on the
// chart at once (nothing is stored).

#include "lumo_kline/src/model/indicator_key.h"
#include "lumo_kline/src/session/kline_chart.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/kline_state_notifier.h"
#include "veldrun_client/src/widget/dialog_manager.h"
#include "veldrun_client/src/widget/kline/chart_listeners.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace veldrun {

class IndicatorSelectRow;
class LumoKlineSettingBar;
class PageContext;

class IndicatorSelectDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString tag = QStringLiteral("IndicatorSelectDialog");
    // Lower-case key texts of the indicators that have a parameter page.
    static const QStringList settingIndicatorKeys;

    // Its Close closes `dialog`, the dialog it is shown in.
    IndicatorSelectDialog(const PageContext& context, const lumo_kline::KlineChart& chart, DialogManager::Handle dialog,
                          QWidget* parent = nullptr);
    ~IndicatorSelectDialog() override;

    // The key texts of the rows, top to bottom.
    [[nodiscard]] QStringList mainRowKeys() const;
    [[nodiscard]] QStringList subRowKeys() const;

    // At most 70 % of the window high; as wide as the window.
    [[nodiscard]] QSize sizeHint() const override;

private:
    struct RowList {
        QVBoxLayout* layout = nullptr;
        std::vector<IndicatorSelectRow*> rows;
    };

    void refreshRows();
    void fill(RowList& list, const std::vector<lumo_kline::IndicatorKey>& keys,
              const lumo_kline::LinkedHashSet<lumo_kline::IndicatorKey>& shown, bool main);
    void toggle(const lumo_kline::IndicatorKey& key, bool main);
    void showSetting(const QString& keyText);

    const PageContext& context_;
    lumo_kline::KlineChart chart_;
    ChartListeners listeners_;
    toolkit::Watch<KlineStateNotifier> state_;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    RowList main_;
    RowList sub_;
};

// Lets the indicators icon of `bar` open this dialog for the bar's chart;
// chart pages call it once after making their setting bar.
void useIndicatorSelectDialog(LumoKlineSettingBar& bar, const PageContext& context);

} // namespace veldrun
