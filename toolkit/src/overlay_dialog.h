#pragma once
// A dialog of the overlay service: a dimmed mask over the whole window with
// the dialog's frame placed at an alignment inside it.

#include <QMargins>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace toolkit {

class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    OverlayDialog(QString tag, QWidget* window);

    [[nodiscard]] const QString& tag() const { return tag_; }
    [[nodiscard]] Qt::Alignment alignment() const { return alignment_; }
    [[nodiscard]] QMargins margin() const { return margin_; }
    // The frame that holds the content; its geometry is the dialog's.
    [[nodiscard]] QWidget* frame() const { return frame_; }
    [[nodiscard]] QWidget* content() const { return content_; }

    // Puts `content` in the frame (the old content is deleted).
    void setContent(QWidget* content, Qt::Alignment alignment, const QMargins& margin);
    // Closes once: says `finished(result)`, hides and deletes itself later.
    void close(const QVariant& result = {});
    [[nodiscard]] bool isClosing() const { return closing_; }
    void relayout();

signals:
    void finished(const QVariant& result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString tag_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    QMargins margin_;
    QWidget* frame_ = nullptr;
    QWidget* content_ = nullptr;
    bool pressedOnMask_ = false;
    bool closing_ = false;
};

} // namespace toolkit
