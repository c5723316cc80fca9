#pragma once
// Pieces shared by the PK pages: the arena's accent colour, the app bar,
// buttons and choice tiles, and the one way into a battle. Pieces paint with
// the window's palette roles, take their lengths in design units through the
// page metrics and follow window resizes and language switches by themselves.

#include "veldrun_client/src/pages/auth/auth_pages.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QHBoxLayout;

namespace veldrun {

class PageContext;
class UiFeedback;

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

inline const QString kPkBattleLocation = QStringLiteral("/pk-battle");
// The object name of the battle page, whichever page stands for it.
inline const QString kPkBattlePageName = QStringLiteral("pkBattlePage");

// Opens the battle page once: nothing while a battle page is on a stack,
// the waiting room replaced while it is on top, else pushed.
void openPkBattle(const PageContext& context);

// Shows the blocking loading overlay with `message` while it lives.
class PkBusyOverlay {
public:
    PkBusyOverlay(const PageContext& context, Message message);
    ~PkBusyOverlay();
    PkBusyOverlay(const PkBusyOverlay&) = delete;
    PkBusyOverlay& operator=(const PkBusyOverlay&) = delete;

private:
    std::shared_ptr<UiFeedback> feedback_;
};

// A button of the PK pages in one of their looks. Tab reaches it, a click
// leaves the focus where it was.
class PkButton : public QPushButton {
    Q_OBJECT
public:
    enum class Kind {
        filled,   // full width, accent background, dark text, optional glyph
        danger,   // red background, white text (destructive confirmations)
        outlined, // neutral outline, or accent outline and text when marked
        text,     // coloured text only
        icon,     // a round glyph button, in the accent colour when marked
    };

    PkButton(const PageContext& context, Kind kind, Message message, QWidget* parent);

    void setMessage(Message message);
    void setGlyph(char16_t glyph);
    // Outlined: accent outline and text instead of the neutral ones; icon:
    // an accent glyph instead of a window-text one.
    void setMarked(bool marked);
    // Text: the colour of the text (default: the window text).
    void setTextColor(std::optional<QColor> color);
    [[nodiscard]] bool isMarked() const { return marked_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyMetrics();
    [[nodiscard]] QColor foreground() const;

    const PageContext& context_;
    Kind kind_;
    Message message_ = nullptr;
    char16_t glyph_ = 0;
    bool marked_ = false;
    std::optional<QColor> textColor_;
};

// A selectable tile: a glyph or a large text above a caption. The selected
// tile has the accent border and accent marks.
class PkChoiceTile : public QAbstractButton {
    Q_OBJECT
public:
    // stake: diamond over "<amount> Dia"; duration: "<minutes>" over "Minutes".
    enum class Kind { stake, duration };

    PkChoiceTile(const PageContext& context, Kind kind, std::int64_t value, QWidget* parent);

    [[nodiscard]] std::int64_t value() const { return value_; }
    [[nodiscard]] bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // What the tile reads, top line first ("" for the diamond).
    [[nodiscard]] QString topText() const;
    [[nodiscard]] QString caption() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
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
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QSize cardSize(int width) const;
    [[nodiscard]] int spacing() const;
    void placeCards();

    const PageContext& context_;
    std::vector<std::int64_t> amounts_;
    std::vector<PkChoiceTile*> cards_;
};

// The bar over a PK page: an optional back arrow, the title, and actions at
// the right. No background of its own.
class PkAppBar : public QWidget {
    Q_OBJECT
public:
    PkAppBar(const PageContext& context, Message title, QWidget* parent);

    // The back arrow ("pkBackButton"), made on first call.
    PkButton* addBackButton();
    // An accent glyph button at the right, in the order added, with `tip`
    // over it in the current language.
    PkButton* addAction(char16_t glyph, const QString& name, Message tip = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyMetrics();
    void retranslate();

    const PageContext& context_;
    QHBoxLayout* row_ = nullptr;
    PkButton* back_ = nullptr;
    std::vector<std::pair<PkButton*, Message>> tips_;
};

// A dialog frame of a fixed design width around `content`, which must have
// a layout (its margins are set here).
QWidget* pkDialogFrame(const PageContext& context, QWidget* content);

} // namespace veldrun
