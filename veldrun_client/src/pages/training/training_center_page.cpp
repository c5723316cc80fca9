/*
 * Builds the training centre as one scrolled column under an app bar and keeps it in step with
 * three watched states: statistics, configuration and sign-in. The widgets are built once, before
 * the watches are set up, because the callbacks write straight into them. reload() fetches the
 * figures and sessions when the page comes into view, on Retry and on a sign-in while in view. It
 * draws no results itself: they reach the labels through the statistics watch, and reload()
 * reports only loading and failure. The cards come from two tables that say whether a tap starts a
 * training or opens a location.
 */
#include "veldrun_client/src/pages/training/training_center_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "toolkit/src/visibility_tracker.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/training/training_history_item.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/painted_lines.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/scroll_column.h"
#include "veldrun_client/src/widget/show_pooled.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <optional>

namespace veldrun {

namespace {

// One card of the two sections: a start kind or a location to push.
struct CentreCardEntry {
    const char* name;
    Message label;
    char16_t icon;
    QColor color; // invalid: the primary colour
    // Each entry in the tables below sets one of these two: with a `start` a tap begins that
    // training at once, without one it pushes `location`.
    std::optional<TrainType> start;
    QString location;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid
// and does not depend on the order in which other files' statics are set up. The labels are
// messages and not texts, so a change of language needs no rebuild.
const std::vector<CentreCardEntry>& centreDailyCards()
{
    static const std::vector<CentreCardEntry> cards{
        {"randomCard", &S::blindBoxRandomTraining, material_icons::shuffle, QColor(), TrainType::random, {}},
        {"customCard", &S::fixedPointReview, material_icons::search, QColor(0xFFFF9800u), std::nullopt,
         AppLocations::targetTrainConfig(TrainType::custom)},
        {"limitUpCard", &S::limitUpChallenge, material_icons::trendingUp, QColor(0xFFFF5252u), TrainType::limitUp, {}},
        {"limitDownCard", &S::limitDownBaptism, material_icons::trendingDown, QColor(0xFF607D8Bu),
         TrainType::limitDown, {}},
        {"breakoutCard", &S::strongBreakout, material_icons::bolt, QColor(0xFFE040FBu), TrainType::breakout, {}},
        {"strategiesCard", &S::moreStrategyTraining, material_icons::rocket, QColor(0xFFFF5722u), std::nullopt,
         AppLocations::allStrategies},
    };
    return cards;
}

// The order here is the order in the grid, row by row: these four fill two rows of 2, or a row of
// 3 and a single card on the wide layout.
const std::vector<CentreCardEntry>& centreMinuteCards()
{
    static const std::vector<CentreCardEntry> cards{
        {"minRandomCard", &S::minRandom, material_icons::timerOutlined, QColor(0xFF009688u), TrainType::minRandom, {}},
        {"minTargetCard", &S::minTarget, material_icons::historyToggleOff, QColor(0xFF536DFEu), std::nullopt,
         AppLocations::targetTrainConfig(TrainType::minTarget)},
        {"minThreeDayRandomCard", &S::minThreeDayRandom, material_icons::viewWeekOutlined, QColor(0xFFFF9800u),
         TrainType::minThreeDayRandom, {}},
        {"minThreeDayTargetCard", &S::minThreeDayTarget, material_icons::calendarViewWeek, QColor(0xFFFF4081u),
         std::nullopt, AppLocations::targetTrainConfig(TrainType::minThreeDayTarget)},
    };
    return cards;
}

const QColor kCentreAmber(0xFFFFC107u);

QColor centreWithAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Moves each channel by `amount` of its distance to white: 0.5 with an amount of 0.2 becomes 0.5 +
// 0.5 × 0.2 = 0.6. An amount of 0 keeps the colour and 1 gives white. The result is opaque,
// whatever alpha `color` had.
QColor centreMixedTowardWhite(const QColor& color, double amount)
{
    return QColor::fromRgbF(static_cast<float>(color.redF() + (1 - color.redF()) * amount),
                            static_cast<float>(color.greenF() + (1 - color.greenF()) * amount),
                            static_cast<float>(color.blueF() + (1 - color.blueF()) * amount));
}

// A card of the grid: its icon over its label, cut with an ellipsis.
class CentreTrainingCard : public RoundedPanel {
public:
    CentreTrainingCard(const PageContext& context, const CentreCardEntry& entry, QWidget* parent)
        : RoundedPanel(context, 16, parent, Lengths::logical),
          context_(context),
          entry_(entry)
    {
        setObjectName(QString::fromLatin1(entry.name));
        setClickable(true);
        setBorder([](const QPalette& palette) {
            return isDarkPalette(palette) ? QColor(255, 255, 255, 13) : QColor(128, 128, 128, 30);
        });
        // The tooltip carries the whole label, which paintEvent may have to cut.
        setToolTip(messageText(entry_.label));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The panel's ground and border come first, and the base call must return before the
        // painter below is opened, as a widget can have only one active painter.
        RoundedPanel::paintEvent(event);
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The palette's Link role stands for the primary colour. On a dark palette the colour is
        // then lightened by a fifth of its way to white.
        QColor color = entry_.color.isValid() ? entry_.color : palette().color(QPalette::Link);
        if (isDarkPalette(palette())) {
            color = centreMixedTowardWhite(color, 0.2);
        }
        const QFont font = sizedFont(this->font(), metrics, 13, 700);
        const QFontMetrics fm(font);
        const double iconSize = metrics.r(28);
        // Inset 16 and a gap of 8 under the icon, logical pixels.
        const double gap = 8;
        // Icon, gap and one text line are centred as a block. With a height of 100, an icon of 28
        // and a line of 16, the block is 28 + 8 + 16 = 52, so the icon starts at 24 and the label
        // at 60.
        const double content = iconSize + gap + fm.height();
        const double top = (height() - content) / 2;
        MaterialIcons::paint(painter, entry_.icon, QRectF((width() - iconSize) / 2, top, iconSize, iconSize),
                             qRound(iconSize), color);
        const int inset = 16;
        // Cut to the same width as the rectangle it is drawn in, so the ellipsis falls inside the
        // insets.
        const QString label = PaintedLines::elided(fm, messageText(entry_.label), width() - 2 * inset);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(inset, top + iconSize + gap, width() - 2 * inset, fm.height()),
                         Qt::AlignCenter | Qt::TextSingleLine, label);
    }

