#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"

#include "toolkit/src/overlay_service.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/kline/lumo_kline_size_slider.h"
#include "veldrun_client/src/widget/kline/lumo_kline_zoom_buttons.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The logical size of the app's window.
QSizeF settingDialogWindowSize()
{
    if (toolkit::OverlayService* overlay = globalNavigatorKey().overlay(); overlay && overlay->window()) {
        return overlay->window()->size();
    }
    return toolkit::ScreenScale::instance().windowSize();
}

QFont settingDialogFont(const QFont& base, double designSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(std::max(1, PageMetrics().ri(designSize)));
    font.setWeight(weight);
    return font;
}

void settingDialogKeepPlace(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

KlineSettingDialog::KlineSettingDialog(const lumo_kline::KlineChart& chart, QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      listeners_(chart)
{
    setObjectName(QStringLiteral("KlineSettingDialog"));
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("settingDialogBody"));
    settingDialogKeepPlace(body_);
    title_ = new QLabel(body_);
    title_->setObjectName(QStringLiteral("settingDialogTitle"));
    title_->setFont(settingDialogFont(font(), 18, QFont::Bold));
    lastPrice_ = new QCheckBox(body_);
    lastPrice_->setObjectName(QStringLiteral("lastPriceBox"));
    yAxis_ = new QCheckBox(body_);
    yAxis_->setObjectName(QStringLiteral("yAxisPriceScaleBox"));
    for (QCheckBox* box : {lastPrice_, yAxis_}) {
        box->setFont(settingDialogFont(font(), 14, QFont::Medium));
        box->setCursor(Qt::PointingHandCursor);
    }
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(8);
    boxes->addWidget(lastPrice_, 1);
    boxes->addWidget(yAxis_, 1);
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(12);
    bodyColumn->addWidget(title_);
    bodyColumn->addLayout(boxes);

    const auto card = [this](const char* name) {
        auto* made = new QWidget(this);
        made->setObjectName(QString::fromLatin1(name));
        made->setAttribute(Qt::WA_StyledBackground);
        return made;
    };
    heightCard_ = card("chartHeightCard");
    heightLabel_ = new QLabel(heightCard_);
    heightLabel_->setFont(settingDialogFont(font(), 14, QFont::Normal));
    const QSizeF window = settingDialogWindowSize();
    slider_ = new LumoKlineSizeSlider(
        chart_, QSizeF(window.width(), window.height() * 2 / 3), Qt::Vertical,
        [this](bool dragging) { setHeightDragging(dragging); }, heightCard_);
    auto* heightColumn = new QVBoxLayout(heightCard_);
    heightColumn->setContentsMargins(12, 10, 12, 10);
    heightColumn->addWidget(heightLabel_);
    heightColumn->addWidget(slider_);

    zoomCard_ = card("chartZoomCard");
    settingDialogKeepPlace(zoomCard_);
    zoomLabel_ = new QLabel(zoomCard_);
    zoomLabel_->setFont(settingDialogFont(font(), 14, QFont::Normal));
    zoom_ = new LumoKlineZoomButtons(chart_, 0.5, 3.0, zoomCard_);
    auto* zoomRow = new QHBoxLayout(zoomCard_);
    zoomRow->setContentsMargins(12, 8, 12, 8);
    zoomRow->addWidget(zoomLabel_);
    zoomRow->addStretch(1);
    zoomRow->addWidget(zoom_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 16);
    column->setSpacing(12);
    column->addWidget(body_);
    column->addWidget(heightCard_);
    column->addWidget(zoomCard_);

    if (toolkit::Scope* scope = globalNavigatorKey().ref(); scope && listeners_.chartAlive()) {
        state_ = scope->watch(klineStateProvider(KlineControllerKey(chart_)), this,
                              [this](const std::uint64_t&) { refreshBoxes(); });
    }
    connect(lastPrice_, &QCheckBox::clicked, this, [this] {
        if (state_ && listeners_.chartAlive()) {
            state_.notifier()->setShowLatestPrice(!chart_.isShowLatestPrice());
        }
        refreshBoxes();
    });
    connect(yAxis_, &QCheckBox::clicked, this, [this] {
        if (state_ && listeners_.chartAlive()) {
            state_.notifier()->setShowYAxisTick(!chart_.isShowYAxisTick());
        }
        refreshBoxes();
    });
    themeWatch_ = followTheme(this, [this] { restyle(); });
    retranslate();
    restyle();
    refreshBoxes();
}

void KlineSettingDialog::refreshBoxes()
{
    if (!listeners_.chartAlive()) {
        return;
    }
    lastPrice_->setChecked(chart_.isShowLatestPrice());
    yAxis_->setChecked(state_ ? state_.notifier()->isShowYAxisTick() : chart_.isShowYAxisTick());
}

void KlineSettingDialog::retranslate()
{
    const S& s = S::current();
    title_->setText(s.chartSettings());
    lastPrice_->setText(s.lastPrice());
    yAxis_->setText(s.yAxisPriceScale());
    heightLabel_->setText(s.chartHeight());
    zoomLabel_->setText(s.chartZoom());
}

void KlineSettingDialog::restyle()
{
    const LKTheme& theme = currentLKTheme();
    const QColor over = theme.isDark() ? QColor(0xFF1C1C1Eu) : QColor(0xFFF3F5F8u);
    const QString cardStyle = QStringLiteral("background: %1; border-radius: 12px;").arg(over.name());
    heightCard_->setStyleSheet(QStringLiteral("#chartHeightCard { %1 }").arg(cardStyle));
    zoomCard_->setStyleSheet(QStringLiteral("#chartZoomCard { %1 }").arg(cardStyle));
    for (QWidget* widget : std::initializer_list<QWidget*>{title_, heightLabel_, zoomLabel_, lastPrice_, yAxis_}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, theme.t1());
        palette.setColor(QPalette::Text, theme.t1());
        palette.setColor(QPalette::Base, theme.pageBg());
        widget->setPalette(palette);
    }
}

void KlineSettingDialog::setHeightDragging(bool dragging)
{
    heightDragging_ = dragging;
    body_->setVisible(!dragging);
    zoomCard_->setVisible(!dragging);
}

void KlineSettingDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

} // namespace veldrun
