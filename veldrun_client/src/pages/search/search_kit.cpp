#include "veldrun_client/src/pages/search/search_kit.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_state_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <utility>

namespace veldrun {

namespace search_kit {

constexpr double kFieldHeight = 40;
constexpr double kFieldRadius = 10;
constexpr double kFieldIconSize = 20;
constexpr double kFieldFontSize = 14;
constexpr double kHintFontSize = 13;
constexpr double kClearIconSize = 16;
constexpr double kRowHeight = 64;
constexpr double kRowPadding = 20;
constexpr double kRowIconSize = 20;
constexpr double kChevronSize = 16;
constexpr double kTitleFontSize = 16;
constexpr double kSubtitleFontSize = 14;
constexpr int kSpinnerSize = 20;
constexpr double kChipSpacing = 10;
constexpr double kChipPaddingH = 16;
constexpr double kChipPaddingV = 8;
constexpr double kChipFontSize = 13;

constexpr int kSubtitleRole = Qt::UserRole + 1;

// Paints rows: the stock style has a trend icon before and a chevron after.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(const PageContext& context, SearchResultsView::RowStyle style, QObject* parent)
        : QStyledItemDelegate(parent),
          context_(context),
          style_(style)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const override
    {
        return {option.rect.width(), searchMetrics().hi(kRowHeight)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const LKTheme& theme = currentLKTheme();
        const PageMetrics metrics = searchMetrics();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
            QColor hover = theme.t2();
            hover.setAlphaF(0.08f);
            painter->fillRect(option.rect, hover);
        }
        QRectF box = QRectF(option.rect).adjusted(metrics.w(kRowPadding), 0, -metrics.w(kRowPadding), 0);
        const double middle = box.center().y();
        if (style_ == SearchResultsView::RowStyle::stock) {
            const double icon = metrics.r(kRowIconSize);
            MaterialIcons::paint(*painter, material_icons::trendingUp, QRectF(box.left(), middle - icon / 2, icon, icon),
                                 qRound(icon), searchToneColor(theme, SearchTone::redAccent));
            const double chevron = metrics.r(kChevronSize);
            MaterialIcons::paint(*painter, material_icons::chevronRight,
                                 QRectF(box.right() - chevron, middle - chevron / 2, chevron, chevron), qRound(chevron),
                                 theme.t2());
            box.adjust(icon + metrics.w(16), 0, -(chevron + metrics.w(16)), 0);
        }
        paintTitleLines(*painter, box,
                        {index.data(Qt::DisplayRole).toString(), sizedFont(option.font, metrics, kTitleFontSize, 500),
                         theme.t1(), index.data(kSubtitleRole).toString(),
                         sizedFont(option.font, metrics, kSubtitleFontSize, 400), theme.t2()});
        painter->restore();
    }

private:
    const PageContext& context_;
    SearchResultsView::RowStyle style_;
};

} // namespace search_kit

AppButton::Colour searchToneColour(SearchTone tone)
{
    return [tone](const QWidget&) { return searchToneColor(currentLKTheme(), tone); };
}

AppButton* searchIconButton(char16_t glyph, double iconSize, SearchTone tone, Message tip, QWidget* parent,
                            double padding)
{
    auto* button = new AppButton(AppButton::Kind::icon, tip, parent, AppButton::logical(AppButton::searchStyle()));
    button->setGlyph(glyph);
    button->setIconDesign(iconSize, padding);
    button->setColour(searchToneColour(tone));
    return button;
}

QColor searchToneColor(const LKTheme& theme, SearchTone tone)
{
    switch (tone) {
    case SearchTone::t1:
        return theme.t1();
    case SearchTone::t2:
        return theme.t2();
    case SearchTone::primary:
        return theme.primaryColor();
    case SearchTone::onPrimary:
        return QColor(Qt::white);
    case SearchTone::redAccent:
        return QColor(0xFFFF5252u);
    }
    return theme.t1();
}