    // The label is looked up at each paint, so a repaint is enough for it; the tooltip is a stored
    // string and has to be set again.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            setToolTip(messageText(entry_.label));
            update();
        }
        RoundedPanel::changeEvent(event);
    }

private:
    const PageContext& context_;
    CentreCardEntry entry_;
};

} // namespace

// The cards in 3 columns of cells 2.5 times as wide as high on the wide
// layout, else 2 columns of 1.8; 16 logical pixels between cells both ways,
// whatever the window's scale.
class CardGrid : public QWidget {
public:
    CardGrid(const PageContext& /*context*/, QWidget* parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Tells the parent layout that the height depends on the width, in line with
        // hasHeightForWidth() below.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Does not reparent or place the card: it must already be a child of the grid, and it takes
    // the next cell in the order of the calls. Its geometry is set at the next resize, show or
    // layout request.
    void addCard(QWidget* card) { cards_.push_back(card); }

    // Goes by the width of the window and not of the grid, so all grids in one window have the
    // same number of columns.
    [[nodiscard]] int columns() const { return CommonUtil::isWidthScreen(window()->width()) ? 3 : 2; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        const int count = static_cast<int>(cards_.size());
        const int columns = this->columns();
        // Rounds up, so a last row that is only partly filled counts: 4 cards in 3 columns give (4
        // + 2) / 3 = 2 rows. Without cards there are 0 rows, and the max() below keeps the number
        // of gaps from becoming −1.
        const int rows = (count + columns - 1) / columns;
        return rows * cellHeight(width) + std::max(0, rows - 1) * gap();
    }
    // 400 is a nominal width. Four cards in 2 columns are then (400 − 16) / 2 = 192 wide and 106
    // high, which makes 2 × 106 + 16 = 228.
    [[nodiscard]] QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The grid has no layout of its own, so the cards are placed by hand whenever its size
        // changes.
        QWidget::resizeEvent(event);
        place();
    }
    bool event(QEvent* event) override
    {
        // The column count follows the window, not only this widget.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
            place();
        }
        return QWidget::event(event);
    }

