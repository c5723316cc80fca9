#pragma once
// "/pk": the PK arena. The user picks a stake and a battle length, then looks
// for a random opponent (a searching dialog that can cancel), opens a
// private room and waits in it, or joins a friend's room by its code (typed,
// or picked up once from the location or the clipboard; a code that did not
// join waits in the join dialog's next opening). Each time the page
// is fully visible it reloads the arena configuration and the user's open
// room; when the room the user is in starts, it opens the battle, and when
// a search's room ends under it, it closes the search and says so. A new
// search, room or join first has the rooms' notifier clear the way.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/pk_notifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

class QLineEdit;
class QStackedWidget;
class QHBoxLayout;

namespace toolkit {
class OverlayDialog;
class VisibilityTracker;
} // namespace toolkit

namespace veldrun {

class PageContext;
class PageStateView;
class AppButton;
class PageAppBar;
class PkChoiceTile;
class PkStakeGrid;

class PKLobbyPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSearchingDialogTag = QStringLiteral("pk-searching");
    static inline const QString kJoinDialogTag = QStringLiteral("pk-join");
    static constexpr std::int64_t kDefaultBet = 50;
    static constexpr std::int64_t kDefaultDuration = 3;
    static constexpr int kRoomCodeLength = 6;

    explicit PKLobbyPage(const PageContext& context, QWidget* parent = nullptr);
    ~PKLobbyPage() override;

    [[nodiscard]] std::int64_t selectedBet() const { return selectedBet_; }
    [[nodiscard]] std::int64_t selectedDuration() const { return selectedDuration_; }

private:
    PageAppBar* buildBar();
    QWidget* buildPreparing();
    QWidget* buildArena();
    void layOutArena(QWidget* arena, QWidget* durationBox, QWidget* start, QWidget* join);
    void render(const PKState& state);
    void renderDurations(const std::vector<std::int64_t>& minutes);
    // Opens the battle when the room starts; closes the search, telling
    // it, when the poll finds the search's room ended or an earlier exit
    // cleared it.
    void onRoomChanged(const std::optional<QString>& status, const std::optional<QString>& roomId);
    // The configuration and the open room, through the page-state pane.
    QCoro::Task<> loadOnView();
    void selectBet(std::int64_t amount);
    void selectDuration(std::int64_t minutes);

    QCoro::Task<> pickUpRoomCode();
    QCoro::Task<> startMatch();
    void showSearchingDialog();
    // Closes the searching dialog and leaves the search.
    QCoro::Task<> cancelSearch();
    // Leaves the search and tells how it ended; an exit that did not happen
    // brings the dialog back. None once the page or the notifier went.
    QCoro::Task<std::optional<PKLeaveOutcome>> leaveSearch();
    // Tells how leaving the search ended; a search that goes on gets its
    // dialog back.
    void showSearchLeft(const PKLeaveOutcome& left);
    // Tells why the user's own room was not ended.
    void showOwnRoomLeft(const PKLeaveOutcome& left);
    // Before a new search or room: the rooms' notifier clears the way
    // (PKNotifier::clearTheWay). Answers whether the new one may go ahead;
    // a battle under way opens instead, and a way not cleared is told.
    QCoro::Task<bool> clearTheWay();
    QCoro::Task<> createPrivateRoom();
    void openMyRoom();
    // The join dialog, its field holding `code`, else the code of the last
    // join that did not go through.
    void showJoinDialog(const QString& code);
    void confirmJoin(QLineEdit* input);
    QCoro::Task<> joinRoom(QString code);

    const PageContext& context_;
    std::int64_t selectedBet_ = kDefaultBet;
    std::int64_t selectedDuration_ = kDefaultDuration;
    // The room status and id of the last change seen.
    std::optional<QString> lastStatus_;
    std::optional<QString> lastRoomId_;
    // The room of the random match this page searches for, until the search
    // ends.
    std::optional<QString> search_;
    // The user has a room open: the room button goes back to it.
    bool ownRoom_ = false;
    // The code of the last join that did not go through, kept for the join
    // dialog's next opening to correct or send again; none once one joined.
    QString failedJoinCode_;

    QStackedWidget* body_ = nullptr;
    PageStateView* state_ = nullptr;
    QWidget* preparingView_ = nullptr;
    QWidget* arenaView_ = nullptr;
    PkStakeGrid* stakes_ = nullptr;
    QHBoxLayout* durationRow_ = nullptr;
    std::vector<std::int64_t> durationValues_;
    std::vector<PkChoiceTile*> durations_;
    AppButton* roomButton_ = nullptr;
    toolkit::VisibilityTracker* visibility_ = nullptr;
    // The searching and join dialogs while they are open.
    QPointer<toolkit::OverlayDialog> searching_;
    QPointer<toolkit::OverlayDialog> join_;
    toolkit::Watch<PKNotifier> pk_;
    toolkit::Watch<PKNotifier> status_;
};

} // namespace veldrun
