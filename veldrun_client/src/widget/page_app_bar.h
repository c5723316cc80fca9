#pragma once
// The bar at the top of a page: an optional back arrow, the title (centred,
// centred when there is room, at the start, or two lines over a chart), and
// actions at the end. Each family of pages keeps its look through a Style.
// Esc anywhere on the page runs the escape action, by default the arrow.
// A title cut with an ellipsis shows the whole of it in a tool tip on hover.
// Texts come from the catalogue and follow the language; lengths follow the
// window's scale.

#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QShortcut;
class QVBoxLayout;

namespace veldrun {

class PageContext;
class PageLabel;

class PageAppBar : public QWidget {
    Q_OBJECT
public:
    enum class Look {
        plain, // the theme's app bar colour with a hairline below
        bar, // the theme's app bar colour, no line
        primary, // filled with the primary colour, white text
        transparent, // nothing behind the title: the page's ground shows
    };
    enum class TitleAlign {
        centre, // over the bar's middle, elided between the sides
        centreIfRoom, // centred when it fits between arrow and actions, else at the start
        start, // after the arrow
    };
    // One family of bars: how the title sits, the arrow's look, the names
    // tests and tools find, the ground.
    struct Style {
        enum class Family {
            standard, // 56 high (radius), 8 margins, an 18/600 centred title, the bar's arrow
            section, // an 18/700 title placed by `align`, the forms' arrow
            account, // an 18/600 title centred between two 40 wide sides, the forms' arrow
            arena, // an 18/700 title at the start, the arena's arrow and accent actions
            chart, // a 16/700 name over a 12/400 code, centred clear of the arrow
        };
        Family family = Family::standard;
        TitleAlign align = TitleAlign::centre;
        Look look = Look::plain;
        bool back = false; // the arrow shows from the start
        QString barName = QStringLiteral("appBar");
        QString backName = QStringLiteral("appBarBack");
        QString titleName = QStringLiteral("appBarTitle");
        QString subtitleName = QStringLiteral("appBarSubtitle");
    };
    [[nodiscard]] static Style standard();
    [[nodiscard]] static Style section(TitleAlign align = TitleAlign::start);
    [[nodiscard]] static Style account();
    [[nodiscard]] static Style arena();
    [[nodiscard]] static Style chart();

    static constexpr double kHeight = 56.0; // design units
    static constexpr double kTitleSize = 18.0; // design font size

    // `page` is the page the bar sits on (Esc there runs the escape action).
    PageAppBar(const PageContext& context, Message title, QWidget* page, Style style = standard());

    void setTitle(Message title);
    // A title made of more than one text, asked again on every language switch.
    void setTitleText(std::function<QString()> title);
    // A fixed title, the same in every language.
    void setTitleText(const QString& title);
    // The chart pages' two lines: a name over a code.
    void setTitleLines(const QString& name, const QString& code);
    void setLook(Look look);
    [[nodiscard]] Look look() const { return look_; }
    [[nodiscard]] const Style& style() const { return style_; }
    // The back arrow; by default it pops the page (the router's pop guard
    // may refuse), or goes home when nothing is under the page.
    void setBackVisible(bool visible);
    void setBackAction(std::function<void()> action);
    // What Esc anywhere in the page does; by default it presses the arrow
    // while it shows.
    void setEscapeAction(std::function<void()> action);
    [[nodiscard]] AppButton* backButton() const { return back_; }
    // Adds an action at the end; the bar owns it.
    template <class Button>
    Button* addAction(Button* button, const QString& name)
    {
        static_assert(std::is_base_of_v<AppButton, Button>);
        addActionButton(button, name);
        return button;
    }
    [[nodiscard]] QLabel* titleLabel() const { return title_; }
    // The code under a chart page's name; null in the other families.
    [[nodiscard]] QLabel* subtitleLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBack();
    void buildLayout();
    void addActionButton(AppButton* button, const QString& name);
    void applyMetrics();
    void applyLook();
    void showTitle();
    // The title as given, before any cut.
    [[nodiscard]] QString wholeTitle() const;
    void placeTitle();
    void placeCentred();
    void placeSection();
    void updateEscape();
    void goBack();

    const PageContext& context_;
    Style style_;
    Look look_ = Look::plain;
    Message titleMessage_ = nullptr;
    std::function<QString()> titleText_;
    QLabel* title_ = nullptr;
    PageLabel* subtitle_ = nullptr;
    AppButton* back_ = nullptr;
    bool backShown_ = false;
    QWidget* leading_ = nullptr;
    QWidget* trailing_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
    QVBoxLayout* titleLines_ = nullptr;
    QShortcut* escape_ = nullptr;
    std::function<void()> backAction_;
    std::function<void()> escapeAction_;
};

} // namespace veldrun
