/*
 * Builds the history page's filter bar and list and turns what the bar holds into requests. The
 * search text lives in its line edit, the kind and the range in kind_ and range_; filter() reads
 * the three together when a first page is loaded. Enter, a chosen kind, a picked range and Reset
 * change their part first and then end in loads_->refresh(). Rows come back through the notifier's
 * state and model_, and opening one pushes the review route with that row's id. The constructor
 * needs its order: the inputs exist before retranslate() fills them, and loads_ is bound before
 * the first load is started.
 */
#include "veldrun_client/src/pages/history/training_history_page.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/history/training_history_delegate.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/list_loads.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// Design sizes of the filter bar.
constexpr double kFilterText = 14.0;
constexpr double kFilterIcon = 20.0;
// The next page is asked for this close to the end, in logical pixels.
constexpr int kHistoryNearEnd = 100;

// The earliest day the range picker offers; the latest is today, set in pickRange.
const QDate kFirstPickableDay(2020, 1, 1);

// The search glyph in the grey of the theme of `palette`.
QIcon searchIcon(int size, const QPalette& palette)
{
    QPixmap pixmap(size, size);
    // A new pixmap starts with undefined contents, so it is cleared before the glyph is drawn;
    // otherwise leftovers could show around it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    MaterialIcons::paint(painter, material_icons::search, QRectF(0, 0, size, size), size, lkThemeOf(palette).grey());
    return QIcon(pixmap);
}

} // namespace

QString historyRangeText(const DateRange& range)
{
    // For display only: arg() writes plain numbers without padding. The dates sent with a request
    // are made in historyFilter, where 5 January 2024 is "2024-01-05" and not "2024-1-5".
    const auto day = [](QDate date) {
        return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
    };
    return day(range.start) + QStringLiteral(" ~ ") + day(range.end);
}

TrainingHistoryFilter historyFilter(const QString& text, std::optional<TrainType> kind,
                                    const std::optional<DateRange>& range)
{
    // A part that is not set keeps the filter's default. Text " abc ", no kind and a range from 5
    // January to 13 February 2024 give query "abc", trainingType untouched, startDate "2024-01-05"
    // and endDate "2024-02-13".
    TrainingHistoryFilter filter;
    filter.query = text.trimmed();
    if (kind) {
        // The length is passed along, so the conversion does not depend on a terminating zero
        // after the value.
        filter.trainingType = QString::fromUtf8(kind->value().data(), static_cast<qsizetype>(kind->value().size()));
    }
    if (range) {
        filter.startDate = range->start.toString(Qt::ISODate);
        filter.endDate = range->end.toString(Qt::ISODate);
    }
    return filter;
}

// --- HistoryRangeButton ----------------------------------------------------------

HistoryRangeButton::HistoryRangeButton(const PageContext& context, QWidget* parent)
    : QAbstractButton(parent), context_(context)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    refitOnScale(this);
}

void HistoryRangeButton::setPicked(bool picked)
{
    // The flag changes only the text's colour, so a repaint is enough; showRange asks for new
    // geometry itself because it also changes the text.
    picked_ = picked;
    update();
}

QSize HistoryRangeButton::sizeHint() const
{
    // Must use the same gap of 6 as textWidth. At scale 1 a text 140 wide gives 140 + 20 + 6 =
    // 166, and textWidth(166) is 140 again, so at its hinted width the text is not cut.
    const int icon = context_.metrics().ri(kFilterIcon);
    return {fontMetrics().horizontalAdvance(text()) + icon + context_.metrics().ri(6),
            std::max(icon, fontMetrics().height())};
}

QSize HistoryRangeButton::minimumSizeHint() const
{
    // Independent of the text, so a long range cannot force the button wide; at scale 1 this is
    // 40, which leaves 14 for the text.
    const int icon = context_.metrics().ri(kFilterIcon);
    return {icon * 2, std::max(icon, fontMetrics().height())};
}

int HistoryRangeButton::textWidth(int width) const
{
    // Never below 1: at scale 1 a width of 20 would give 20 - 20 - 6 = -6, which is no usable
    // width for cutting or drawing the text.
    return std::max(1, width - context_.metrics().ri(kFilterIcon) - context_.metrics().ri(6));
}

