#pragma once
// Pieces of the stock search page, the target set-up page and its stock
// picker. They paint in palette roles (the search look's own colours in its
// palette, see useSearchPalette), take their lengths and font sizes in
// logical pixels (searchMetrics: the same in every window) and re-read
// catalogue texts on a language switch.

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QAbstractButton>
#include <QObject>
#include <QPalette>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemModel;
class QLineEdit;
class QPainter;

namespace toolkit {
class PageTimer;
template <class S>
class Notifier;
} // namespace toolkit

namespace veldrun {

template <class T>
class ApiResult;
template <class T>
class PageModel;
class ListStateView;
class PageContext;
class PageLabel;

// The stock search as the search page and the stock picker run it: typing
// restarts a pause, and when it ends the field's text is searched with
// `stockSearch` (the service's first page, at most ten stocks). What a
// search shows is the owner's own view state, held here for its list model
// (the product keeps it in the page, not in a feature's notifier). A search
// that throws fails like one the service refused. Where the two callers
// differ, their mode says so.
class StockSearch : public QObject {
public:
    struct State {
        bool searching = false;
        std::vector<StockInfoModel> stocks;
        // Why the last search failed; none when it worked.
        std::optional<QString> failure;
    };
    enum class Mode {
        // The search page: the empty text shows no stocks, without a
        // request; a pause that ends on the text searched last searches
        // nothing; a failed search keeps the stocks shown; a reply shows
        // while no later search has started.
        searchPage,
        // The stock picker: the empty text is searched too; a failed search
        // shows no stocks; a reply shows only while its text is still the
        // field's.
        picker,
    };
    using Request = std::function<QCoro::Task<ApiResult<PageModel<StockInfoModel>>>(const QString& text)>;

    // Searches `field`'s text `pause` after its last change; `request`
    // stands in for `stockSearch`.
    StockSearch(const PageContext& context, QLineEdit* field, Mode mode, std::chrono::milliseconds pause,
                QObject* parent, Request request = {});
    ~StockSearch() override;

    // The field changed: the pause starts again.
    void restart();
    // Searches `text` now (Retry).
    void searchNow(const QString& text);
    // No pause ends and no reply shows any more (the owner closes).
    void stop();

    // The text searched last ("" at start).
    [[nodiscard]] const QString& query() const { return query_; }
    [[nodiscard]] const State& state() const;
    // Changes with every search's start and end, for the owner's list model.
    [[nodiscard]] toolkit::Notifier<State>& results() const { return *results_; }

private:
    QCoro::Task<void> run(QString text);
    [[nodiscard]] bool isCurrent(const QString& text) const;

    const PageContext& context_;
    QLineEdit* field_;
    Mode mode_;
    std::chrono::milliseconds pauseLength_;
    Request request_;
    toolkit::Notifier<State>* results_ = nullptr;
    std::unique_ptr<toolkit::PageTimer> pause_;
    QString query_;
    bool stopped_ = false;
};

// The metrics of the search pages' lengths: logical pixels, whatever the
// window's scale.
[[nodiscard]] inline PageMetrics searchMetrics()
{
    return PageMetrics(Lengths::logical);
}

// Gives `root` the search look's palette: its texts pure black (white when
// dark) in WindowText, its grey in PlaceholderText, its ground in Base; the
// other roles, and a disabled text's grey, stay the window's. Chosen again
// whenever the palette underneath turns light or dark.
void useSearchPalette(QWidget* root);

// A title of the search look: `message` on one line at `fontSize` logical
// pixels in the window text, as high as its font's line (a label's own
// hint is a pixel taller), whatever font it is given later.
[[nodiscard]] PageLabel* searchTitle(const PageContext& context, Message message, double fontSize, int weight,
                                     QWidget* parent);

// A round icon button: `glyph` `iconSize` wide with `padding` around it, in
// the palette's `role`; `tip` (when given) is its tool tip.
[[nodiscard]] AppButton* searchIconButton(char16_t glyph, double iconSize, QPalette::ColorRole role, Message tip,
                                          QWidget* parent, double padding = 8);
// `title` over `subtitle`, each one line cut with an ellipsis, the pair
// centred vertically in `box`.
struct TitleLines {
    QString title;
    QFont titleFont;
    QColor titleColor;
    QString subtitle;
    QFont subtitleFont;
    QColor subtitleColor;
};
void paintTitleLines(QPainter& painter, const QRectF& box, const TitleLines& lines);

// A button that repaints as the pointer enters and leaves it.
class HoverButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The outlined box with rounded corners, filled with `fill` when given
    // and washed while hovered, focused or pressed.
    void paintFrame(QPainter& painter, double radius, const QColor& border, const std::optional<QColor>& fill) const;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// A button of the search look with a title over a subtitle
// (paintTitleLines) in a rounded outline, an icon at its end and, when its
// look has one, a coloured bar before the text: the search page's training
// cards and the set-up page's choices.
class TitleTile : public HoverButton {
public:
    // The defaults are a plain choice: outline only, no bar.
    struct Look {
        char16_t glyph = 0;
        // The bar before the text; none: the text starts at the padding.
        std::optional<QColor> bar;
        double radius = 10;
        // The outline, and the ground inside it (none: the page's shows
        // through), in a light and a dark palette.
        QColor border;
        QColor darkBorder;
        std::optional<QColor> ground;
        std::optional<QColor> darkGround;
        double titleSize = 16;
        int titleWeight = 500;
        double subtitleSize = 14;
        int subtitleWeight = 400;
        // The least height, and the room above and below the two lines.
        double minHeight = 72;
        double textPadding = 12;
        // Between the text and the end icon.
        double iconGap = 16;
    };