private:
    static constexpr int kGap = 16;

    [[nodiscard]] static int gap() { return kGap; }
    // The division drops the remainder: at a width of 401 in 2 columns, 385 / 2 gives 192 and one
    // pixel stays free at the right. The max() keeps a cell at least 1 wide when the grid is
    // narrower than its gaps.
    [[nodiscard]] int cellWidth(int width) const
    {
        const int columns = this->columns();
        return std::max(1, (width - (columns - 1) * gap()) / columns);
    }
    [[nodiscard]] int cellHeight(int width) const
    {
        const double aspect = columns() == 3 ? 2.5 : 1.8;
        return static_cast<int>(cellWidth(width) / aspect);
    }
    // Sets each card's geometry from its index: in 3 columns the card with i = 4 goes to column 1
    // of row 1. It uses the same cell sizes as heightForWidth, so the last row ends at the height
    // reported there.
    void place()
    {
        const int columns = this->columns();
        const int w = cellWidth(width());
        const int h = cellHeight(width());
        for (int i = 0; i < static_cast<int>(cards_.size()); ++i) {
            cards_[i]->setGeometry((i % columns) * (w + gap()), (i / columns) * (h + gap()), w, h);
        }
        // When the column count changes, the height the layout gave no longer fits, and this asks
        // for a new one. Asking only on a mismatch lets the layout settle once the height is
        // right.
        if (height() != heightForWidth(width())) {
            updateGeometry();
        }
    }

    std::vector<QWidget*> cards_;
};

