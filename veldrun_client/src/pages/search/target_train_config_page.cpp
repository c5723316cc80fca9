/*
 * Collects a stock and a start date on two tiles and starts a training session with them. A click
 * on a tile runs a coroutine that awaits its picker, stores the answer and refreshes the texts;
 * one flag, shared by both, lets only one picker be open at a time. The start button reads the
 * stored values and refuses to go on without a stock. The tiles' texts are derived from the stored
 * values by refresh(), which also runs when the language changes.
 */
#include "veldrun_client/src/pages/search/target_train_config_page.h"

#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/pages/search/hover_button.h"
#include "veldrun_client/src/pages/search/search_palette.h"
#include "veldrun_client/src/pages/search/stock_search_delegate.h"
#include "veldrun_client/src/pages/search/title_tile.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

namespace target_config {

// A choice: title over subtitle in a light grey outline (in either theme),
// `glyph` at the end.
TitleTile* buildChoice(char16_t glyph, QWidget* parent)
{
    // The theme's light grey is the same in either theme.
    const QColor outline = themeColour(&LKTheme::lightGrey, parent->palette());
    // Both borders are set because the tile picks one by theme; with the same colour in each, the
    // outline does not change.
    return new TitleTile({.glyph = glyph, .border = outline, .darkBorder = outline}, parent);
}

// The full-width blue button with white text, in either theme.
class EnterButton : public HoverButton {
public:
    EnterButton(const PageContext& context, QWidget* parent) : HoverButton(parent), context_(context)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override { return searchMetrics().size(300, 50); }
    // The minimum width is 0, so the button never keeps the page from getting narrower; its height
    // stays that of the hint.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A radius of half the height makes the ends half circles: at 50 high, the radius is 25.
        path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        QColor fill(0xFF2196F3u);
        // Pressed is tested first, so a button held down under the mouse gets darker, not lighter.
        // A factor of 115 divides the colour's brightness by 1.15, taking its strongest channel
        // from 243 to about 211.
        if (isDown()) {
            fill = fill.darker(115);
        } else if (underMouse() || toolkit::showsFocusMark(this)) {
            fill = fill.lighter(108);
        }
        painter.fillPath(path, fill);
        painter.setFont(sizedFont(font(), searchMetrics(), 18, 500));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    const PageContext& context_;
};

} // namespace target_config

