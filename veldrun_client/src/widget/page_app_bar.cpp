/*
 * Draws the bar at the top of a page, with a back arrow, a title and action buttons, in five
 * families that differ in layout, sizes and title placement. The constructor builds the arrow and
 * the layout from a Style, then setters change the title, arrow, look and Esc behaviour. Most
 * changes end in placeTitle: it positions the title by hand for the standard and section families,
 * leaves it to the layout for the others, and refreshes the tooltip. Changes of scale, language,
 * parent or size run the matching step again, so each step has to be repeatable.
 */
#include "veldrun_client/src/widget/page_app_bar.h"

#include "toolkit/src/router.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

// Design units: applyMetrics turns them into pixels at the current scale.
constexpr double kBarSidePadding = 8.0;
// Bars other than the standard one: 56 high as a height.
constexpr double kFamilyHeight = 56.0;
// The chart pages' title keeps this far from each side: the arrow and a gap.
constexpr double kChartTitleSide = 48.0;

using BarFamily = PageAppBar::Style::Family;

} // namespace

// --- PageAppBar -----------------------------------------------------------------

PageAppBar::Style PageAppBar::standard()
{
    return {};
}

PageAppBar::Style PageAppBar::section(TitleAlign align)
{
    return {.family = BarFamily::section,
            .align = align,
            .look = Look::bar,
            .barName = QStringLiteral("trainingAppBar")};
}

PageAppBar::Style PageAppBar::account()
{
    return {.family = BarFamily::account, .look = Look::bar, .barName = QStringLiteral("pageAppBar")};
}

PageAppBar::Style PageAppBar::arena()
{
    // The empty bar name makes the constructor leave the object name unset.
    return {.family = BarFamily::arena,
            .align = TitleAlign::start,
            .look = Look::bar,
            .barName = QString(),
            .backName = QStringLiteral("pkBackButton"),
            .titleName = QStringLiteral("pkAppBarTitle")};
}

PageAppBar::Style PageAppBar::chart()
{
    // With back set, the constructor shows the arrow at once; the other styles wait for
    // setBackVisible.
    return {.family = BarFamily::chart,
            .look = Look::bar,
            .back = true,
            .barName = QStringLiteral("chartPageAppBar"),
            .backName = QStringLiteral("chartPageBack"),
            .titleName = QStringLiteral("chartPageTitle"),
            .subtitleName = QStringLiteral("chartPageSubtitle")};
}

PageAppBar::PageAppBar(const PageContext& context, Message title, QWidget* page, Style style)
    : QWidget(page),
      context_(context),
      style_(std::move(style)),
      look_(style_.look),
      titleMessage_(title)
{
    if (!style_.barName.isEmpty()) {
        setObjectName(style_.barName);
    }
    // The order matters: buildLayout places the leading_ and trailing_ widgets that buildBack
    // creates, and escape_ has to exist before setBackVisible or updateEscape touches it.
    buildBack();
    buildLayout();
    // An action or the arrow shown or hidden later resizes its side: the
    // title then keeps clear of both sides again.
    leading_->installEventFilter(this);
    trailing_->installEventFilter(this);

    // The key belongs to the page when there is one and may outlive the bar, hence the QPointer.
    // An escape action goes before the arrow.
    escape_ =
        addPageKey(page != nullptr ? page : this, QKeySequence(Qt::Key_Escape), [bar = QPointer<PageAppBar>(this)] {
            if (bar == nullptr) {
                return;
            }
            if (bar->escapeAction_) {
                bar->escapeAction_();
            } else if (bar->backShown_) {
                // Goes through the button, so Esc does the same as a press on the arrow, including
                // an action set by setBackAction.
                bar->back_->click();
            }
        });

    connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, this, &PageAppBar::applyMetrics);
    // Either branch brings the Esc key up to date, since setBackVisible calls updateEscape itself.
    if (style_.back) {
        setBackVisible(true);
    } else {
        updateEscape();
    }
    showTitle();
    applyMetrics();
    applyLook();
}

