/*
 * Builds the bar above a chart and runs a training clock, a drawing mode and two dialogs from it.
 * The clock's timer is made when the bar is shown, and dropped by stopClock or by a hide that
 * takes the bar off its page. Each icon handler first checks that the chart is alive. Texts are
 * set through refreshTexts and colours through restyle, so data, language, theme and drawing-mode
 * changes meet in those two methods. The training labels exist only with the training flag, and
 * code that touches them depends on that.
 */
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"

#include "lumo_kline/src/session/chart_drawing.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/dialog_manager.h"
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_draw_menubar.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace veldrun {

namespace {

// Design units: heights by the height factor, margins and gaps by the width
// factor, icons and fonts by the radius factor.
constexpr double kSettingBarHeight = 32;
constexpr double kSettingBarSide = 12;
constexpr double kSettingBarGap = 12;
constexpr double kSettingBarSmallIcon = 12;
constexpr double kSettingBarIconSize = 18;
const QColor kSettingBarDrawModeOn(0xFF33BD65u);

// Whether the widget just hidden with `bar` (the nearest one hidden itself)
// lies inside the bar's page: the page shows something else in the bar's
// place. Another page covering it, or the window going, hides it only for
// a while.
bool settingBarTakenOffItsPage(const QWidget& bar)
{
    // A hide event also reaches a widget whose ancestor was hidden, while isHidden is true only
    // for the one hidden itself. The climb therefore ends at the widget that caused the event.
    const QWidget* hidden = &bar;
    while (hidden != nullptr && !hidden->isHidden()) {
        hidden = hidden->parentWidget();
    }
    // With nothing hidden on its own account, or the window itself hidden, the bar still belongs
    // to its page and the clock must go on.
    if (hidden == nullptr || hidden->isWindow()) {
        return false;
    }
    // The bar's page: its ancestor on the stack of the router it is in; out
    // of a router (a picture, a test) its window.
    const QWidget* page = hidden->window();
    // Two walks are needed: the first climbs from the bar to the nearest router, the second climbs
    // again until it meets the widget that this router holds as a page.
    const toolkit::Router* router = nullptr;
    for (const QWidget* widget = bar.parentWidget(); widget != nullptr && router == nullptr;
         widget = widget->parentWidget()) {
        router = qobject_cast<const toolkit::Router*>(widget);
    }
    for (const QWidget* widget = &bar; router != nullptr && widget != router; widget = widget->parentWidget()) {
        if (router->contains(widget)) {
            page = widget;
            break;
        }
    }
    // Example: a bar sits in tab T of page P. If P is hidden by another page, hidden equals page
    // and the answer is false; if T is hidden to show another tab, P is its ancestor and the
    // answer is true.
    return hidden != page && page->isAncestorOf(hidden);
}

QColor settingBarStrongText()
{
    return currentLKTheme().isDark() ? QColor(Qt::white) : QColor(Qt::black);
}

QLabel* settingBarGlyph(char16_t glyph, QWidget* parent)
{
    auto* label = new QLabel(QString(QChar(glyph)), parent);
    followScale(label, [label](const PageMetrics& metrics) {
        label->setFont(MaterialIcons::font(metrics.ri(kSettingBarSmallIcon)));
        // The box is 2 pixels larger than the glyph each way, which leaves the centred glyph a
        // pixel of room on every side.
        label->setFixedSize(metrics.ri(kSettingBarSmallIcon) + 2, metrics.ri(kSettingBarSmallIcon) + 2);
    });
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, lkThemeOf(palette).grey());
    label->setPalette(palette);
    return label;
}

void settingBarTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// The chart handle is copied, and listeners_ tells whether the chart behind it still lives. The
// widgets are made before followScale, followTheme, refreshTexts and restyle are called, because
// those dereference the labels and buttons without a check, apart from the training ones.
LumoKlineSettingBar::LumoKlineSettingBar(const lumo_kline::KlineChart& chart, bool isTraining, QString title,
                                         int remainingCount, toolkit::PageClock& clock, QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      listeners_(chart),
      isTraining_(isTraining),
      title_(std::move(title)),
      remainingCount_(std::max(0, remainingCount)),
      clock_(&clock)
{
    setObjectName(QStringLiteral("lumoKlineSettingBar"));
    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("settingBarRow"));
    auto* row = new QHBoxLayout(bar_);
    row->setSpacing(0);

    titleLabel_ = new QLabel(bar_);
    titleLabel_->setObjectName(QStringLiteral("settingBarTitle"));
    // Plain text keeps a title that contains markup characters from being read as rich text.
    titleLabel_->setTextFormat(Qt::PlainText);
    row->addWidget(titleLabel_);
    addScaledSpacing(row, this, [](const PageMetrics& metrics) { return metrics.wi(kSettingBarGap); });

    // Without the flag the group and label pointers made here stay null; hasClock, refreshTexts
    // and restyle take that as the sign that there is no clock.
    if (isTraining_) {
        elapsedGroup_ = new QWidget(bar_);
        auto* elapsed = new QHBoxLayout(elapsedGroup_);
        elapsed->setContentsMargins(0, 0, 0, 0);
        elapsed->setSpacing(3);
        elapsedIcon_ = settingBarGlyph(material_icons::accessTimeRounded, elapsedGroup_);
        elapsedLabel_ = new QLabel(formatDuration(0), elapsedGroup_);
        elapsedLabel_->setObjectName(QStringLiteral("settingBarElapsed"));
        elapsed->addWidget(elapsedIcon_);
        elapsed->addWidget(elapsedLabel_);
        row->addWidget(elapsedGroup_);

        remainingGroup_ = new QWidget(bar_);
        auto* remaining = new QHBoxLayout(remainingGroup_);
        remaining->setSpacing(3);
        // The gap before the count is a margin inside its own group, not a spacing in the row, so
        // it goes away together with the group when the count is 0.
        followScale(remainingGroup_, [remaining](const PageMetrics& metrics) {
            remaining->setContentsMargins(metrics.wi(kSettingBarGap), 0, 0, 0);
        });
        remainingIcon_ = settingBarGlyph(material_icons::calendarTodayOutlined, remainingGroup_);
        remainingLabel_ = new QLabel(remainingGroup_);
        remainingLabel_->setObjectName(QStringLiteral("settingBarRemaining"));
        remaining->addWidget(remainingIcon_);
        remaining->addWidget(remainingLabel_);
        row->addWidget(remainingGroup_);
    }
    // The stretch keeps the texts at the start and pushes the icons, added after it, to the end.
    row->addStretch(1);

    const auto iconButton = [this, row](char16_t glyph, const char* name, std::function<void()> onPressed) {
        auto* button = new ShrinkIconButton(glyph, std::move(onPressed), bar_);
        button->setObjectName(QString::fromLatin1(name));
        button->setIconSize(kSettingBarIconSize);
        button->setPadding(3);
        row->addWidget(button, 0, Qt::AlignVCenter);
        return button;
    };
    indicators_ = iconButton(material_icons::analyticsOutlined, "settingBarIndicators", [this] { openIndicators(); });
    drawModeButton_ = iconButton(material_icons::editRounded, "settingBarDrawMode", [this] { toggleDrawMode(); });
    settings_ = iconButton(material_icons::settingsOutlined, "settingBarSettings", [this] { openSettings(); });

    // The column holds the row alone until toggleDrawMode adds the menu bar below it.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(bar_);
    // Fixed vertically, the bar is as high as its column asks, so it grows when the menu bar is
    // added and shrinks when it goes.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The bar, the title and the clock in design sizes.
    followScale(this, [this, row](const PageMetrics& metrics) {
        bar_->setFixedHeight(metrics.hi(kSettingBarHeight));
        row->setContentsMargins(metrics.wi(kSettingBarSide), 0, metrics.wi(kSettingBarSide), 0);
        QFont titleFont = font();
        // QFont needs a pixel size above 0, which a small scale could otherwise round down to.
        titleFont.setPixelSize(std::max(1, metrics.ri(11)));
        titleFont.setWeight(QFont::Bold);
        titleLabel_->setFont(titleFont);
        if (isTraining_) {
            QFont clockFont = titleFont;
            clockFont.setWeight(QFont::Medium);
            elapsedLabel_->setFont(clockFont);
            remainingLabel_->setFont(clockFont);
        }
    });

    themeWatch_ = followTheme(this, [this] {
        restyle();
        update();
    });
    refreshTexts();
    restyle();
}

LumoKlineSettingBar::~LumoKlineSettingBar()
{
    // The tick callback writes to this bar's counter and label, so the timer is stopped before the
    // members go.
    if (timer_) {
        timer_->stop();
    }
}

void LumoKlineSettingBar::stopClock()
{
    // The flag is what makes the stop final: with the timer gone, the next showEvent would
    // otherwise start a new one. The seconds and the label are left as they are.
    clockStopped_ = true;
    timer_.reset();
}

bool LumoKlineSettingBar::isClockRunning() const
{
    return timer_ != nullptr && timer_->isActive();
}

void LumoKlineSettingBar::showEvent(QShowEvent* event)
{
    // A show can come again while the timer still exists, for instance after a covering page has
    // gone. The timer check then lets the old count run on instead of starting a second timer.
    QWidget::showEvent(event);
    // The clock counts from the bar's appearance on its page.
    if (isTraining_ && !timer_ && !clockStopped_) {
        timer_ = clock_->startPeriodic(std::chrono::seconds(1), [this] {
            ++elapsedSeconds_;
            elapsedLabel_->setText(formatDuration(elapsedSeconds_));
        });
    }
}

void LumoKlineSettingBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Taken off its page the bar's clock ends; shown again it starts anew.
    // It runs on under another page and while the window is minimised.
    if (timer_ && !event->spontaneous() && settingBarTakenOffItsPage(*this)) {
        // After stopClock there is no timer, so this branch is not reached and the final time
        // stays on the label even when the bar is taken off its page.
        timer_.reset();
        elapsedSeconds_ = 0;
        elapsedLabel_->setText(formatDuration(0));
    }
}