// The default start is 365 days of seconds before now and keeps the time of day. Over a leap day
// it is not the same calendar date: from noon on 1 March 2024 it gives 2 March 2023.
TargetTrainConfigPage::TargetTrainConfigPage(const PageContext& context, QString type, QWidget* parent)
    : QWidget(parent), context_(context), type_(std::move(type)),
      startDate_(context.clock().now().toLocalTime().addSecs(-kDefaultLookbackSeconds))
{
    setObjectName(QStringLiteral("targetTrainConfigPage"));
    useSearchPalette(this);

    auto* barPanel = new RoundedPanel(context_, 0, this, Lengths::logical);
    barPanel->setObjectName(QStringLiteral("targetConfigBar"));
    barPanel->setFill([](const QRectF&, const QPalette& palette) { return QBrush(lkThemeOf(palette).appBarBg()); });
    appBar_ = barPanel;
    appBar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    back_ = searchIconButton(material_icons::arrowBack, 24, AppButton::role(QPalette::WindowText), &S::back, appBar_);
    back_->setObjectName(QStringLiteral("targetConfigBack"));
    connect(back_, &QAbstractButton::clicked, this, [this] {
        // The page pops only while it is the current one, so a click that comes when another page
        // is already on top, or this one is leaving, does not pop the wrong page.
        if (context_.router().currentPage() == this) {
            context_.router().maybePop();
        }
    });
    // Esc goes through the back button's click and so keeps the same check.
    addPageKey(this, QKeySequence(Qt::Key_Escape), [this] { back_->click(); });
    title_ = searchTitle(context_, &S::targetTrainingConfig, 18, 600, appBar_);
    title_->setObjectName(QStringLiteral("targetConfigTitle"));
    auto* bar = new QHBoxLayout(appBar_);
    bar->addWidget(back_);
    bar->addWidget(title_, 1);

    body_ = new QWidget(this);
    stockTile_ = target_config::buildChoice(material_icons::search, body_);
    stockTile_->setObjectName(QStringLiteral("stockTile"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
    // without being held. The same goes for the date tile.
    connect(stockTile_, &QAbstractButton::clicked, this, [this] { (void)pickStock(); });
    dateTile_ = target_config::buildChoice(material_icons::calendarToday, body_);
    dateTile_->setObjectName(QStringLiteral("dateTile"));
    connect(dateTile_, &QAbstractButton::clicked, this, [this] { (void)pickDate(); });
    auto* enter = new target_config::EnterButton(context_, body_);
    enter->setObjectName(QStringLiteral("enterTrainingButton"));
    connect(enter, &QAbstractButton::clicked, this, &TargetTrainConfigPage::startTraining);
    enter_ = enter;
    // The gaps are empty widgets rather than layout spacing, so that applyMetrics() can give each
    // its own scaled height.
    stockGap_ = new QWidget(body_);
    bottomGap_ = new QWidget(body_);

    auto* column = new QVBoxLayout(body_);
    column->setSpacing(0);
    column->addWidget(stockTile_);
    column->addWidget(stockGap_);
    column->addWidget(dateTile_);
    // The stretch takes the spare height and pushes the start button to the bottom.
    column->addStretch(1);
    column->addWidget(enter_);
    column->addWidget(bottomGap_);

    stackUnderBar(this, appBar_, body_);
    // On the search look's ground, not the window's.
    setBackgroundRole(QPalette::Base);

    // The calls form a chain, stock, date, start: the second must begin with the tile the first
    // one ended on.
    setTabOrder(stockTile_, dateTile_);
    setTabOrder(dateTile_, enter_);
    // Enter opens the focused choice, else starts.
    pressOnEnter(this, enter_);

    // These two come last: applyMetrics() needs both layouts to be installed, and refresh() writes
    // to the tiles and the button.
    applyMetrics();
    refresh();
}

QStringList TargetTrainConfigPage::stockTileTexts() const
{
    return {stockTile_->title(), stockTile_->subtitle()};
}

QStringList TargetTrainConfigPage::dateTileTexts() const
{
    return {dateTile_->title(), dateTile_->subtitle()};
}

// The cast holds because the constructor gives the bar a QHBoxLayout; another kind of layout there
// would need a change here.
void TargetTrainConfigPage::applyMetrics()
{
    const PageMetrics metrics = searchMetrics();
    appBar_->layout()->setContentsMargins(metrics.wi(4), metrics.hi(8), metrics.wi(16), metrics.hi(8));
    static_cast<QBoxLayout*>(appBar_->layout())->setSpacing(metrics.wi(4));
    body_->layout()->setContentsMargins(metrics.margins(16, 16, 16, 16));
    stockGap_->setFixedHeight(metrics.hi(20));
    bottomGap_->setFixedHeight(metrics.hi(30));
}

void TargetTrainConfigPage::refresh()
{
    // The texts are read afresh from the current language on each call, so nothing translated is
    // kept in the page. Without a stock, the tile shows the prompt to search for one.
    const S& s = S::current();
    if (stock_.has_value()) {
        stockTile_->setTexts(stock_->value(QStringLiteral("name")).toString(),
                             stock_->value(QStringLiteral("ts_code")).toString());
    } else {
        stockTile_->setTexts(s.clickToSearchStock(), s.codeOrPinyinInitials());
    }
    dateTile_->setTexts(s.startDate(), startDate_.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));
    enter_->setText(s.enterTraining());
}

QCoro::Task<void> TargetTrainConfigPage::pickStock()
{
    if (picking_) {
        co_return;
    }
    picking_ = true;
    // The page can be deleted while the picker is open. After the await, `self` is tested before
    // picking_ or any other member is touched.
    const QPointer<TargetTrainConfigPage> self(this);
    const PageContext* context = &context_;
    const std::optional<QVariantMap> picked = co_await StockSearchDelegate::pick(*context, this);
    if (!self) {
        co_return;
    }
    picking_ = false;
    // Closing the picker without a choice keeps the stock chosen earlier.
    if (picked.has_value()) {
        stock_ = *picked;
        refresh();
    }
}

QCoro::Task<void> TargetTrainConfigPage::pickDate()
{
    if (picking_) {
        co_return;
    }
    picking_ = true;
    const QPointer<TargetTrainConfigPage> self(this);
    // The picker opens on the date now set, so a second visit starts from the last choice.
    auto pick = pickTrainingStartDate(context_, this,
                                      {.firstDate = kFirstDate, .initialDate = startDate_.toLocalTime().date()});
    const std::optional<QDate> picked = co_await std::move(pick);
    if (!self) {
        co_return;
    }
    picking_ = false;
    if (picked.has_value()) {
        // A picked day is that day's local midnight.
        const QDateTime midnight(*picked, QTime(0, 0));
        // The comparison includes the time. The default start has a time of day, say 14:30, so
        // picking that same day still moves it to 00:00; picking the same day once more changes
        // nothing.
        if (midnight != startDate_) {
            startDate_ = midnight;
            refresh();
        }
    }
}

void TargetTrainConfigPage::startTraining()
{
    if (!stock_.has_value()) {
        // The feedback object may be absent; then there is no toast, but the start is refused all
        // the same.
        if (const auto feedback = context_.feedback()) {
            feedback->showToast(S::current().pleaseSelectAStockFirst());
        }
        return;
    }
    // The calendar day the user sees, not its UTC instant.
    const QString startDate = startDate_.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
    // A stored stock is a map from the picker, which always holds "ts_code".
    const QString tsCode = stock_->value(QStringLiteral("ts_code")).toString();
    (void)CommonUtil::onStartTraining(this, &context_.scope(), TrainType::fromValue(type_.toStdString()), false,
                                      startDate, tsCode);
}

void TargetTrainConfigPage::changeEvent(QEvent* event)
{
    // The page's texts were set as plain strings, so they stay in the old language until refresh()
    // sets them again.
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

} // namespace veldrun