void PageAppBar::buildBack()
{
    leading_ = new QWidget(this);
    auto* leadingLayout = new QHBoxLayout(leading_);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    switch (style_.family) {
    case BarFamily::standard:
        back_ = new AppButton(AppButton::Kind::icon, &S::back, leading_);
        break;
    case BarFamily::section:
    case BarFamily::account:
        back_ = new AppButton(AppButton::Kind::icon, nullptr, leading_, AppButton::formStyle());
        break;
    case BarFamily::arena:
        back_ = new AppButton(AppButton::Kind::icon, &S::back, leading_, AppButton::arenaStyle());
        break;
    case BarFamily::chart:
        back_ = new AppButton(AppButton::Kind::icon, &S::back, leading_, AppButton::chartStyle());
        break;
    }
    back_->setGlyph(material_icons::arrowBack);
    back_->setObjectName(style_.backName);
    back_->hide();
    leadingLayout->addWidget(back_);
    connect(back_, &QAbstractButton::clicked, this, [this] {
        // Looked up at the click, so setBackAction may be called at any time, and an empty
        // function brings back the normal way back.
        if (backAction_) {
            backAction_();
        } else {
            goBack();
        }
    });

    trailing_ = new QWidget(this);
    actions_ = new QHBoxLayout(trailing_);
    actions_->setContentsMargins(0, 0, 0, 0);
    actions_->setSpacing(0);
}

