#pragma once
// Pieces shared by the PK pages: the arena's accent colour, the choice
// tiles, and the one way into a battle. Pieces paint with
// the window's palette roles, take their lengths in design units through the
// page metrics and follow window resizes and language switches by themselves.

#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QHBoxLayout;

namespace veldrun {

class PageContext;

// The colour of every PK page's marks and main actions.
inline constexpr QRgb kPkAccentRgb = 0xFF00DDAA;
[[nodiscard]] inline QColor pkAccent()
{
    return QColor::fromRgba(kPkAccentRgb);
}
// Text and warnings.
[[nodiscard]] QColor pkDanger();
// The opponent's marks in a battle.
inline constexpr QRgb kPkOpponentRgb = 0xFFFF4B4B;
[[nodiscard]] inline QColor pkOpponent()
{
    return QColor::fromRgba(kPkOpponentRgb);
}

inline const QString& kPkBattleLocation = AppLocations::pkBattle;
// The object name of the battle page, whichever page stands for it.
inline const QString kPkBattlePageName = QStringLiteral("pkBattlePage");

// Opens the battle page once: nothing while a battle page is on a stack,
// the waiting room replaced while it is on top, else pushed.
void openPkBattle(const PageContext& context);
// Opens the result of the room held whose battle came and went unseen
// (`PKState::resultUnseen`) once, as openPkBattle opens a battle.
void openPkResult(const PageContext& context);
// From now on for the run (once, on the router; the app installs it at
// start-up): a battle begun or found under way that no page opened (no
// lobby or waiting room was there) opens over the page shown, and so does
// the result of a room held whose battle came and went unseen.
void openBattlesBegun(const PageContext& context);

// A selectable tile: a glyph or a large text above a caption. The selected
// tile has the accent border and accent marks.
class PkChoiceTile : public QAbstractButton {
    Q_OBJECT
public:
    // stake: diamond over "<amount> Dia"; duration: "<minutes>" over "Minutes".
    enum class Kind { stake, duration };

    PkChoiceTile(const PageContext& context, Kind kind, std::int64_t value, QWidget* parent);

    [[nodiscard]] std::int64_t value() const { return value_; }
    // A pooled tile shows another value.
    void setValue(std::int64_t value);
    [[nodiscard]] bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // What the tile reads, top line first ("" for the diamond).
    [[nodiscard]] QString topText() const;
    [[nodiscard]] QString caption() const;

    [[nodiscard]] QSize sizeHint() const override;
    // The design height, or more where a long caption wraps.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont topFont() const;
    [[nodiscard]] QFont captionFont() const;
    [[nodiscard]] double topHeight() const;
    [[nodiscard]] double gap() const;
    // Top, gap and caption wrapped to a tile `width` wide.
    [[nodiscard]] int contentHeight(int width) const;

    const PageContext& context_;
    Kind kind_;
    std::int64_t value_;
    bool selected_ = false;
};

// Stake cards in two columns, as tall as their rows need. The cards'
// width-to-height ratio follows the grid's width (see cardRatio).
class PkStakeGrid : public QWidget {
    Q_OBJECT
public:
    explicit PkStakeGrid(const PageContext& context, QWidget* parent);

    // 3.5 above 800 logical pixels of grid width, 2.2 above 600, else 1.5.
    [[nodiscard]] static double cardRatio(int gridWidth);

    // One card per amount, in order; the cards are made anew only when the
    // amounts change.
    void setAmounts(const std::vector<std::int64_t>& amounts);
    void setSelected(std::int64_t amount);
    [[nodiscard]] const std::vector<PkChoiceTile*>& cards() const { return cards_; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void chosen(std::int64_t amount);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QSize cardSize(int width) const;
    [[nodiscard]] int spacing() const;
    void placeCards();

    const PageContext& context_;
    std::vector<std::int64_t> amounts_;
    std::vector<PkChoiceTile*> cards_;
};

} // namespace veldrun
