#pragma once
// The figure card of the statistics page: two large figures (and the rank
// badge on a season), a divider and nine small figures, three to a line, on
// a deep blue gradient.

#include <QWidget>

#include <vector>

namespace veldrun {

struct DashboardFigures;
class PageContext;
class PageLabel;
class RoundedPanel;
class StatisticsRankBadge;

class StatisticsDashboard : public QWidget {
public:
    StatisticsDashboard(const PageContext& context, QWidget* parent);

    void setFigures(const DashboardFigures& figures);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PageContext& context_;
    PageLabel* returnRate_ = nullptr;
    PageLabel* profit_ = nullptr;
    StatisticsRankBadge* badge_ = nullptr;
    RoundedPanel* divider_ = nullptr;
    std::vector<PageLabel*> small_;
};

} // namespace veldrun