TrainingCenterPage::TrainingCenterPage(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      welcome_(context, this)
{
    setObjectName(QStringLiteral("trainingCenterPage"));

    auto* bar = buildBar();
    auto* scroll = scrollColumn(
        buildContent(),
        {.name = QStringLiteral("trainingCenterScroll"),
         .ground = QPalette::Window,
         .maxWidth = kMaxContentWidth,
         .takeWhenPolished = true},
        this);

    stackUnderBar(this, bar, scroll);

    statistics_ = context_.scope().watch(learnStatisticsProvider, this,
                                         [this](const LearnStatisticsState& state) { showStatistics(state); });
    config_ = context_.scope().watch(systemConfigProvider, this, [this](const SystemConfigState&) { showNotice(); });
    auth_ = context_.scope().watch(authProvider, this, [this](const AuthState& state) {
        // Must be read before showAuth, which hides the trial button: a button not yet hidden
        // means the page last showed a visitor. isHidden() is the button's own state and does not
        // depend on whether the page is on screen.
        const bool signedInNow = state.signedIn() && !trial_->isHidden();
        showAuth(state);
        welcome_.check(state);
        // Signed in while in view (a restore after the first build): load what a visitor could not.
        if (signedInNow && visibility_ != nullptr && visibility_->isFullyVisible(this)) {
            (void)reload();
        }
    });
    // Draws the states held at this moment, so the page is filled without waiting for a change to
    // reach the callbacks above.
    showStatistics(statistics_.state());
    showNotice();
    showAuth(auth_.state());

    // Set only after the watches, which is why the auth callback checks visibility_ for null.
    visibility_ = reloadWhenVisible(context_, this, [this] { (void)reload(); });
    // Right after the first build.
    startFirstLoad(this, [this] { welcome_.check(auth_.state()); });
}

// The title at the start; the search and, for a visitor, the guest trial.
QWidget* TrainingCenterPage::buildBar()
{
    auto* bar = new PageAppBar(context_, &S::alphaTrainCenter, this, PageAppBar::section());
    auto* search = bar->addAction(new AppButton(AppButton::Kind::icon, nullptr, nullptr, AppButton::formStyle()),
                                  QStringLiteral("searchButton"));
    search->setGlyph(material_icons::search);
    connect(search, &QPushButton::clicked, this, [this] { context_.router().push(AppLocations::search); });
    // Kept as a member because showAuth shows and hides it, and the auth callback reads from it
    // whether a visitor was shown before.
    trial_ = bar->addAction(new AppButton(AppButton::Kind::text, &S::trialPlay, nullptr, AppButton::formStyle()),
                            QStringLiteral("trialPlayButton"));
    trial_->setBold(true);
    connect(trial_, &QPushButton::clicked, this,
            [this] { context_.router().go(AppLocations::tryKlineTrain(TrainType::random)); });
    return bar;
}

// The block of notice, figures, cards and the recent row, then the history.
// Its insets, gaps, radii and section bars are logical pixels; the stats
// header's padding, the fonts and the gap above an empty history follow the
// window's scale.
QWidget* TrainingCenterPage::buildContent()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("trainingCenterContent"));
    auto* block = new QVBoxLayout;
    block->setSpacing(0);
    noticeHolder_ = buildNotice(content);
    block->addWidget(noticeHolder_);
    addPanel(block, buildStatsHeader(content));
    const auto gap = [&](double height) { block->addWidget(buildGap(context_, height, content, Lengths::logical)); };
    gap(12);
    block->addWidget(buildSectionTitle(context_, &S::dailyTrainingTitle, content, Lengths::logical));
    gap(12);
    dailyGrid_ = buildGrid(true, content);
    block->addWidget(dailyGrid_);
    gap(24);
    block->addWidget(buildSectionTitle(context_, &S::minuteTrainingTitle, content, Lengths::logical));
    gap(12);
    minuteGrid_ = buildGrid(false, content);
    block->addWidget(minuteGrid_);
    gap(24);
    block->addWidget(buildRecentRow(content));
    // Creates recent_, so it has to run before recent_ is added to the column below.
    buildRecentSessions(content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The block has margins of 16 of its own while the column has none, so the history beneath it
    // runs across the full width of the content.
    column->addLayout(block);
    column->addWidget(recent_);
    // Takes up the height left over, which keeps a short page at the top.
    column->addStretch(1);
    block->setContentsMargins(16, 16, 16, 16);
    return content;
}

// The recent sessions, or a note that there are none. The signed-in figures
// and sessions load each time the page comes into view; a failure shows
// here, with Retry.
void TrainingCenterPage::buildRecentSessions(QWidget* content)
{
    historyList_ = new QWidget(content);
    historyList_->setObjectName(QStringLiteral("recentHistory"));
    auto* historyLayout = new QVBoxLayout(historyList_);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    historyLayout->setSpacing(0);
    // Has no parent yet; it is handed to the PageStateView below together with the list, as the
    // content for "no sessions".
    auto* emptyBox = new QWidget;
    auto* emptyLayout = new QVBoxLayout(emptyBox);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyLayout->setSpacing(0);
    emptyLayout->addWidget(buildGap(context_, 40, emptyBox));
    // Receives a finished text and not a message, so changeEvent has to set it again when the
    // language changes.
    empty_ = new EmptyWidget(material_icons::history, S::current().noTrainingRecords(), emptyBox);
    empty_->setObjectName(QStringLiteral("noTrainingRecords"));
    empty_->setIconColour(&LKTheme::lightGrey);
    emptyLayout->addWidget(empty_);
    recent_ = new PageStateView(historyList_, emptyBox, content);
    recent_->setObjectName(QStringLiteral("recentState"));
    connect(recent_, &PageStateView::retryRequested, this, [this] { (void)reload(); });
    connect(recent_, &PageStateView::reloadFailed, this, toastFailure(context_));
}

TrainingCenterPage::~TrainingCenterPage() = default;

// The daily grid answers for both, since the count follows the window they share.
int TrainingCenterPage::cardColumns() const
{
    return dailyGrid_->columns();
}