LumoKlineDrawMenubar* LumoKlineSettingBar::drawMenubar() const
{
    return menubar_.data();
}

// Splits the seconds into hours, minutes and rest. Examples: 65 gives "01:05"; 3725 gives 1 hour,
// 2 minutes and 5 seconds, so "1:02:05"; a negative value counts as 0 and gives "00:00". The hours
// are not padded and have no upper limit.
QString LumoKlineSettingBar::formatDuration(int seconds)
{
    const int s = std::max(0, seconds);
    const int hours = s / 3600;
    const int minutes = (s % 3600) / 60;
    const int rest = s % 60;
    const QString tail =
        QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
    return hours < 1 ? tail : QStringLiteral("%1:%2").arg(hours).arg(tail);
}

void LumoKlineSettingBar::setTitle(QString title)
{
    title_ = std::move(title);
    refreshTexts();
}

void LumoKlineSettingBar::setRemainingCount(int remainingCount)
{
    // A negative count is kept as 0, which also hides the group in refreshTexts.
    remainingCount_ = std::max(0, remainingCount);
    refreshTexts();
}

// Sets every text that depends on the title, the count or the language; the elapsed time is left
// to the tick, as it has no words to translate.
void LumoKlineSettingBar::refreshTexts()
{
    titleLabel_->setText(title_);
    if (remainingGroup_ != nullptr) {
        remainingLabel_->setText(S::current().remainingDays(remainingCount_));
        remainingGroup_->setVisible(remainingCount_ > 0);
    }
}