    TitleTile(Look look, QWidget* parent);

    // Texts as given, or catalogue texts read again in the current language.
    void setTexts(QString title, QString subtitle);
    void setTexts(Message title, Message subtitle);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont titleFont() const;
    [[nodiscard]] QFont subtitleFont() const;

    Look look_;
    QString title_;
    QString subtitle_;
    Message titleMessage_ = nullptr;
    Message subtitleMessage_ = nullptr;
};

// The search box: a filled box with rounded corners, a search icon, the
// text and, while the owner asks for it, a clear button that empties it.
class SearchField : public QWidget {
    Q_OBJECT
public:
    // `name` names the line edit; the clear button is `name` + "Clear".
    SearchField(const PageContext& context, const QString& name, Message hint, QWidget* parent);

    [[nodiscard]] QLineEdit* lineEdit() const { return edit_; }
    [[nodiscard]] AppButton* clearButton() const { return clear_; }
    void setClearVisible(bool visible);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyMetrics();

    const PageContext& context_;
    Message hint_;
    QLineEdit* edit_ = nullptr;
    AppButton* clear_ = nullptr;
};

// How a search list paints its rows.
enum class SearchRowStyle {
    stock, // trend icon, title over subtitle, chevron
    plain, // title over subtitle
};
// The model role of a row's subtitle; its title is the display role.
inline constexpr int kSearchSubtitleRole = Qt::UserRole + 1;

// The result list of a search page on the kit's list state view: rows of
// `rows` (not taken over) painted in the search look, the view starting at
// the top for each new answer; the spinner while a search runs (the rows
// never stay under it), the failure with Retry, and `emptyText` when a
// search found nothing. Neither pulled nor paged. The page says when a
// search runs (setLoading) and how it ended (setFailure), and takes a click
// on a row, or Enter on the marked one, from list()->view()'s clicked. Down
// in `field` moves into the rows, the first marked; Up from the first row
// goes back to the field.
[[nodiscard]] ListStateView* buildSearchList(const PageContext& context, SearchRowStyle style, Message emptyText,
                                             QAbstractItemModel* rows, QLineEdit* field, QWidget* parent);

// Names as pills in a wrapping flow; a click on one says chipClicked with its
// index. Tab steps from chip to chip (Backtab back) and Enter or Space on the
// marked one says chipClicked; a click leaves the keyboard where it is.
class HistoryChips : public QWidget {
    Q_OBJECT
public:
    HistoryChips(const PageContext& context, QWidget* parent);

    void setNames(QStringList names);
    [[nodiscard]] const QStringList& names() const { return names_; }
    // The chip the keyboard marks; -1 while none.
    [[nodiscard]] int focusedChip() const { return focused_; }
    // Where chip `index` is at the current width; empty when there is none.
    [[nodiscard]] QRect chipRect(int index) const;

    // The height the chips take at `width`.
    [[nodiscard]] int heightAt(int width) const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void chipClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void fitHeight();
    [[nodiscard]] QFont chipFont() const;
    [[nodiscard]] int chipAt(QPoint point) const;
    [[nodiscard]] std::vector<QRect> layoutChips(int width) const;

    const PageContext& context_;
    QStringList names_;
    int pressed_ = -1;
    int hovered_ = -1;
    int focused_ = -1;
};

} // namespace veldrun
