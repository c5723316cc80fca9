#pragma once
// "/trial-play": what the guest trial offers, for a visitor, with the way
// into a trial session ("开始试玩" replaces the whole stack with it) and to
// the sign-in page. Its texts are fixed Chinese texts.

#include <QWidget>

namespace veldrun {

class AppButton;
class PageContext;
class RoundedPanel;

class TrialPlayPage : public QWidget {
    Q_OBJECT
public:
    explicit TrialPlayPage(const PageContext& context, QWidget* parent = nullptr);

private:
    QWidget* buildBody();
    RoundedPanel* buildFeatureCard(QWidget* parent);

    const PageContext& context_;
    AppButton* start_ = nullptr;
};

} // namespace veldrun
