#pragma once
// One past session in a list: "name (code)", its local start time and kind
// on the left, its return and profit on the right; a click opens its review.

#include "veldrun_client/src/widget/rounded_panel.h"

#include <memory>

namespace veldrun {

class PageLabel;
class TrainingSessionModel;

class TrainingHistoryItem : public QWidget {
    Q_OBJECT
public:
    TrainingHistoryItem(const PageContext& context, QWidget* parent = nullptr);
    ~TrainingHistoryItem() override;

    void setSession(const TrainingSessionModel& session);
    // The session shown, or null.
    [[nodiscard]] const TrainingSessionModel* session() const { return session_.get(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    const PageContext& context_;
    std::unique_ptr<TrainingSessionModel> session_;
    RoundedPanel* card_ = nullptr;
    PageLabel* title_ = nullptr;
    PageLabel* time_ = nullptr;
    PageLabel* kind_ = nullptr;
    PageLabel* rate_ = nullptr;
    PageLabel* amount_ = nullptr;
};

} // namespace veldrun