void paintTitleLines(QPainter& painter, const QRectF& box, const TitleLines& lines)
{
    const QFontMetricsF titleMetrics(lines.titleFont);
    const QFontMetricsF subtitleMetrics(lines.subtitleFont);
    const double top = box.center().y() - (titleMetrics.height() + subtitleMetrics.height()) / 2;
    const auto line = [&](const QFont& font, const QFontMetricsF& metrics, const QString& text, double y,
                          const QColor& color) {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, box.width()));
    };
    line(lines.titleFont, titleMetrics, lines.title, top, lines.titleColor);
    line(lines.subtitleFont, subtitleMetrics, lines.subtitle, top + titleMetrics.height(), lines.subtitleColor);
}

void HoverButton::paintFrame(QPainter& painter, double radius, const QColor& border,
                             const std::optional<QColor>& fill) const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (fill.has_value()) {
        painter.fillPath(path, *fill);
    }
    if (isDown() || underMouse() || hasFocus()) {
        QColor wash = currentLKTheme().t2();
        wash.setAlphaF(isDown() ? 0.14f : 0.06f);
        painter.fillPath(path, wash);
    }
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent* event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

// --- SearchText -----------------------------------------------------------------

SearchText::SearchText(const PageContext& context, Message message, double fontSize, int weight, SearchTone tone,
                       QWidget* parent)
    : QWidget(parent),
      context_(context),
      fontSize_(fontSize),
      weight_(weight),
      tone_(tone)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMessage(message);
}

void SearchText::setMessage(Message message)
{
    message_ = message;
    setPlainText(message != nullptr ? (S::current().*message)() : QString());
    message_ = message;
}

void SearchText::setPlainText(const QString& text)
{
    message_ = nullptr;
    if (text != text_) {
        text_ = text;
        updateGeometry();
        update();
    }
}

QFont SearchText::textFont() const
{
    return sizedFont(font(), searchMetrics(), fontSize_, weight_);
}

QSize SearchText::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

QSize SearchText::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void SearchText::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(searchToneColor(currentLKTheme(), tone_));
    const QFontMetrics metrics(font);
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft);
    painter.drawText(rect(), static_cast<int>(horizontal | Qt::AlignVCenter),
                     metrics.elidedText(text_, Qt::ElideRight, width()));
}

void SearchText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && message_ != nullptr) {
        setMessage(message_);
    } else if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

// --- SearchField ----------------------------------------------------------------

SearchField::SearchField(const PageContext& context, const QString& name, Message hint, QWidget* parent)
    : QWidget(parent),
      context_(context),
      hint_(hint)
{
    setObjectName(name + QStringLiteral("Box"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(name);
    edit_->setFrame(false);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    edit_->setPalette(palette);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The hint is painted by the box, at its own size.
    connect(edit_, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));

    clear_ = searchIconButton(material_icons::cancel, search_kit::kClearIconSize, SearchTone::t2, nullptr, this, 6);
    clear_->setObjectName(name + QStringLiteral("Clear"));
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->hide();
    connect(clear_, &QAbstractButton::clicked, edit_, [this] {
        edit_->clear();
        edit_->setFocus(Qt::OtherFocusReason);
    });

    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->addWidget(edit_, 1);
    row->addWidget(clear_);
    applyMetrics();
}

void SearchField::setClearVisible(bool visible)
{
    clear_->setVisible(visible);
}

QSize SearchField::sizeHint() const
{
    const PageMetrics metrics = searchMetrics();
    return {metrics.wi(240), metrics.hi(search_kit::kFieldHeight)};
}

void SearchField::applyMetrics()
{
    const PageMetrics metrics = searchMetrics();
    setFixedHeight(metrics.hi(search_kit::kFieldHeight));
    // Room for the search icon before the text.
    layout()->setContentsMargins(metrics.wi(10 + search_kit::kFieldIconSize + 8), 0, metrics.wi(4), 0);
    edit_->setFont(sizedFont(font(), metrics, search_kit::kFieldFontSize, 400));
    edit_->setTextMargins(0, metrics.hi(10) / 4, 0, metrics.hi(10) / 4);
    updateGeometry();
}

void SearchField::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const LKTheme& theme = currentLKTheme();
    const PageMetrics metrics = searchMetrics();
    QPainterPath path;
    const double radius = metrics.r(search_kit::kFieldRadius);
    path.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(path, theme.pageBg2());
    const double icon = metrics.r(search_kit::kFieldIconSize);
    MaterialIcons::paint(painter, material_icons::search,
                         QRectF(metrics.w(10), (height() - icon) / 2, icon, icon), qRound(icon), theme.t2());
    if (edit_->text().isEmpty() && hint_ != nullptr) {
        const QFont font = sizedFont(this->font(), metrics, search_kit::kHintFontSize, 400);
        painter.setFont(font);
        painter.setPen(theme.t2());
        const QRect box = edit_->geometry().adjusted(2, 0, 0, 0);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText((S::current().*hint_)(), Qt::ElideRight, box.width()));
    }
}

