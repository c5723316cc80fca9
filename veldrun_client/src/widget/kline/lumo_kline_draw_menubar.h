#pragma once
// The strip of drawing tools under the chart setting bar: one button per
// tool, then Continuous, Magnet, Show and Clear. It keeps no state: every
// look follows the chart's drawing values.

#include "lumo_kline/src/session/chart_drawing.h"
#include "lumo_kline/src/session/kline_chart.h"
#include "veldrun_client/src/widget/kline/chart_listeners.h"
#include "veldrun_client/src/widget/theme_follower.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace veldrun {

class ShrinkIconButton;

class LumoKlineDrawMenubar : public QWidget {
    Q_OBJECT
public:
    explicit LumoKlineDrawMenubar(const lumo_kline::KlineChart& chart, QWidget* parent = nullptr);

    // The label and the glyph of a tool by its type name.
    [[nodiscard]] static QString toolName(const QString& typeName);
    [[nodiscard]] static char16_t toolIcon(const QString& typeName);
    // Grey of an idle button, and the colour of a highlighted one.
    [[nodiscard]] static QColor idleColor();
    [[nodiscard]] static QColor activeColor();

    // Tool buttons in order; each is named after its type.
    [[nodiscard]] const std::vector<ShrinkIconButton*>& toolButtons() const { return tools_; }
    [[nodiscard]] ShrinkIconButton* continuousButton() const { return continuous_; }
    [[nodiscard]] ShrinkIconButton* magnetButton() const { return magnet_; }
    [[nodiscard]] ShrinkIconButton* showButton() const { return show_; }
    [[nodiscard]] ShrinkIconButton* clearButton() const { return clear_; }
    // The scrolling row of the tool buttons.
    [[nodiscard]] QWidget* toolStrip() const { return strip_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The constructor's parts: the scrolling tool buttons, the four mode
    // buttons, and the row that holds them with the divider between.
    void buildToolStrip();
    void buildModeButtons();
    void buildRow();
    void refreshTools();
    void refreshModes();
    void retranslate();
    void fitStripHeight();

    lumo_kline::KlineChart chart_;
    ChartListeners listeners_;
    std::vector<const lumo_kline::IDrawType*> types_;
    std::vector<ShrinkIconButton*> tools_;
    ShrinkIconButton* continuous_ = nullptr;
    ShrinkIconButton* magnet_ = nullptr;
    ShrinkIconButton* show_ = nullptr;
    ShrinkIconButton* clear_ = nullptr;
    QWidget* divider_ = nullptr;
    QWidget* strip_ = nullptr;
    ThemeWatch themeWatch_;
};

} // namespace veldrun
