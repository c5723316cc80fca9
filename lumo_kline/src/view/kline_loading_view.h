#pragma once

#include "lumo_kline/src/chart_part_config/loading_config.h"

#include <QVariantAnimation>
#include <QWidget>

namespace lumo_kline {

// The indeterminate spinner shown while candles load: a track circle and a
// turning arc in a square of the configured size, centred in the widget. It
// lets every input through and turns only while shown.
class KlineLoadingView : public QWidget {
    Q_OBJECT

public:
    explicit KlineLoadingView(QWidget* parent = nullptr);

    void setConfig(const LoadingConfig& config);
    const LoadingConfig& config() const { return m_config; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    LoadingConfig m_config;
    QVariantAnimation m_turn;
};

} // namespace lumo_kline
