#pragma once
// Tab 1 of the stock page: the strategy radar, the strategy signals on the
// stock.

#include "veldrun_client/src/pages/stock/section_card.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>



class QLabel;

namespace toolkit {
class FlowLayout;
}

namespace veldrun {

class AppButton;
class LoadingWidget;
class PageContext;
class PageLabel;
class StockSignalModel;
struct StockSignalState;

// One strategy signal on the stock, set by `setSignal`.
class SignalCard : public SectionCard {
    Q_OBJECT
public:
    SignalCard(const PageContext& context, QWidget* parent);
    ~SignalCard() override;

    void setSignal(const StockSignalModel& signal);
    // None until the first `setSignal`.
    [[nodiscard]] const StockSignalModel* signal() const { return signal_.get(); }

private:
    std::unique_ptr<const StockSignalModel> signal_;
    PageLabel* name_ = nullptr;
    PageLabel* date_ = nullptr;
};

// Tab 1: the strategy signals of the stock in each state of their load.
class StrategyRadarSection : public QWidget {
    Q_OBJECT
public:
    StrategyRadarSection(const PageContext& context, QWidget* parent);
    ~StrategyRadarSection() override;

    // The signals, or the spinner while they load, or `failure` (the last
    // load's) with Retry.
    void render(const StockSignalState& state, const std::optional<QString>& failure);
    [[nodiscard]] std::vector<SignalCard*> cards() const;
    [[nodiscard]] QLabel* message() const { return message_; }
    [[nodiscard]] PageLabel* countLine() const { return count_; }

    [[nodiscard]] AppButton* retryButton() const { return retry_; }

signals:
    void opened(const StockSignalModel& signal);
    // Retry under a failure.
    void retryRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitCards();
    // The message and the count line in the current language.
    void retranslate();

    const PageContext& context_;
    // The signals the cards show; none before the first render.
    std::unique_ptr<const std::vector<StockSignalModel>> shown_;
    // The cards, the hidden ones after those shown.
    std::vector<SignalCard*> cards_;
    // The failure shown instead of "No signals found", if any.
    std::optional<QString> failure_;
    LoadingWidget* spinner_ = nullptr;
    QLabel* message_ = nullptr;
    AppButton* retry_ = nullptr;
    PageLabel* count_ = nullptr;
    QWidget* flowBox_ = nullptr;
    toolkit::FlowLayout* flow_ = nullptr;
};
} // namespace veldrun