// --- SearchResultsView ----------------------------------------------------------

SearchResultsView::SearchResultsView(const PageContext& context, RowStyle style, Message emptyText,
                                     double emptyFontSize, QWidget* parent)
    : QStackedWidget(parent)
{
    auto* spinnerPage = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinner_ = new LoadingWidget(search_kit::kSpinnerSize, spinnerPage);
    spinner_->setObjectName(QStringLiteral("searchSpinner"));
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    addWidget(spinnerPage);

    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("searchResults"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setUniformItemSizes(true);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setItemDelegate(new search_kit::RowDelegate(context, style, list_));
    model_ = new QStandardItemModel(this);
    list_->setModel(model_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { emit rowClicked(index.row()); });
    addWidget(list_);

    auto* emptyPage = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(emptyPage);
    empty_ = new SearchText(context, emptyText, emptyFontSize, 400, SearchTone::t2, emptyPage);
    empty_->setObjectName(QStringLiteral("searchEmpty"));
    emptyLayout->addWidget(empty_, 0, Qt::AlignCenter);
    addWidget(emptyPage);
    failure_ = new FailureView(this);
    connect(failure_, &FailureView::retryRequested, this, &SearchResultsView::retryRequested);
    addWidget(failure_);
    setCurrentWidget(emptyPage);
}

void SearchResultsView::showFailure(const QString& text)
{
    failure_->setText(text);
    setCurrentWidget(failure_);
}

bool SearchResultsView::isFailureShown() const
{
    return currentWidget() == failure_;
}

void SearchResultsView::showSearching()
{
    setCurrentWidget(spinner_->parentWidget());
}

void SearchResultsView::showRows(const std::vector<SearchRow>& rows)
{
    model_->clear();
    for (const SearchRow& row : rows) {
        auto* item = new QStandardItem(row.title);
        item->setData(row.subtitle, search_kit::kSubtitleRole);
        item->setToolTip(row.title + QLatin1Char('\n') + row.subtitle);
        model_->appendRow(item);
    }
    list_->scrollToTop();
    setCurrentWidget(rows.empty() ? empty_->parentWidget() : list_);
}

bool SearchResultsView::isSearching() const
{
    return currentWidget() == spinner_->parentWidget();
}

bool SearchResultsView::isEmptyShown() const
{
    return currentWidget() == empty_->parentWidget();
}

int SearchResultsView::rowCount() const
{
    return model_->rowCount();
}

SearchRow SearchResultsView::row(int index) const
{
    const QModelIndex at = model_->index(index, 0);
    return {at.data(Qt::DisplayRole).toString(), at.data(search_kit::kSubtitleRole).toString()};
}

QRect SearchResultsView::rowRect(int index) const
{
    return list_->visualRect(model_->index(index, 0));
}

// --- HistoryChips ---------------------------------------------------------------

HistoryChips::HistoryChips(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("historyChips"));
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fitHeight();
}