// Returns a holder around the card, not the card itself. The gap below the notice is the holder's
// bottom margin, so when showNotice hides noticeHolder_ the gap goes too and the figures move up
// to the top.
QWidget* TrainingCenterPage::buildNotice(QWidget* parent)
{
    auto* card = new RoundedPanel(context_, 16, parent, Lengths::logical);
    card->setObjectName(QStringLiteral("noticeCard"));
    // The border is a translucent amber, fainter on a dark palette than on a light one.
    card->setBorder([](const QPalette& palette) { return centreWithAlpha(kCentreAmber, isDarkPalette(palette) ? 0.3 : 0.5); });
    auto* icon = new GlyphView(
        context_, material_icons::autoAwesome, 20, [](const QPalette&) { return kCentreAmber; }, card,
        Lengths::logical);
    noticeTitle_ = new PageLabel(context_, nullptr, 15, 700, card);
    noticeTitle_->setWordWrap(true);
    noticeTitle_->setObjectName(QStringLiteral("noticeTitle"));
    noticeContent_ = new PageLabel(context_, nullptr, 13, 400, card);
    noticeContent_->setWordWrap(true);
    noticeContent_->setLineHeight(1.5);
    noticeContent_->setObjectName(QStringLiteral("noticeContent"));
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(icon);
    titleRow->addWidget(noticeTitle_, 1);
    auto* layout = new QVBoxLayout(card);
    layout->addLayout(titleRow);
    layout->addWidget(noticeContent_);
    // The card and 16 below it.
    auto* holder = new QWidget(parent);
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(12);
    titleRow->setSpacing(8);
    outer->setContentsMargins(0, 0, 0, 16);
    return holder;
}

// The whole row is a single clickable panel that opens the statistics page. Its value labels are
// kept as members and stay without a figure until showStatistics fills them.
RoundedPanel* TrainingCenterPage::buildStatsHeader(QWidget* parent)
{
    auto* header = new RoundedPanel(context_, 12, parent, Lengths::logical);
    header->setObjectName(QStringLiteral("statsHeader"));
    header->setClickable(true);
    // A soft shadow: black at 7 %, 2 down, blurred over 10.
    header->setShadow(QColor(0, 0, 0, 18), 2, 10);
    connect(header, &RoundedPanel::clicked, this, [this] { context_.router().push(AppLocations::trainingStatistics); });
    auto* row = new QHBoxLayout(header);
    // Adds a caption over a value as one cell and returns the value. The stretch of 1 gives the
    // four cells equal shares of the width left beside the dividers.
    const auto item = [&](Message label, const QString& name, int weight) {
        auto* cell = new QVBoxLayout;
        auto* caption = new PageLabel(context_, label, 10, 400, header);
        caption->setObjectName(name + QStringLiteral("Label"));
        caption->setWordWrap(true);
        setTextColor(caption, &LKTheme::grey);
        caption->setAlignment(Qt::AlignCenter);
        auto* value = new PageLabel(context_, nullptr, 14, weight, header);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignCenter);
        QFont mono = value->font();
        mono.setFamily(QString::fromLatin1(AppTheme::kRobotoMonoFamily));
        value->setFont(mono);
        // Lets the mouse through to the header; otherwise a tap on a text would land on the label
        // and not on the clickable panel.
        for (PageLabel* text : {caption, value}) {
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        cell->addWidget(caption);
        cell->addWidget(value);
        row->addLayout(cell, 1);
        return value;
    };
    const auto divider = [&] {
        auto* line = new RoundedPanel(context_, 0, header);
        line->setObjectName(QStringLiteral("statsDivider"));
        line->setFill([](const QRectF&, const QPalette& palette) {
            QColor grey = lkThemeOf(palette).grey();
            // 51 of 255 is 20 % opacity. The grey is read from the palette passed in, so it
            // follows a change of theme.
            grey.setAlpha(51);
            return QBrush(grey);
        });
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The line stays 1 pixel wide at any scale and only its height follows the window.
        followScale(line, context_, [line](const PageMetrics& metrics) { line->setFixedSize(1, metrics.hi(24)); });
        row->addWidget(line, 0, Qt::AlignVCenter);
    };
    returnRate_ = item(&S::returnRate, QStringLiteral("headerReturnRate"), 700);
    divider();
    totalProfit_ = item(&S::cumulativeProfitAmount, QStringLiteral("headerTotalProfit"), 600);
    divider();
    winRate_ = item(&S::winRate, QStringLiteral("headerWinRate"), 600);
    divider();
    totalSessions_ = item(&S::totalSessions, QStringLiteral("headerTotalSessions"), 600);
    followScale(header, context_, [row](const PageMetrics& metrics) {
        row->setContentsMargins(metrics.margins(16, 12, 16, 12));
        row->setSpacing(metrics.wi(4));
    });
    return header;
}