void HistoryRangeButton::keyPressEvent(QKeyEvent* event)
{
    // Enter clicks through the helper; other keys go on to the base class, which handles Space.
    if (!clickOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void HistoryRangeButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int icon = context_.metrics().ri(kFilterIcon);
    const int across = textWidth(width());
    painter.setFont(font());
    painter.setPen(palette().color(picked_ ? QPalette::Text : QPalette::PlaceholderText));
    // Cut to the same width as the rectangle it is drawn in, so the text stops before the gap and
    // the icon.
    painter.drawText(QRect(0, 0, across, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     PaintedLines::elided(fontMetrics(), text(), across));
    // Flush with the right edge and centred in height: a button 30 high with an icon of 20 puts it
    // at y = 5.
    MaterialIcons::paint(painter, material_icons::calendarToday,
                         QRectF(width() - icon, (height() - icon) / 2.0, icon, icon), icon,
                         lkThemeOf(palette()).dimText());
    if (toolkit::showsFocusMark(this)) {
        painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.6f), 1.0));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel pen inside the widget's edge pixels; on the
        // bare rectangle half of the line would fall outside and be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

// --- TrainingHistoryPage ---------------------------------------------------------

TrainingHistoryPage::TrainingHistoryPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("trainingHistoryPage"));

    bar_ = new PageAppBar(context_, &S::trainingHistory, this);
    bar_->setBackVisible(true);
    // Filters and list come first because the stacking below takes body_ and the filter widget,
    // and the tab order and retranslate() use the inputs.
    auto* filters = buildFilters();
    buildList();

    stackUnderBar(this, bar_, body_, {.band = filters});
    // The keyboard goes through the bar in reading order: search, Reset, kind, range.
    setTabOrder(search_, reset_);
    setTabOrder(reset_, kindBox_);
    setTabOrder(kindBox_, rangeButton_);

    // The kind box's items were added without text and get their labels here.
    retranslate();
    // Page 1 takes the filters as they are then; a next page continues the
    // rows shown, with their filters.
    loads_ = ListLoads::bind(body_, context_, learnStatisticsProvider,
                             {.loading = [](const LearnStatisticsState& s) { return s.isHistoryLoading; },
                              .hasMore = [](const LearnStatisticsState& s) { return s.hasMoreHistory; },
                              .newest = [](const LearnStatisticsNotifier& n) { return n.newestHistoryLoad(); },
                              .load = [this](LearnStatisticsNotifier& n, bool first) {
                                  // The bar is read only for a first page. Text typed but not yet
                                  // applied therefore has no effect when scrolling loads a next
                                  // page, but a pull to reload picks it up.
                                  return first ? n.refreshHistory(filter()) : n.getTrainingHistory();
                              }});
    // The search field has the keyboard when the page shows.
    setFocusProxy(search_);
    // The first load, without a filter.
    startFirstLoad(this, [this] { loads_->refresh(); });
}