void LumoKlineSettingBar::restyle()
{
    const LKTheme& theme = currentLKTheme();
    const QColor strong = settingBarStrongText();
    settingBarTextColor(titleLabel_, strong);
    // Both training labels are made in the same block, so one null check covers the two.
    if (elapsedLabel_ != nullptr) {
        settingBarTextColor(elapsedLabel_, strong);
        settingBarTextColor(remainingLabel_, strong);
    }
    indicators_->setColor(theme.t1());
    settings_->setColor(theme.t1());
    // Icon and colour follow drawMode_, which is why toggleDrawMode calls restyle after it has
    // flipped the flag.
    drawModeButton_->setIcon(drawMode_ ? material_icons::editOffRounded : material_icons::editRounded);
    drawModeButton_->setColor(drawMode_ ? kSettingBarDrawModeOn : theme.t1());
}

// With a dead chart nothing changes, not even the flag. Otherwise the flag, the chart's drawing
// tools, the menu bar and the icon are all brought to the new state before the signal goes out, so
// a listener that asks isDrawMode or drawMenubar gets the new answer.
void LumoKlineSettingBar::toggleDrawMode()
{
    if (!listeners_.chartAlive()) {
        return;
    }
    drawMode_ = !drawMode_;
    if (drawMode_) {
        chart_.drawingTools().prepareDraw();
        auto* menubar = new LumoKlineDrawMenubar(chart_, this);
        column_->addWidget(menubar);
        menubar_ = menubar;
    } else {
        // The menu bar is a child of this bar and could be gone already; the QPointer is then
        // null. Deleting it at once, not later, makes drawMenubar return null by the time the
        // signal is sent.
        if (menubar_) {
            column_->removeWidget(menubar_);
            delete menubar_.data();
        }
        chart_.drawingTools().exitDraw();
    }
    restyle();
    emit drawModeChanged(drawMode_);
}

