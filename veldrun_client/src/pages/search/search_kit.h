#pragma once
// Pieces of the stock search page, the target set-up page and its stock
// picker. They paint with the current colour set, take their lengths and
// font sizes in logical pixels (searchMetrics: the same in every window)
// and re-read catalogue texts on a language switch.

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/app_button.h"

#include <QAbstractButton>
#include <QStackedWidget>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPainter;
class QListView;
class QStandardItemModel;

namespace veldrun {

class LKTheme;
class FailureView;
class LoadingWidget;

class PageContext;

// A catalogue text, read again on every language switch.
using Message = QString (S::*)() const;

// The metrics of the search pages' lengths: logical pixels, whatever the
// window's scale.
[[nodiscard]] inline PageMetrics searchMetrics()
{
    return PageMetrics(Lengths::logical);
}

// Which colour of the current colour set a piece paints with.
enum class SearchTone { t1, t2, primary, onPrimary, redAccent };

[[nodiscard]] QColor searchToneColor(const LKTheme& theme, SearchTone tone);
// The tone of the current colour set, read at each paint (a search AppButton).
[[nodiscard]] AppButton::Colour searchToneColour(SearchTone tone);
// A round icon button: `glyph` `iconSize` wide with `padding` around it, in
// `tone`; `tip` (when given) is its tool tip.
[[nodiscard]] AppButton* searchIconButton(char16_t glyph, double iconSize, SearchTone tone, Message tip,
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
    // The outlined box with rounded corners, filled with `fill` when given
    // and washed while hovered, focused or pressed.
    void paintFrame(QPainter& painter, double radius, const QColor& border, const std::optional<QColor>& fill) const;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// One line of text, cut with an ellipsis when too long.
class SearchText : public QWidget {
    Q_OBJECT
public:
    SearchText(const PageContext& context, Message message, double fontSize, int weight, SearchTone tone,
               QWidget* parent);

    [[nodiscard]] QString text() const { return text_; }
    void setMessage(Message message);
    // Any text, not from the catalogue.
    void setPlainText(const QString& text);
    [[nodiscard]] SearchTone tone() const { return tone_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont textFont() const;

    const PageContext& context_;
    Message message_ = nullptr;
    QString text_;
    double fontSize_;
    int weight_;
    SearchTone tone_;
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

// One row of a result list.
struct SearchRow {
    QString title;
    QString subtitle;
};

// What a search shows: a spinner while it runs, the rows, or a line saying
// nothing was found. A click on a row says rowClicked.
class SearchResultsView : public QStackedWidget {
    Q_OBJECT
public:
    enum class RowStyle {
        stock,  // trend icon, title over subtitle, chevron
        plain,  // title over subtitle
    };

    SearchResultsView(const PageContext& context, RowStyle style, Message emptyText, double emptyFontSize,
                      QWidget* parent);

    void showSearching();
    // The rows, or the empty line when there are none.
    void showRows(const std::vector<SearchRow>& rows);
    // A failed search: its text with Retry.
    void showFailure(const QString& text);

    [[nodiscard]] bool isSearching() const;
    [[nodiscard]] bool isEmptyShown() const;
    [[nodiscard]] bool isFailureShown() const;
    [[nodiscard]] QListView* list() const { return list_; }
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] SearchRow row(int index) const;
    // The row's rectangle in the list's viewport.
    [[nodiscard]] QRect rowRect(int index) const;

signals:
    void rowClicked(int index);
    void retryRequested();

private:
    LoadingWidget* spinner_ = nullptr;
    FailureView* failure_ = nullptr;
    QListView* list_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    SearchText* empty_ = nullptr;
};

// Names as pills in a wrapping flow; a click on one calls onClick with its index.
class HistoryChips : public QWidget {
public:
    HistoryChips(const PageContext& context, QWidget* parent);

    std::function<void(int)> onClick;

    void setNames(QStringList names);
    [[nodiscard]] const QStringList& names() const { return names_; }
    // Where chip `index` is at the current width; empty when there is none.
    [[nodiscard]] QRect chipRect(int index) const;

    // The height the chips take at `width`.
    [[nodiscard]] int heightAt(int width) const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    [[nodiscard]] QFont chipFont() const;
    [[nodiscard]] int chipAt(QPoint point) const;
    [[nodiscard]] std::vector<QRect> layoutChips(int width) const;

    const PageContext& context_;
    QStringList names_;
    int pressed_ = -1;
    int hovered_ = -1;
};

} // namespace veldrun