void HistoryChips::setNames(QStringList names)
{
    names_ = std::move(names);
    fitHeight();
    update();
}

// The flow's height follows the width it is given.
void HistoryChips::fitHeight()
{
    const int height = heightAt(width());
    if (height != this->height() || minimumHeight() != height) {
        setFixedHeight(height);
    }
}

void HistoryChips::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

QRect HistoryChips::chipRect(int index) const
{
    const std::vector<QRect> rects = layoutChips(width());
    return index >= 0 && index < static_cast<int>(rects.size()) ? rects[static_cast<std::size_t>(index)] : QRect();
}

int HistoryChips::heightAt(int width) const
{
    const std::vector<QRect> rects = layoutChips(width);
    return rects.empty() ? 0 : rects.back().bottom() + 1;
}

QSize HistoryChips::sizeHint() const
{
    return {searchMetrics().wi(300), heightAt(width())};
}

QSize HistoryChips::minimumSizeHint() const
{
    return {0, heightAt(width())};
}

void HistoryChips::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const LKTheme& theme = currentLKTheme();
    const PageMetrics metrics = searchMetrics();
    const QFont font = chipFont();
    painter.setFont(font);
    const std::vector<QRect> rects = layoutChips(width());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const QRectF box(rects[i]);
        QPainterPath path;
        path.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(path, theme.pageBg2());
        if (static_cast<int>(i) == hovered_) {
            QColor wash = theme.t2();
            wash.setAlphaF(0.12f);
            painter.fillPath(path, wash);
        }
        painter.setPen(theme.t1());
        const int padX = metrics.wi(search_kit::kChipPaddingH);
        const QRectF text = box.adjusted(padX, 0, -padX, 0);
        painter.drawText(text, Qt::AlignCenter,
                         QFontMetrics(font).elidedText(names_[static_cast<qsizetype>(i)], Qt::ElideRight,
                                                       qFloor(text.width())));
    }
}

void HistoryChips::mousePressEvent(QMouseEvent* event)
{
    pressed_ = chipAt(event->position().toPoint());
}

void HistoryChips::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = chipAt(event->position().toPoint());
    const int pressed = std::exchange(pressed_, -1);
    if (index >= 0 && index == pressed && onClick) {
        onClick(index);
    }
}

void HistoryChips::mouseMoveEvent(QMouseEvent* event)
{
    const int index = chipAt(event->position().toPoint());
    if (index != hovered_) {
        hovered_ = index;
        update();
    }
}

void HistoryChips::leaveEvent(QEvent* /*event*/)
{
    hovered_ = -1;
    update();
}

QFont HistoryChips::chipFont() const
{
    return sizedFont(font(), searchMetrics(), search_kit::kChipFontSize, 400);
}

int HistoryChips::chipAt(QPoint point) const
{
    const std::vector<QRect> rects = layoutChips(width());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<QRect> HistoryChips::layoutChips(int width) const
{
    const PageMetrics metrics = searchMetrics();
    const QFontMetrics fm(chipFont());
    const int spacingX = metrics.wi(search_kit::kChipSpacing);
    const int spacingY = metrics.hi(search_kit::kChipSpacing);
    const int padX = metrics.wi(search_kit::kChipPaddingH);
    const int height = fm.height() + 2 * metrics.hi(search_kit::kChipPaddingV);
    std::vector<QRect> rects;
    int x = 0;
    int y = 0;
    for (const QString& name : names_) {
        const int chip = std::min(width, fm.horizontalAdvance(name) + 1 + 2 * padX);
        if (x > 0 && x + chip > width) {
            x = 0;
            y += height + spacingY;
        }
        rects.emplace_back(x, y, chip, height);
        x += chip + spacingX;
    }
    return rects;
}

} // namespace veldrun
