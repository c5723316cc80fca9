#pragma once
// "/pk-waiting/:roomCode": the creator of a private room waits for a friend.
// Shows the room code, the time before the room dissolves by itself, and
// copies or shares the invitation. Leaves for the battle when the rival
// joins, and back to the lobby when the room is dissolved (by the service,
// the countdown or the user) or its battle is found over. Back arrow, back
// key, Esc and "Dissolve Room" ask before dissolving. A failing poll of the
// room is toasted once.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/pk_notifier.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;

namespace toolkit {
class OverlayDialog;
class PageTimer;
} // namespace toolkit

namespace veldrun {

class PageContext;
class PageLabel;

class PKWaitingRoomPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kConfirmDialogTag = QStringLiteral("pk-dissolve-confirm");
    // How long an unjoined room lasts when no configuration says.
    static constexpr int kDefaultDismissSeconds = 600;

    PKWaitingRoomPage(const PageContext& context, QString roomCode, QWidget* parent = nullptr);
    ~PKWaitingRoomPage() override;

    [[nodiscard]] const QString& roomCode() const { return roomCode_; }
    [[nodiscard]] int remainingSeconds() const { return remainingSeconds_; }
    // Whole seconds left of a room made at `createdAt` that lasts
    // `dismissSeconds` (600 without one), at `now`; never below 0, never
    // above the lifetime.
    [[nodiscard]] static int secondsLeft(const std::optional<DateTime>& createdAt,
                                         std::optional<std::int64_t> dismissSeconds, const QDateTime& now);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildColumn();
    void layOutColumn(QWidget* column, QLabel* code, QWidget* roomLabel, QWidget* waiting, QWidget* copy,
                      QWidget* share, QWidget* dissolve);
    QWidget* buildCentre(QWidget* column);
    void watchRoom();
    void startCountdown();
    void tick();
    void showCountdown();
    void onStatusChanged(const std::optional<QString>& status);
    void showCancelDialog();
    // `askedByUser` false: the countdown ended, when the service has mostly
    // let the room expire already; its refusal says nothing to the user.
    QCoro::Task<> dissolveRoom(bool askedByUser);
    // Closes the confirmation and pops the page while it is on top.
    void leave();

    const PageContext& context_;
    QString roomCode_;
    int remainingSeconds_ = kDefaultDismissSeconds;
    std::unique_ptr<toolkit::PageTimer> countdown_;
    bool dissolving_ = false;
    // The dissolve question while it is open.
    QPointer<toolkit::OverlayDialog> confirmation_;
    std::optional<QString> lastStatus_;
    PageLabel* countdownLine_ = nullptr;
    toolkit::Watch<PKNotifier> status_;
    toolkit::Watch<PKNotifier> pollError_;
};

} // namespace veldrun
