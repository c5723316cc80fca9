#pragma once
// One past session in the training centre's recent list: the session's card
// (chart/training_session_row.h), as the history list paints it. A click on
// the card, or Enter or Space on it, opens its review.

#include <QWidget>

#include <memory>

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

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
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
    bool hovered_ = false;
    bool pressed_ = false;
};

} // namespace veldrun