// The cards are made as children of the grid because CardGrid places them in its own coordinates.
CardGrid* TrainingCenterPage::buildGrid(bool daily, QWidget* parent)
{
    auto* grid = new CardGrid(context_, parent);
    grid->setObjectName(daily ? QStringLiteral("dailyGrid") : QStringLiteral("minuteGrid"));
    for (const CentreCardEntry& entry : daily ? centreDailyCards() : centreMinuteCards()) {
        auto* card = new CentreTrainingCard(context_, entry, grid);
        grid->addCard(card);
        // Captures the entry by value, so the handler has its own copy and does not refer to the
        // loop variable.
        connect(card, &RoundedPanel::clicked, this, [this, entry] {
            if (entry.start) {
                startTraining(*entry.start);
            } else {
                context_.router().push(entry.location);
            }
        });
    }
    return grid;
}

QWidget* TrainingCenterPage::buildRecentRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the title all the spare width and so pushes the link to the right edge.
    layout->addWidget(buildSectionTitle(context_, &S::recentTraining, row, Lengths::logical), 1);
    auto* link = new RoundedPanel(context_, 8, row);
    link->setObjectName(QStringLiteral("statisticalAnalysisLink"));
    link->setFill([](const QRectF&, const QPalette&) { return QBrush(Qt::transparent); });
    link->setClickable(true);
    connect(link, &RoundedPanel::clicked, this, [this] { context_.router().push(AppLocations::trainingStatistics); });
    // Looks the colour up in the palette it is given, so the chevron keeps matching the text,
    // which uses the same Link role.
    const auto blue = [](const QPalette& palette) { return palette.color(QPalette::Link); };
    auto* text = new PageLabel(context_, &S::statisticalAnalysis, 13, 500, link);
    text->setForegroundRole(QPalette::Link);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* chevron = new GlyphView(context_, material_icons::chevronRight, 18, blue, link);
    auto* linkLayout = new QHBoxLayout(link);
    linkLayout->setContentsMargins(4, 2, 0, 2);
    linkLayout->setSpacing(0);
    linkLayout->addWidget(text);
    linkLayout->addWidget(chevron);
    layout->addWidget(link);
    return row;
}

// Runs for the first state and after every change of the statistics. It rewrites the header
// figures and matches the history rows to the sessions in the state.
void TrainingCenterPage::showStatistics(const LearnStatisticsState& state)
{
    const CentreHeaderFigures figures = centreHeaderFigures(state.profileModel);
    returnRate_->setPlainText(figures.returnRate);
    totalProfit_->setPlainText(figures.totalProfit);
    winRate_->setPlainText(figures.winRate);
    totalSessions_->setPlainText(figures.totalSessions);
    // One flag colours both results, so the return rate and the profit cannot show opposite signs.
    for (PageLabel* result : {returnRate_, totalProfit_}) {
        setTextColor(result, figures.up ? training_colors::gain : training_colors::loss);
    }

    const auto& sessions = state.recentTraining;
    // The cast relies on buildRecentSessions having given the list a QVBoxLayout; another layout
    // type there would break it.
    auto* layout = static_cast<QVBoxLayout*>(historyList_->layout());
    const auto make = [this, layout] {
        auto* item = new TrainingHistoryItem(context_, historyList_);
        layout->addWidget(item);
        return item;
    };
    // Items are kept in historyItems_ from one call to the next. `make` appends a new one to the
    // list, and the last function fills item i from session i, so the rows keep the order of the
    // sessions.
    showPooled(historyItems_, sessions.size(), make,
               [&](TrainingHistoryItem* item, std::size_t i) { item->setSession(sessions[i]); });
    // Decides between the list and the note that there are no sessions.
    recent_->setHasData(!sessions.empty());
}

