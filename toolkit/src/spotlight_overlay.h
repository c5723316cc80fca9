#pragma once
// A guided tour over one widget (a page): everything darkened but a hole
// over the current target, the target's title and message above the hole,
// and "Skip". A click in the hole moves on to the next target (it never
// reaches the control under it); a click on the dark does nothing; Esc
// skips. Targets that are not shown are passed over. The overlay follows the
// host's size and the target's place, and deletes itself when the tour ends.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace toolkit {

class SpotlightOverlay : public QWidget {
    Q_OBJECT
public:
    using Text = std::function<QString()>;
    enum class SkipPlace { topRight, bottomRight };

    struct Target {
        QString id;
        QPointer<QWidget> widget;
        Text title;
        Text message;
        SkipPlace skip = SkipPlace::bottomRight;
    };

    static constexpr double kMaskOpacity = 0.8;

    // Covers `host` (as its child) and shows the first target that is shown;
    // with none the tour ends at once. Texts are read again on a language
    // switch.
    SpotlightOverlay(QWidget* host, std::vector<Target> targets, Text skipLabel);
    ~SpotlightOverlay() override;

    // The index of the target shown, -1 once the tour ended.
    [[nodiscard]] int currentIndex() const { return current_; }
    [[nodiscard]] QString currentId() const;
    // The current target's rectangle in the overlay's coordinates (empty
    // once ended).
    [[nodiscard]] QRect holeRect() const;
    [[nodiscard]] QAbstractButton* skipButton() const;
    [[nodiscard]] QLabel* titleLabel() const { return title_; }
    [[nodiscard]] QLabel* messageLabel() const { return message_; }

    // Ends the tour without finishing it.
    void skip();

signals:
    // The last target was clicked.
    void finished();
    // Skip ended the tour.
    void skipped();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Shows the first target from `index` on that is shown; ends after the last.
    void showFrom(std::size_t index);
    void end();
    void follow(QWidget* widget);
    void readTexts();
    void place();

    std::vector<Target> targets_;
    Text skipLabel_;
    int current_ = -1;
    bool ended_ = false;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* text_ = nullptr;
    QAbstractButton* skip_ = nullptr;
    // Widgets whose moves and resizes move the hole.
    std::vector<QPointer<QWidget>> followed_;
};

} // namespace toolkit
