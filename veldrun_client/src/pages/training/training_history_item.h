#pragma once
// One past session in the training centre's recent list: the session row
// (chart/training_session_row.h) on a white or dark card with a soft
// shadow; a click opens its review.

#include "veldrun_client/src/widget/rounded_panel.h"

#include <memory>

namespace veldrun {

class TrainingSessionModel;

class TrainingHistoryItem : public QWidget {
    Q_OBJECT
public:
    TrainingHistoryItem(const PageContext& context, QWidget* parent = nullptr);
    ~TrainingHistoryItem() override;

    void setSession(const TrainingSessionModel& session);
    // The session shown, or null.
    [[nodiscard]] const TrainingSessionModel* session() const { return session_.get(); }

private:
    const PageContext& context_;
    std::unique_ptr<TrainingSessionModel> session_;
    RoundedPanel* card_ = nullptr;
    QWidget* row_ = nullptr;
};

} // namespace veldrun