void TrainingCenterPage::showNotice()
{
    // Starts out empty: if reading the configuration fails, the title stays empty and the card is
    // hidden at the end.
    TrainingNotice notice;
    toolkit::guard([&] { notice = trainingNotice(config_.notifier()->getValue(QStringLiteral("index_notice"))); },
                   toolkit::Dropped{"reading the notice"});
    noticeTitle_->setPlainText(notice.title);
    noticeContent_->setPlainText(notice.content);
    // The text colour at 70 % is worked out here as a fixed colour, so it does not follow the
    // palette by itself; changeEvent calls this method again after a palette change.
    QColor body = palette().color(QPalette::WindowText);
    body.setAlphaF(0.7f);
    setTextColor(noticeContent_, body);
    // The title alone decides: a notice with content but no title is not shown.
    noticeHolder_->setVisible(!notice.title.isEmpty());
}

void TrainingCenterPage::showAuth(const AuthState& state)
{
    // A rename or reload keeps the user's session while it loads.
    const bool session = state.signedIn() || auth_.notifier()->hasSession();
    trial_->setVisible(!session);
    // A visitor has nothing that could have failed.
    if (!session) {
        // Ends any load without a failure and passes the present hasData() back in, so whether the
        // list or the empty note applies stays as it was.
        recent_->finishLoad(std::nullopt, recent_->hasData());
    }
}

// Loads the figures and the recent sessions for a user with a session and does nothing for a
// visitor. The callers drop the returned task, so failures have to be dealt with in here.
QCoro::Task<> TrainingCenterPage::reload()
{
    // The page or the notifier can be destroyed while this waits for an answer. Both pointers then
    // become null and are checked before anything is touched after the waits.
    const QPointer<TrainingCenterPage> self(this);
    const QPointer<LearnStatisticsNotifier> notifier(statistics_.notifier());
    if (notifier.isNull() || !auth_.notifier()->hasSession()) {
        co_return;
    }
    recent_->setLoading(true);
    const toolkit::Dropped dropped{"reloading the training centre"};
    // Both requests are started before the first wait, as a QCoro task runs as soon as it is
    // called. They overlap, so the whole load takes about as long as the slower one.
    auto profile = notifier->getTrainingProfile();
    auto history = notifier->getRecentTraining();
    const std::optional<LoadOutcome> profiled = co_await toolkit::guarded(std::move(profile), dropped);
    const std::optional<LoadOutcome> listed = co_await toolkit::guarded(std::move(history), dropped);
    // An outdated load changed nothing: the newer one tells.
    if (!self || notifier.isNull() || (profiled && profiled->outdated) || (listed && listed->outdated)) {
        co_return;
    }
    std::optional<QString> failure = loadFailure(profiled);
    // One message is shown at most: a failure of the figures comes before one of the sessions.
    if (!failure) {
        failure = loadFailure(listed);
    }
    // Whether there is data is read from the notifier's state after the load, so a failed reload
    // with earlier sessions still at hand differs from one with nothing to show.
    recent_->finishLoad(failure, !notifier->state().recentTraining.empty());
}

void TrainingCenterPage::startTraining(TrainType type)
{
    (void)CommonUtil::onStartTraining(this, &context_.scope(), type);
}

void TrainingCenterPage::changeEvent(QEvent* event)
{
    // The labels built from messages are not touched here; only the empty note holds a fixed text.
    if (event->type() == QEvent::LanguageChange) {
        empty_->setText(S::current().noTrainingRecords());
    }
    if (event->type() == QEvent::PaletteChange && noticeContent_ != nullptr) {
        showNotice();
    }
    QWidget::changeEvent(event);
}

} // namespace veldrun