// Row 1: the search field, applied on Enter, and Reset; row 2: the kind and
// the date range, halves of equal width.
QWidget* TrainingHistoryPage::buildFilters()
{
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("historySearch"));
    search_->setClearButtonEnabled(true);
    // Empty for now: the glyph depends on the scale and is set in the followScale callback below.
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    runOnEnter(search_, [this] { applyFilters(); });
    auto* searchFrame = new FieldFrame(search_, this);
    reset_ = new AppButton(AppButton::Kind::text, &S::reset, this);
    reset_->setObjectName(QStringLiteral("historyReset"));
    reset_->setColour(AppButton::role(QPalette::Link));
    connect(reset_, &QAbstractButton::clicked, this, &TrainingHistoryPage::resetFilters);

    kindBox_ = new FieldComboBox;
    kindBox_->setObjectName(QStringLiteral("historyKind"));
    kindBox_->setCursor(Qt::PointingHandCursor);
    kindBox_->setFocusPolicy(Qt::StrongFocus);
    // Item i stands for TrainType::values()[i]. retranslate() labels the items by that index and
    // chooseKind() maps it back, so the order must stay the same in the three places.
    for (std::size_t i = 0; i < TrainType::values().size(); ++i) {
        kindBox_->addItem(QString());
    }
    // Adding the first item can select it; -1 returns the box to no choice, so the placeholder
    // shows and the box agrees with the empty kind_.
    kindBox_->setCurrentIndex(-1);
    // activated comes only from the user's choice, not from setCurrentIndex, so resetting the box
    // does not start a load of its own. It also comes when the current kind is chosen again, which
    // then reloads.
    connect(kindBox_, &QComboBox::activated, this, &TrainingHistoryPage::chooseKind);
    auto* kindFrame = new FieldFrame(kindBox_, this);
    rangeButton_ = new HistoryRangeButton(context_, nullptr);
    rangeButton_->setObjectName(QStringLiteral("historyRange"));
    // The task is not awaited: it starts at once and runs on by itself, and pickRange checks that
    // the page still exists.
    connect(rangeButton_, &QAbstractButton::clicked, this, [this] { (void)pickRange(); });
    auto* rangeFrame = new FieldFrame(rangeButton_, this);

    auto* filters = new QWidget(this);
    filters->setObjectName(QStringLiteral("historyFilters"));
    auto* firstRow = new QHBoxLayout;
    firstRow->addWidget(searchFrame, 1);
    firstRow->addWidget(reset_);
    // Halves whatever they show: a row gives a widget its size hint before
    // it shares out by stretch, so the halves ignore their hints' widths (a
    // long kind wraps, a long range is cut with an ellipsis).
    auto* secondRow = new QHBoxLayout;
    for (QWidget* half : {static_cast<QWidget*>(kindFrame), static_cast<QWidget*>(rangeFrame)}) {
        QSizePolicy policy = half->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        half->setSizePolicy(policy);
        secondRow->addWidget(half, 1);
    }
    auto* filterLayout = new QVBoxLayout(filters);
    filterLayout->addLayout(firstRow);
    filterLayout->addLayout(secondRow);
    followScale(filters, context_, [this, filterLayout, firstRow, secondRow](const PageMetrics& metrics) {
        filterLayout->setContentsMargins(metrics.margins(16, 12, 16, 4));
        filterLayout->setSpacing(metrics.hi(10));
        firstRow->setSpacing(metrics.wi(8));
        secondRow->setSpacing(metrics.wi(12));
        const int icon = metrics.ri(kFilterIcon);
        searchIcon_->setIcon(searchIcon(icon, palette()));
        // Fonts before heights: the minimum height below is measured from the search field's new
        // font.
        for (QWidget* input :
             {static_cast<QWidget*>(search_), static_cast<QWidget*>(kindBox_), static_cast<QWidget*>(rangeButton_)}) {
            input->setFont(sizedFont(input->font(), metrics, kFilterText, 400));
        }
        // One height for the three inputs. At scale 1 a font 19 high gives 19 + 10 = 29, which
        // wins over the icon's 20; with a very small font the icon's size is the floor.
        const int height = QFontMetrics(search_->font()).height() + metrics.ri(10);
        for (QWidget* input : {static_cast<QWidget*>(search_), static_cast<QWidget*>(kindBox_),
                               static_cast<QWidget*>(rangeButton_)}) {
            input->setMinimumHeight(std::max(height, icon));
        }
    });
    return filters;
}

// The list: rows of the notifier's sessions, a spinner while a refresh runs.
void TrainingHistoryPage::buildList()
{
    body_ = new ListStateView(context_.clock(),
                              new EmptyWidget(material_icons::history, &S::noTrainingRecords, nullptr), this);
    body_->setObjectName(QStringLiteral("historyList"));
    body_->emptyView()->setObjectName(QStringLiteral("noTrainingRecords"));
    body_->setRowsKeptWhileLoading(false);
    body_->setFooterNotesShown(false);
    body_->list()->setNearEndDistance(kHistoryNearEnd);
    model_ = new toolkit::ListModelAdapter<TrainingSessionModel>(
        context_.scope(), learnStatisticsProvider,
        [](const LearnStatisticsState& state) { return state.trainingHistory.items(); }, &trainingHistoryRowData, this);
    // Sessions are matched by id alone, so one that comes back with other figures still counts as
    // the same session.
    model_->setSame([](const TrainingSessionModel& a, const TrainingSessionModel& b) { return a.id() == b.id(); });
    rows_ = new TrainingHistoryDelegate(this);
    rows_->attach(body_->list()->view());
    body_->setModel(model_);
    connect(rows_, &CardListDelegate::opened, this, &TrainingHistoryPage::openSession);
}

