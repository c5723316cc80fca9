#pragma once
// The floating toolbar of the drawing selected on a chart: colour, line
// width, line type, drawing order, lock and delete. Empty while the chart
// holds no drawing.

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/session/kline_chart.h"
#include "veldrun_client/src/widget/kline/chart_listeners.h"
#include "veldrun_client/src/widget/lumo_popup_menu_button.h"
#include "veldrun_client/src/widget/theme_follower.h"

#include <QColor>
#include <QWidget>

#include <array>

class QLabel;

namespace veldrun {

class LumoKlineDrawToolbar : public QWidget {
    Q_OBJECT
public:
    static inline const QString colorRowTag = QStringLiteral("selectLinePaintColor");
    static inline const QString visualOrderTag = QStringLiteral("drawObjectVisualOrderDialog");
    static constexpr std::array<double, 4> kWidths{1.0, 2.0, 3.0, 4.0};
    static constexpr std::array<lumo_kline::LineType, 3> kLineTypes{
        lumo_kline::LineType::solid, lumo_kline::LineType::dashed, lumo_kline::LineType::dotted};

    explicit LumoKlineDrawToolbar(const lumo_kline::KlineChart& chart, QWidget* parent = nullptr);

    // The eight line colours in order (indigo accent first).
    [[nodiscard]] static const std::array<QColor, 8>& lineColors();
    // A drawing's colour as shown: itself when in the palette, else indigo.
    [[nodiscard]] static QColor shownColor(const QColor& color);
    // A width as shown: itself when offered, else 1.
    [[nodiscard]] static double shownWidth(double strokeWidth);

    // Whether a drawing is held (else the toolbar is empty).
    [[nodiscard]] bool hasDrawing() const { return hasDrawing_; }
    [[nodiscard]] LumoPopupHorizMenuButton<QColor>* colorButton() const { return color_; }
    [[nodiscard]] LumoPopupMenuButton<double>* widthButton() const { return width_; }
    [[nodiscard]] QLabel* widthLabel() const { return widthLabel_; }
    [[nodiscard]] LumoPopupMenuButton<lumo_kline::LineType>* typeButton() const { return type_; }
    [[nodiscard]] ShrinkIconButton* orderButton() const { return order_; }
    [[nodiscard]] ShrinkIconButton* lockButton() const { return lock_; }
    [[nodiscard]] ShrinkIconButton* deleteButton() const { return delete_; }

    // Shows the to-top / to-bottom popup next to `anchor`.
    void showSetVisualOrderDialog(QWidget* anchor);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The constructor's parts, in the row's order.
    void buildHandle();
    void buildColorButton();
    void buildWidthButton();
    void buildLineTypeButton();
    // Drawing order, lock and delete.
    void buildActionButtons();
    void refresh();

    lumo_kline::KlineChart chart_;
    ChartListeners listeners_;
    bool hasDrawing_ = false;
    QWidget* row_ = nullptr;
    ShrinkIconButton* handle_ = nullptr;
    LumoPopupHorizMenuButton<QColor>* color_ = nullptr;
    LumoPopupMenuButton<double>* width_ = nullptr;
    QLabel* widthLabel_ = nullptr;
    LumoPopupMenuButton<lumo_kline::LineType>* type_ = nullptr;
    QLabel* typeIcon_ = nullptr;
    ShrinkIconButton* order_ = nullptr;
    ShrinkIconButton* lock_ = nullptr;
    ShrinkIconButton* delete_ = nullptr;
    ThemeWatch themeWatch_;
};

} // namespace veldrun
