#pragma once
// One past session in the training centre's recent list: the session's card
// (chart/training_session_card.h), as the history list paints it. A click on
// the card, or Enter or Space on it, opens its review.

#include "veldrun_client/src/chart/training_figures.h"

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace veldrun {

class PageContext;
class TrainingSessionModel;

class TrainingHistoryItem : public QWidget {
    Q_OBJECT
public:
    TrainingHistoryItem(const PageContext& context, QWidget* parent = nullptr);
    ~TrainingHistoryItem() override;

    void setSession(const TrainingSessionModel& session);
    // The session shown, or null.
    [[nodiscard]] const TrainingSessionModel* session() const { return session_.get(); }
    // The card's box: the item less its margins.
    [[nodiscard]] QRect cardRect() const;

    // As high as its card at the width it is given.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void open();
    void setHovered(bool hovered);

    const PageContext& context_;
    std::unique_ptr<TrainingSessionModel> session_;
    // The session's texts as the card shows them, in the current language.
    HistoryRowFigures figures_;
    // The last heights asked for, each with its width, oldest first.
    static constexpr std::size_t kHeightsKept = 6;
    mutable std::vector<std::pair<int, int>> heights_;
    bool hovered_ = false;
    bool pressed_ = false;
};

} // namespace veldrun