void PageAppBar::buildLayout()
{
    switch (style_.family) {
    case BarFamily::standard:
    case BarFamily::section: {
        auto* layout = new QHBoxLayout(this);
        if (style_.family == BarFamily::section) {
            layout->setSpacing(0);
        }
        // The title is left out of this layout; the stretch only pushes the actions to the end.
        // placeCentred and placeSection set its geometry instead.
        layout->addWidget(leading_);
        layout->addStretch(1);
        layout->addWidget(trailing_);
        if (style_.family == BarFamily::standard) {
            // Only the standard family has a plain QLabel. showTitle relies on that when it casts
            // the title of the other families to PageLabel.
            title_ = new QLabel(this);
            title_->setTextFormat(Qt::PlainText);
            title_->setAlignment(Qt::AlignCenter);
        } else {
            // Placed between the arrow and the actions, never over them: it
            // takes the mouse (its tip on hover) and passes presses on.
            auto* title = new PageLabel(context_, nullptr, kTitleSize, 700, this);
            title->setWordWrap(false);
            title_ = title;
        }
        break;
    }
    case BarFamily::account:
    case BarFamily::arena: {
        const bool account = style_.family == BarFamily::account;
        auto* title = new PageLabel(context_, nullptr, kTitleSize, account ? 600 : 700, this);
        title->setWordWrap(false);
        if (account) {
            title->setAlignment(Qt::AlignCenter);
        }
        title_ = title;
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(leading_);
        // The title takes all the room the two sides leave.
        layout->addWidget(title_, 1);
        layout->addWidget(trailing_);
        // The arena's row spaces only what it shows: the arrow's side
        // too, until the arrow shows.
        leading_->setVisible(account);
        trailing_->setVisible(account);
        break;
    }
    case BarFamily::chart: {
        auto* name = new PageLabel(context_, nullptr, 16, 700, this);
        name->setAlignment(Qt::AlignCenter);
        name->setShrinkToFit(true);
        title_ = name;
        subtitle_ = new PageLabel(context_, nullptr, 12, 400, this);
        subtitle_->setObjectName(style_.subtitleName);
        subtitle_->setAlignment(Qt::AlignCenter);
        subtitle_->setShrinkToFit(true);
        setTextColor(subtitle_, &LKTheme::t2);
        titleLines_ = new QVBoxLayout;
        titleLines_->setSpacing(0);
        // Equal stretches above and below keep the one or two lines in the middle of the bar's
        // height.
        titleLines_->addStretch(1);
        titleLines_->addWidget(title_);
        titleLines_->addWidget(subtitle_);
        titleLines_->addStretch(1);
        // The title is centred over the whole bar, whatever the arrow's
        // width, and keeps as far from the other side as from the arrow.
        auto* layout = new QGridLayout(this);
        layout->setSpacing(0);
        // Spans all three columns, so the arrow and actions share cells with the title instead of
        // pushing it aside.
        layout->addLayout(titleLines_, 0, 0, 1, 3);
        layout->addWidget(leading_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(trailing_, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
        layout->setColumnStretch(1, 1);
        // The arrow lies over the title's margin and takes its clicks.
        leading_->raise();
        trailing_->raise();
        trailing_->hide();
        break;
    }
    }
    title_->setObjectName(style_.titleName);
    PaintedLines::markCutByDesign(*title_);
}

void PageAppBar::setTitle(Message title)
{
    // wholeTitle prefers titleText_, so it has to be cleared or the new message would never show.
    titleMessage_ = title;
    titleText_ = nullptr;
    showTitle();
}

void PageAppBar::setTitleText(std::function<QString()> title)
{
    titleMessage_ = nullptr;
    // The function is kept, not its result: it runs again at each placement and so can follow a
    // language switch.
    titleText_ = std::move(title);
    showTitle();
}

void PageAppBar::setTitleText(const QString& title)
{
    // A fixed string is wrapped in a function and stays the same in every language.
    setTitleText([title] { return title; });
}

void PageAppBar::setTitleLines(const QString& name, const QString& code)
{
    setTitleText(name);
    // Only the chart family has a subtitle; elsewhere the code is dropped and just the name shows.
    if (subtitle_ != nullptr) {
        subtitle_->setPlainText(code);
    }
}

QLabel* PageAppBar::subtitleLabel() const
{
    return subtitle_;
}

void PageAppBar::setLook(Look look)
{
    look_ = look;
    applyLook();
}

void PageAppBar::setBackVisible(bool visible)
{
    backShown_ = visible;
    back_->setVisible(visible);
    updateEscape();
    // The section and arena families have a start margin that depends on the arrow, so they need
    // applyMetrics, which places the title as well. For the others placing the title is enough.
    switch (style_.family) {
    case BarFamily::standard:
    case BarFamily::account:
    case BarFamily::chart:
        placeTitle();
        break;
    case BarFamily::arena:
        leading_->setVisible(visible);
        applyMetrics(); // the start margin follows the arrow
        break;
    case BarFamily::section:
        applyMetrics();
        break;
    }
}

void PageAppBar::setBackAction(std::function<void()> action)
{
    backAction_ = std::move(action);
}

void PageAppBar::setEscapeAction(std::function<void()> action)
{
    escapeAction_ = std::move(action);
    updateEscape();
}

void PageAppBar::updateEscape()
{
    // The standard bar always took Esc; the others only while Esc does something.
    escape_->setEnabled(style_.family == BarFamily::standard || backShown_ || escapeAction_);
}

void PageAppBar::goBack()
{
    toolkit::Router& router = context_.router();
    // With no page beneath, for instance when the page is the first in the stack, going back leads
    // to the home page.
    if (router.canPop()) {
        router.maybePop();
    } else {
        router.go(AppLocations::home);
    }
}

void PageAppBar::addActionButton(AppButton* button, const QString& name)
{
    // setParent hides a widget, which is why show is called below.
    button->setParent(trailing_);
    button->setObjectName(name);
    actions_->addWidget(button);
    button->show();
    // The arena and chart layouts hide the action side while it is empty, so the first button has
    // to bring it back.
    if (style_.family != BarFamily::standard && style_.family != BarFamily::account) {
        trailing_->show();
    }
    placeTitle();
}

void PageAppBar::applyMetrics()
{
    // Runs again whenever the screen scale changes. Sizes are computed from the design values and
    // not from the present ones, so repeated runs do not add up.
    const PageMetrics metrics;
    auto* layout = this->layout();
    switch (style_.family) {
    case BarFamily::standard: {
        setFixedHeight(metrics.ri(kHeight));
        const int side = metrics.ri(kBarSidePadding);
        layout->setContentsMargins(side, 0, side, 0);
        title_->setFont(designFont(title_->font(), kTitleSize, 600));
        break;
    }
    case BarFamily::section:
        layout->setContentsMargins(metrics.wi(backShown_ ? 4 : 16), 0, metrics.wi(8), 0);
        setFixedHeight(metrics.hi(kFamilyHeight));
        break;
    case BarFamily::account: {
        layout->setContentsMargins(metrics.ri(4), 0, metrics.ri(4), 0);
        setFixedHeight(metrics.hi(kFamilyHeight));
        // The title stays centred: the end side is as wide as the start.
        const int side = metrics.ri(40);
        leading_->setFixedWidth(side);
        trailing_->setFixedWidth(side);
        break;
    }
    case BarFamily::arena:
        // The start margin is 4 design units with the arrow and 16 without it.
        layout->setContentsMargins(metrics.wi(backShown_ ? 4 : 16), 0, metrics.wi(8), 0);
        layout->setSpacing(metrics.wi(4));
        actions_->setSpacing(metrics.wi(4));
        setFixedHeight(metrics.hi(kFamilyHeight));
        break;
    case BarFamily::chart: {
        layout->setContentsMargins(metrics.wi(4), 0, metrics.wi(4), 0);
        // The same margin on both sides keeps the title centred while leaving room for the arrow.
        const int side = metrics.ri(kChartTitleSide);
        titleLines_->setContentsMargins(side, 0, side, 0);
        setFixedHeight(metrics.hi(kFamilyHeight));
        break;
    }
    }
    placeTitle();
}

void PageAppBar::applyLook()
{
    // A fresh palette: only the roles set here are fixed, the rest follow the page.
    QPalette colours;
    if (look_ == Look::primary && parentWidget() != nullptr) {
        // Read from the parent, because the bar's own palette may still hold the colour of an
        // earlier look.
        colours.setColor(QPalette::WindowText, parentWidget()->palette().color(QPalette::HighlightedText));
    }
    setPalette(colours);
    update();
}

void PageAppBar::showTitle()
{
    // placeCentred writes the elided text itself, so there is nothing to set beforehand.
    if (style_.family == BarFamily::standard) {
        placeTitle();
        return;
    }
    // The bar sets the text, in every language: a title it cuts stays cut
    // after a language switch.
    static_cast<PageLabel*>(title_)->setPlainText(wholeTitle());
    placeTitle();
}

void PageAppBar::placeTitle()
{
    switch (style_.family) {
    case BarFamily::standard:
        placeCentred();
        break;
    case BarFamily::section:
        placeSection();
        break;
    case BarFamily::account:
    case BarFamily::arena:
    case BarFamily::chart:
        break; // the layout places it
    }
    // A title cut with an ellipsis shows the whole of it on hover.
    const QString whole = wholeTitle();
    // An empty tip removes the one left from a time when the title was cut.
    title_->setToolTip(title_->text() != whole ? whole : QString());
}

QString PageAppBar::wholeTitle() const
{
    return titleText_ ? titleText_() : messageText(titleMessage_);
}

// Centred over the bar, as wide as both sides leave, elided.
void PageAppBar::placeCentred()
{
    const QString text = wholeTitle();
    // The wider side is kept free on both ends, so the title stays centred. At scale 1, with a bar
    // 400 wide, sides of 40 and 80 and a margin of 8 + 8, the width is 400 - 2 * (80 + 16) = 208
    // and the title starts at 96.
    const int sides = std::max(leading_->sizeHint().width(), trailing_->sizeHint().width());
    const int margin = layout()->contentsMargins().left() + PageMetrics().ri(8);
    const int width = std::max(0, this->width() - 2 * (sides + margin));
    title_->setText(PaintedLines::elided(QFontMetrics(title_->font()), text, width));
    title_->setGeometry((this->width() - width) / 2, 0, width, height());
}

// At its own width, centred when the style asks and it fits between the
// arrow and the actions, else right after the arrow; on one line, elided
// when wider than the room between them.
void PageAppBar::placeSection()
{
    const QString whole = wholeTitle();
    // Starts again from the whole text, since an earlier pass may have cut it; otherwise the title
    // would not grow back when the bar widens.
    if (title_->text() != whole) {
        title_->setText(whole);
    }
    title_->adjustSize();
    const int y = (height() - title_->height()) / 2;
    int left = layout()->contentsMargins().left();
    if (backShown_) {
        // The arrow's geometry is relative to leading_, so the position of leading_ in the bar is
        // added, and then a gap of 8.
        left = leading_->geometry().left() + back_->geometry().right() + 8;
    }
    // isHidden tells only of an explicit hide. isVisible would also be false before the window is
    // shown, and the title would then ignore the actions.
    const QRect actions = !trailing_->isHidden() ? trailing_->geometry() : QRect();
    // An empty action side has no width, so the title may run up to 16 pixels from the bar's edge.
    const int right = actions.isValid() && actions.width() > 0 ? actions.left() - 8 : width() - 16;
    const int room = std::max(0, right - left);
    if (title_->width() > room) {
        const QFontMetrics metrics(title_->font());
        // What the label needs beyond its text. With a label 220 wide, text of 212 and room for
        // 150, the frame is 8 and the text is cut to 142.
        const int frame = title_->width() - metrics.horizontalAdvance(whole);
        title_->setText(PaintedLines::elided(metrics, whole, std::max(0, room - frame)));
    }
    const int w = std::min(title_->width(), room);
    title_->resize(w, title_->height());
    const int centred = (width() - w) / 2;
    // With a bar 400 wide, left 56 and right 300, a title of 180 would span 110 to 290 and is
    // centred. One of 220 would end at 310, so it starts at 56 instead.
    const bool centre = style_.align != TitleAlign::start && centred >= left && centred + w <= right;
    title_->move(centre ? centred : left, y);
}

void PageAppBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    switch (look_) {
    case Look::plain: {
        painter.fillRect(rect(), lkThemeOf(palette()).appBarBg());
        // A faint line one pixel high along the bottom edge, drawn over the background.
        QColor line = palette().color(QPalette::Mid);
        line.setAlphaF(0.35f);
        painter.fillRect(QRect(0, height() - 1, width(), 1), line);
        break;
    }
    case Look::bar:
        painter.fillRect(rect(), lkThemeOf(palette()).appBarBg());
        break;
    case Look::primary:
        painter.fillRect(rect(), palette().color(QPalette::Link));
        break;
    // Paints nothing, so what lies behind the bar shows through.
    case Look::transparent:
        break;
    }
}

void PageAppBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new language changes the title's text and width, so it is set and placed again. A new
    // parent matters because the primary look takes its text colour from there.
    if (event->type() == QEvent::LanguageChange) {
        showTitle();
    } else if (event->type() == QEvent::ParentChange) {
        applyLook();
    }
}

void PageAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The room for the title follows the bar's width, so it is cut or restored at each resize.
    placeTitle();
}

bool PageAppBar::eventFilter(QObject* watched, QEvent* event)
{
    // A side can change its width while the bar keeps its own, and then resizeEvent does not run.
    // Placing the title resizes neither side, so this does not loop, and the event still goes on
    // to its widget.
    if ((watched == leading_ || watched == trailing_) && event->type() == QEvent::Resize) {
        placeTitle();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace veldrun
