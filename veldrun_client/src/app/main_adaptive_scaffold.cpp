/*
 * Builds a side bar and a bottom bar over one shared table of entries, keeps both up to date, and
 * shows one of them beside or below the routed content. A click only asks the router for a branch;
 * the router's branchChanged signal then comes back through setCurrentIndex, which marks the entry
 * in both bars. Bars and buttons paint themselves from the scaffold's theme pointer, which they
 * hold by reference, so a theme change swaps that pointer and repaints. Texts are looked up again
 * on a language change, and geometry is set by hand on each resize and show.
 */
#include "veldrun_client/src/app/main_adaptive_scaffold.h"

#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <array>
#include <functional>

namespace veldrun {

namespace {

using Label = QString (S::*)() const;

// Labels are pointers to member functions of S, not strings, so retranslate can ask the current
// catalogue again after a language switch. The side bar has one icon per entry and marks the
// choice by colour and weight; the bottom bar can also swap the glyph.
struct NavEntry {
    Label sideLabel;
    char16_t sideIcon;
    Label bottomLabel;
    char16_t bottomIcon;
    char16_t bottomSelectedIcon;
};

// In branch order. The icon font has one style, so outlined and rounded
// forms use the same glyph where it has no outlined one.
const std::array<NavEntry, 5> kNavEntries{{
    {&S::trainingCenter, material_icons::fitnessCenter, &S::training, material_icons::fitnessCenter,
     material_icons::fitnessCenter},
    {&S::strategyLab, material_icons::timeline, &S::match, material_icons::timeline, material_icons::timeline},
    {&S::battle, material_icons::sportsEsports, &S::battle, material_icons::sportsEsports,
     material_icons::sportsEsports},
    {&S::myWatchlist, material_icons::star, &S::watchlist, material_icons::starOutline, material_icons::star},
    {&S::personalCenter, material_icons::person, &S::my, material_icons::personOutline, material_icons::person},
}};

QColor withAlpha(QColor color, double alpha)
{
    // Replaces the alpha instead of scaling it: a colour that is already translucent still comes
    // out at the given value.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QColor borderColor(const ThemeData& theme)
{
    if (theme.isDark()) {
        // fromRgba reads the top byte as alpha: 0x1A is 26 of 255, a white of about 10 %. The
        // plain QColor(QRgb) constructor would drop that byte and give solid white.
        return QColor::fromRgba(0x1AFFFFFFu);
    }
    QColor grey = themeColour(&LKTheme::grey, theme.palette());
    grey.setAlpha(30);
    return grey;
}

QFont pixelFont(QFont base, int pixelSize, int weight)
{
    // The base font is a copy, so its family and other traits stay. A pixel size replaces a point
    // size, which keeps the text in step with the fixed pixel boxes it is painted into.
    base.setPixelSize(pixelSize);
    base.setWeight(static_cast<QFont::Weight>(weight));
    return base;
}

// A nav item knows its theme and whether it is the current branch. Tab
// reaches it (a click leaves the keyboard in the page), Enter and Space
// press it.
class NavButton : public QAbstractButton {
public:
    NavButton(const ThemeData*& theme, QWidget* parent) : QAbstractButton(parent), theme_(theme)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    void setSelected(bool selected)
    {
        selected_ = selected;
        // Only schedules a repaint; selected_ is read when the paint event arrives.
        update();
    }
    [[nodiscard]] bool selected() const { return selected_; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys that clickOnEnter does not take go to the base class, which presses the button on
        // Space.
        if (!clickOnEnter(this, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }
    // The keyboard's ring around `box`.
    void paintFocus(QPainter& painter, const QRectF& box, double radius) const
    {
        if (toolkit::showsFocusMark(this)) {
            painter.setPen(QPen(withAlpha(theme_->primaryColor, 0.6), 1.5));
            painter.setBrush(Qt::NoBrush);
            // The inset of 0.75 is half the pen's 1.5, so the whole stroke lies inside the box.
            // Without it the outer half would be cut off where the box is the widget's own edge,
            // as in the side bar.
            painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
        }
    }

    // Refers to the scaffold's pointer itself rather than copying it: when setTheme repoints it,
    // the next paint uses the new theme and no button has to be told.
    const ThemeData*& theme_;
    bool selected_ = false;
};

// A side bar row whose height depends on its width. Measuring and painting share kLabelInset and
// kLabelFlags; change them only together, or the label will no longer fit the height reserved for
// it.
class SideNavItem : public NavButton {
public:
    SideNavItem(char16_t icon, const ThemeData*& theme, QWidget* parent) : NavButton(theme, parent), icon_(icon)
    {
        setObjectName(QStringLiteral("sideNavItem"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // A label longer than the entry's room wraps onto more lines, measured
    // in the selected weight so the entry keeps its height when chosen.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // In the 260 wide side bar an entry gets 260 - 1 - 16 - 16 = 227 pixels, which leaves 227
        // - 70 = 157 for the label. A label up to 22 high gives 14 + 22 + 14 = 50; one that wraps
        // to 40 gives 68. The lower bound of 1 keeps the measuring box valid when the width is no
        // more than the inset.
        const QFontMetrics metrics(labelFont(true));
        const int labelHeight =
            metrics.boundingRect(QRect(0, 0, std::max(1, width - kLabelInset), QWIDGETSIZE_MAX), kLabelFlags, text())
                .height();
        return 14 + std::max(22, labelHeight) + 14;
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Wide enough to keep the whole label on one line, even in the selected weight.
        const int width = kLabelInset + QFontMetrics(labelFont(true)).horizontalAdvance(text());
        return {width, heightForWidth(width)};
    }
    // At this width the label's room is clamped to one pixel, so the height counts a line break at
    // every place the text may wrap.
    [[nodiscard]] QSize minimumSizeHint() const override { return {kLabelInset, heightForWidth(kLabelInset)}; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData& theme = *theme_;
        // The fill goes first, then the focus ring, then icon and label, so neither background
        // mark covers the content.
        if (selected_) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 12, 12);
            painter.fillPath(path, withAlpha(theme.primaryColor, theme.isDark() ? 0.15 : 0.10));
        }
        paintFocus(painter, QRectF(rect()), 12);
        const QColor iconColor = selected_ ? theme.primaryColor : withAlpha(theme.bodyMediumColor(), 0.6);
        const QColor labelColor = selected_ ? theme.primaryColor : theme.bodyMediumColor();
        // In a row 50 high the middle is 25 and the icon spans 14 to 36, which matches the padding
        // of 14 in heightForWidth. In a taller row the icon stays centred beside the wrapped
        // label.
        const double middle = height() / 2.0;
        MaterialIcons::paint(painter, icon_, QRectF(16, middle - 11, 22, 22), 22, iconColor);
        painter.setFont(labelFont());
        painter.setPen(labelColor);
        // Starts at 54, after the icon and its gap, and ends 16 before the right edge: 54 to 211
        // in a row 227 wide.
        const QRectF box(16 + 22 + 16, 0, width() - kLabelInset, height());
        painter.drawText(box, kLabelFlags, text());
    }

private:
    // The icon's start, the icon, the gap after it and the end padding.
    static constexpr int kLabelInset = 16 + 22 + 16 + 16;
    static constexpr int kLabelFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

    [[nodiscard]] QFont labelFont(bool selected) const { return pixelFont(font(), 15, selected ? 700 : 500); }
    [[nodiscard]] QFont labelFont() const { return labelFont(selected_); }

    char16_t icon_;
};

// A bottom bar item with fixed vertical positions: the pill spans 12 to 44 and the label 48 to 66.
// Only the horizontal centre follows the width; an item 80 wide has its pill from 8 to 72.
class BottomNavDestination : public NavButton {
public:
    BottomNavDestination(char16_t icon, char16_t selectedIcon, const ThemeData*& theme, QWidget* parent)
        : NavButton(theme, parent), icon_(icon), selectedIcon_(selectedIcon)
    {
        setObjectName(QStringLiteral("bottomNavDestination"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // The width does not depend on the label, so neither the bold weight of the chosen item nor
    // another language shifts the destinations.
    [[nodiscard]] QSize sizeHint() const override { return {72, MainAdaptiveScaffold::kBottomBarHeight}; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData& theme = *theme_;
        const QRectF pill(width() / 2.0 - 32, 12, 64, 32);
        if (selected_) {
            QPainterPath path;
            path.addRoundedRect(pill, 16, 16);
            painter.fillPath(path, withAlpha(theme.primaryColor, 0.15));
        }
        paintFocus(painter, pill, 16);
        MaterialIcons::paint(painter, selected_ ? selectedIcon_ : icon_, pill, 24,
                             selected_ ? theme.primaryColor : theme.bodySmallColor());
        painter.setFont(pixelFont(font(), 12, selected_ ? 700 : 500));
        painter.setPen(selected_ ? theme.bodyMediumColor() : theme.bodySmallColor());
        painter.drawText(QRectF(0, pill.bottom() + 4, width(), 18), Qt::AlignHCenter | Qt::AlignTop, text());
    }

private:
    char16_t icon_;
    char16_t selectedIcon_;
};

// Paints the card colour and, over its last pixel column, the border line. The bar's layout leaves
// that column free with a right margin of 1, so no child covers the line.
class SideBarFrame : public QWidget {
public:
    SideBarFrame(const ThemeData*& theme, QWidget* parent) : QWidget(parent), theme_(theme)
    {
        setObjectName(QStringLiteral("sideBar"));
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme_->cardColor);
        painter.fillRect(QRect(width() - 1, 0, 1, height()), borderColor(*theme_));
    }

private:
    const ThemeData*& theme_;
};

// Draws its border along the top, half a logical pixel high, which is one device pixel at a scale
// of 2. The layout's top margin of 1 keeps the destinations off it.
class BottomBarFrame : public QWidget {
public:
    BottomBarFrame(const ThemeData*& theme, QWidget* parent) : QWidget(parent), theme_(theme)
    {
        setObjectName(QStringLiteral("bottomBar"));
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme_->cardColor);
        painter.fillRect(QRectF(0, 0, width(), 0.5), borderColor(*theme_));
    }

private:
    const ThemeData*& theme_;
};

QPixmap roundedLogo(int size, double radius)
{
    const QPixmap source(QStringLiteral(":/assets/imgs/logo80.png"));
    QPixmap out(size, size);
    out.fill(Qt::transparent);
    // A missing image gives a transparent square of the requested size rather than a null pixmap.
    if (source.isNull()) {
        return out;
    }
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.setClipPath(clip);
    // Scales until the image covers the square, then centres it so that the overflow is cut on
    // both sides. A source of 80 by 100 becomes 60 by 75 for size 60 and is drawn at y = -7; the
    // clip path rounds the corners.
    const QPixmap scaled =
        source.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawPixmap((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return out;
}

} // namespace

// theme_ must point at a real theme before any child is built, since the children bind to it. The
// closing calls need the finished widgets: restyle uses both labels and both bars, while
// retranslate and setCurrentIndex index both button lists.
MainAdaptiveScaffold::MainAdaptiveScaffold(toolkit::Router& router, QWidget* branchArea, toolkit::Scope* scope,
                                           QWidget* parent)
    : QWidget(parent), router_(router), theme_(&AppTheme::lightTheme())
{
    setObjectName(QStringLiteral("MainAdaptiveScaffold"));
    setAutoFillBackground(true);

    // The scaffold has no layout of its own. The content and both bars are direct children that
    // relayout positions, so a further direct child would need its place set there too.
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("branchContent"));
    content_->setAutoFillBackground(true);
    auto* contentLayout = new QVBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    if (branchArea != nullptr) {
        // The layout reparents the area to content_, which from then on deletes it with itself.
        contentLayout->addWidget(branchArea);
    }

    // Side bar: logo and name, the entries, the version.
    sideBar_ = new SideBarFrame(theme_, this);
    auto* side = new QVBoxLayout(sideBar_);
    side->setContentsMargins(0, 0, 1, 0);
    side->setSpacing(0);
    auto* logoRow = new QHBoxLayout;
    logoRow->setContentsMargins(24, 40, 24, 40);
    logoRow->setSpacing(12);
    auto* logo = new QLabel(sideBar_);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(60, 60);
    logo->setPixmap(roundedLogo(60, 12));
    productName_ = new QLabel(kProductName, sideBar_);
    productName_->setObjectName(QStringLiteral("productName"));
    productName_->setTextFormat(Qt::PlainText);
    logoRow->addWidget(logo);
    logoRow->addWidget(productName_, 1);
    side->addLayout(logoRow);
    side->addSpacing(20);
    auto* entries = new QVBoxLayout;
    entries->setContentsMargins(16, 0, 16, 0);
    entries->setSpacing(8);
    for (std::size_t i = 0; i < kNavEntries.size(); ++i) {
        auto* item = new SideNavItem(kNavEntries[i].sideIcon, theme_, sideBar_);
        // The loop index doubles as the branch index, so the order of kNavEntries decides which
        // branch an entry opens.
        connect(item, &QAbstractButton::clicked, this, [this, i] { onTap(static_cast<int>(i)); });
        entries->addWidget(item);
        sideEntries_.push_back(item);
    }
    // The stretch takes the spare height below the last entry, which keeps the entries at the top
    // and the version text at the bottom.
    entries->addStretch(1);
    side->addLayout(entries, 1);
    version_ = new QLabel(kVersionText, sideBar_);
    version_->setObjectName(QStringLiteral("versionText"));
    version_->setTextFormat(Qt::PlainText);
    auto* versionRow = new QVBoxLayout;
    versionRow->setContentsMargins(24, 24, 24, 24);
    versionRow->addWidget(version_);
    side->addLayout(versionRow);

    // Bottom bar: five destinations side by side.
    bottomBar_ = new BottomBarFrame(theme_, this);
    auto* bottom = new QHBoxLayout(bottomBar_);
    bottom->setContentsMargins(0, 1, 0, 0);
    bottom->setSpacing(0);
    for (std::size_t i = 0; i < kNavEntries.size(); ++i) {
        auto* item =
            new BottomNavDestination(kNavEntries[i].bottomIcon, kNavEntries[i].bottomSelectedIcon, theme_, bottomBar_);
        connect(item, &QAbstractButton::clicked, this, [this, i] { onTap(static_cast<int>(i)); });
        bottom->addWidget(item, 1);
        // Both loops run over the same table, so the two lists have equal length and one index is
        // valid in either.
        bottomDestinations_.push_back(item);
    }

    connect(&router, &toolkit::Router::branchChanged, this, &MainAdaptiveScaffold::setCurrentIndex);
    if (scope != nullptr) {
        // Selects the brightness rather than the theme object, so a switch between modes that look
        // the same does not restyle.
        themeWatch_ = scope->select(
            themeProvider, [](const LKTheme* theme) { return theme->brightness(); }, this,
            [this](Brightness brightness) { setTheme(AppTheme::of(brightness)); });
        // The starting theme is taken from the watch directly instead of waiting for a change to
        // be reported. setTheme also runs the first restyle, which the other branch has to call
        // itself.
        setTheme(AppTheme::of(themeWatch_.state()->brightness()));
    } else {
        restyle();
    }
    retranslate();
    // A negative branch is raised to 0 here, because setCurrentIndex ignores negative values and
    // would leave no entry marked.
    setCurrentIndex(std::max(0, router.currentBranch()));
    relayout();
}

QAbstractButton* MainAdaptiveScaffold::sideEntry(int index) const
{
    // Gives null for an index outside the list, such as -1 or 5, so callers have to check the
    // result.
    return index >= 0 && index < static_cast<int>(sideEntries_.size()) ? sideEntries_[index] : nullptr;
}

QAbstractButton* MainAdaptiveScaffold::bottomDestination(int index) const
{
    return index >= 0 && index < static_cast<int>(bottomDestinations_.size()) ? bottomDestinations_[index] : nullptr;
}

void MainAdaptiveScaffold::setTheme(const ThemeData& theme)
{
    // Keeps only the address, so the theme must outlive its use here; a temporary would leave the
    // pointer dangling.
    theme_ = &theme;
    restyle();
}

void MainAdaptiveScaffold::onTap(int index)
{
    // The shown branch returns to its first page; another one shows as it was left.
    router_.goBranch(index);
}

void MainAdaptiveScaffold::setCurrentIndex(int index)
{
    // A negative index leaves the previous mark in place.
    if (index < 0) {
        return;
    }
    current_ = index;
    for (std::size_t i = 0; i < sideEntries_.size(); ++i) {
        // Marks the hidden bar as well, so it is already right when a resize brings it up. The
        // casts hold because both lists are filled only with NavButton subclasses, a type the
        // header cannot name as it is local to this file.
        static_cast<NavButton*>(sideEntries_[i])->setSelected(static_cast<int>(i) == index);
        static_cast<NavButton*>(bottomDestinations_[i])->setSelected(static_cast<int>(i) == index);
    }
    for (QAbstractButton* item : sideEntries_) {
        item->updateGeometry();
    }
}

void MainAdaptiveScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void MainAdaptiveScaffold::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The scaffold may not yet have had its final window or size when the constructor ran, so the
    // choice of bar is made again on show.
    relayout();
}

void MainAdaptiveScaffold::changeEvent(QEvent* event)
{
    // Qt passes the event that MyApp posts to the application on to top-level windows and from
    // there to their children, which is how it arrives here.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void MainAdaptiveScaffold::relayout()
{
    wide_ = CommonUtil::isWidthScreen(this);
    const QRect area = rect();
    if (wide_) {
        // A scaffold of 1200 by 800 gives the bar 260 and the content 940, both at full height.
        // Below a width of 260 the content shrinks to 0 instead of going negative.
        sideBar_->setGeometry(0, 0, kSideBarWidth, area.height());
        content_->setGeometry(kSideBarWidth, 0, std::max(0, area.width() - kSideBarWidth), area.height());
    } else {
        // At a height of 700 the bar takes 80 and the content 620; at 50 the bar takes all 50 and
        // the content gets 0.
        const int bar = std::min(kBottomBarHeight, area.height());
        content_->setGeometry(0, 0, area.width(), area.height() - bar);
        bottomBar_->setGeometry(0, area.height() - bar, area.width(), bar);
    }
    // Runs after the geometry is set, so the bar that comes up is already in place. The two calls
    // take opposite values, which keeps exactly one bar enabled.
    sideBar_->setVisible(wide_);
    bottomBar_->setVisible(!wide_);
}

void MainAdaptiveScaffold::retranslate()
{
    const S& s = S::current();
    for (std::size_t i = 0; i < kNavEntries.size(); ++i) {
        // setText also invalidates the button's size, so a side entry whose new label wraps
        // differently gets a new height.
        sideEntries_[i]->setText((s.*kNavEntries[i].sideLabel)());
        bottomDestinations_[i]->setText((s.*kNavEntries[i].bottomLabel)());
    }
}

void MainAdaptiveScaffold::restyle()
{
    // Fresh palettes: only the roles set here are fixed, the rest follow the window.
    const ThemeData& theme = *theme_;
    const auto paletteWith = [](QPalette::ColorRole role, const QColor& color) {
        QPalette palette;
        palette.setColor(role, color);
        return palette;
    };
    // These Window colours show only because the constructor turned on autoFillBackground for the
    // scaffold and for content_.
    setPalette(paletteWith(QPalette::Window, theme.scaffoldBackground));
    content_->setPalette(
        paletteWith(QPalette::Window, theme.isDark() ? theme.scaffoldBackground : QColor(0xFFF8F9FBu)));

    // Starts from the scaffold's present font each time, so a family changed along with the theme
    // is picked up.
    productName_->setFont(pixelFont(font(), 20, 900));
    productName_->setPalette(
        paletteWith(QPalette::WindowText, theme.isDark() ? QColor(Qt::white) : QColor(0xFF1A1D21u)));
    version_->setFont(pixelFont(font(), 12, 400));
    version_->setPalette(paletteWith(QPalette::WindowText, theme.bodySmallColor()));

    // Bars and buttons need no new values, only a repaint, since they read theme_ while painting.
    sideBar_->update();
    bottomBar_->update();
    for (QAbstractButton* item : sideEntries_) {
        item->update();
    }
    for (QAbstractButton* item : bottomDestinations_) {
        item->update();
    }
}

} // namespace veldrun