TrainingHistoryPage::~TrainingHistoryPage() = default;

TrainingHistoryFilter TrainingHistoryPage::filter() const
{
    return historyFilter(search_->text(), kind_, range_);
}

void TrainingHistoryPage::applyFilters()
{
    loads_->refresh();
}

void TrainingHistoryPage::resetFilters()
{
    // The shown inputs and the stored values are separate, so both are emptied: clearing the box
    // alone would leave kind_ in the next request. The single refresh comes last, when filter()
    // already reads three empty parts.
    search_->clear();
    kind_.reset();
    kindBox_->setCurrentIndex(-1);
    range_.reset();
    showRange();
    loads_->refresh();
}

void TrainingHistoryPage::chooseKind(int index)
{
    const auto& kinds = TrainType::values();
    // The index goes straight into the list of kinds, so -1 or anything past the end is dropped,
    // leaving kind_ as it was.
    if (index < 0 || index >= static_cast<int>(kinds.size())) {
        return;
    }
    kind_ = kinds[static_cast<std::size_t>(index)];
    applyFilters();
}

QCoro::Task<> TrainingHistoryPage::pickRange()
{
    // Taken before the wait: the page can be destroyed while the dialog is open, and after
    // co_await no member may be touched until this has been checked.
    const QPointer<TrainingHistoryPage> self(this);
    DateRangePickerOptions options;
    options.initialRange = range_;
    options.firstDate = kFirstPickableDay;
    // Read at each opening, so a page left open past midnight offers the new day.
    options.lastDate = context_.clock().now().toLocalTime().date();
    auto pick = DateRangePickerDialog::pick(context_, this, std::move(options));
    const toolkit::Dropped dropped{"picking the history's dates"};
    // Two layers: the inner optional is the dialog's answer, the outer one comes from guarded.
    // Empty at either layer keeps the present range and loads nothing.
    const std::optional<std::optional<DateRange>> picked =
        co_await toolkit::guarded(std::move(pick), dropped);
    if (!self || !picked || !*picked) {
        co_return;
    }
    // Stored first, since both the button's text and the request read range_.
    range_ = **picked;
    showRange();
    applyFilters();
}

void TrainingHistoryPage::retranslate()
{
    const S& s = S::current();
    search_->setPlaceholderText(s.searchStockHint());
    kindBox_->setPlaceholderText(s.trainType());
    const auto& kinds = TrainType::values();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        kindBox_->setItemText(static_cast<int>(i), kinds[i].label());
    }
    kindBox_->update();
    // The button's hint is translated too, so it is written again; a picked range comes out
    // unchanged.
    showRange();
}

void TrainingHistoryPage::showRange()
{
    rangeButton_->setPicked(range_.has_value());
    rangeButton_->setText(range_ ? historyRangeText(*range_) : S::current().selectDate());
    // The button may cut a long range, so the tooltip carries it in full; the hint gets none.
    // Reads the button's text, so it has to follow setText.
    rangeButton_->setToolTip(range_ ? rangeButton_->text() : QString());
    // The size hint depends on the text that was just replaced.
    rangeButton_->updateGeometry();
}

void TrainingHistoryPage::openSession(const QModelIndex& index)
{
    // Checked against the present row count, so an index past the end of the list opens nothing.
    if (index.isValid() && index.row() < model_->rowCount()) {
        context_.router().push(AppLocations::trainingReview(index.data(HistoryIdRole).toString()));
    }
}

void TrainingHistoryPage::changeEvent(QEvent* event)
{
    // Texts set by hand do not follow a change of language, so they are written again here.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

} // namespace veldrun