void LumoKlineSettingBar::openIndicators()
{
    if (!indicatorDialog_ || !listeners_.chartAlive()) {
        return;
    }
    // The lambda holds copies of the builder and the chart handle, so it does not depend on this
    // bar's members when the dialog is built.
    DialogManager::Builder builder = [builder = indicatorDialog_, chart = chart_](const DialogManager::Handle& dialog) {
        return builder(chart, dialog);
    };
    // The dialog's result is not needed, hence the empty handler; the connection is tied to this
    // bar.
    QCoro::connect(DialogManager::instance().showBottomDialog(std::move(builder), this), this, [](const QVariant&) {});
}

void LumoKlineSettingBar::openSettings()
{
    toolkit::OverlayService* overlay = globalNavigatorKey().overlay();
    if (overlay == nullptr || !listeners_.chartAlive()) {
        return;
    }
    // The dialog draws its own frame; a click beside it and Esc close it.
    auto* sheet = new DialogCard(DialogCard::framedViewFrame());
    // The dialog gets the same zoom level access as the bar, so both work on one level.
    sheet->body()->addWidget(new KlineSettingDialog(chart_, zoomLevel_, sheet));
    DialogCard::openSheet(*overlay, sheet, this, {.tag = settingDialogTag});
}

void LumoKlineSettingBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The count's wording comes from the current language and has to be fetched again.
    if (event->type() == QEvent::LanguageChange) {
        refreshTexts();
    }
}

void LumoKlineSettingBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A border 0.5 design units high under the bar.
    const double border = PageMetrics().h(0.5);
    QPen line(currentLKTheme().dividerLine());
    line.setWidthF(border);
    painter.setPen(line);
    // A QRect's bottom is its last pixel row, so a 32 high row at 0 has bottom 31. With a border
    // of 0.5 the centre is at 31.75 and the stroke covers 31.5 to 32. Measuring from bar_ and not
    // from the widget's height keeps the line above the menu bar.
    const double y = bar_->geometry().bottom() + 0.5 + border / 2;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

} // namespace veldrun
