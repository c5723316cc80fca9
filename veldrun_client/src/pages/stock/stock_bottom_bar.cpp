/*
 * Draws the strip at the foot of a stock's page and turns presses on its two buttons into the
 * signals starPressed and trainPressed. A press changes nothing in here: the owner does the work
 * and reports the result through setFavorite, which keeps the flag and hands it to the star. The
 * star then repaints itself from that flag, its palette and the current page metrics.
 */
#include "veldrun_client/src/pages/stock/stock_bottom_bar.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/stock/section_card.h"
#include "veldrun_client/src/pages/stock/stock_colors.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace veldrun {

namespace {

// The star over "My Watchlist": a toggle of this page's own look, not a
// push button.
class StarToggle : public QAbstractButton {
public:
    StarToggle(const PageContext& context, QWidget* parent) : QAbstractButton(parent), context_(context)
    {
        setObjectName(QStringLiteral("watchlistStar"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // The size hint is computed from the page metrics, so the layout has to ask for it again
        // when the scale changes.
        followScale(this, context_, [this](const PageMetrics&) { updateGeometry(); });
    }
    void setFavorite(bool favorite)
    {
        // This flag is separate from the button's own checked state, so a click alone never turns
        // the star. The description tells assistive tools what sighted users read from the colour
        // and the filled icon.
        favorite_ = favorite;
        setAccessibleDescription(favorite ? QStringLiteral("favorite") : QString());
        update();
    }
    [[nodiscard]] QColor color() const
    {
        if (favorite_) {
            return stock_detail::primaryOf(this);
        }
        return lkThemeOf(palette()).t2();
    }
    // The label is measured in bold even while it is drawn in normal weight, so the bar does not
    // shift when the star is toggled. If ri() left its numbers as they are, a bold label 70 wide
    // would give 70 + 12 = 82 by 48.
    [[nodiscard]] QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        const QFont bold = sizedFont(font(), metrics, 11, QFont::Bold);
        return {std::max(metrics.ri(24), QFontMetrics(bold).horizontalAdvance(S::current().myWatchlist())) +
                    metrics.ri(12),
                metrics.ri(48)};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys that clickOnEnter does not take go on to the base class, which handles Space.
        if (!clickOnEnter(this, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = color();
        const int icon = metrics.ri(24);
        const int labelHeight = metrics.ri(16);
        // Icon and label are centred as one block: with a height of 48, an icon of 24 and a label
        // of 16, top is 4 and the label starts at 28.
        const int top = (height() - icon - labelHeight) / 2;
        MaterialIcons::paint(painter, favorite_ ? material_icons::star : material_icons::starOutline,
                             QRectF((width() - icon) / 2.0, top, icon, icon), icon, colour);
        painter.setFont(sizedFont(font(), metrics, 11, favorite_ ? QFont::Bold : QFont::Normal));
        painter.setPen(colour);
        painter.drawText(QRect(0, top + icon, width(), labelHeight), Qt::AlignCenter, S::current().myWatchlist());
        if (toolkit::showsFocusMark(this)) {
            QColor ring = palette().color(QPalette::Highlight);
            ring.setAlphaF(0.5f);
            painter.setPen(QPen(ring, 1));
            // The inset of 1 keeps the whole pen width inside the widget, where it is not clipped.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }

private:
    const PageContext& context_;
    bool favorite_ = false;
};

} // namespace

StockBottomBar::StockBottomBar(const PageContext& context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stockBottomBar"));
    // star_ is declared as a plain QAbstractButton, and the static_casts in setFavorite and
    // starColor hold only while it is a StarToggle.
    star_ = new StarToggle(context, this);
    auto* train = new AppButton(AppButton::Kind::filled, &S::startTraining, this, AppButton::stockStyle());
    train->setObjectName(QStringLiteral("startTrainingButton"));
    train->setGlyph(material_icons::fitnessCenter);
    train->setColour([](const QWidget& button) { return stock_detail::primaryOf(&button); });
    train_ = train;
    connect(star_, &QAbstractButton::clicked, this, &StockBottomBar::starPressed);
    connect(train_, &QAbstractButton::clicked, this, &StockBottomBar::trainPressed);
    auto* row = new QHBoxLayout(this);
    row->addWidget(star_);
    // The stretch of 1 gives the training button the width that the star leaves over.
    row->addWidget(train_, 1);
    followScale(this, context, [row](const PageMetrics& metrics) {
        row->setContentsMargins(metrics.margins(16, 10, 16, 12));
        row->setSpacing(metrics.wi(16));
    });
}

StockBottomBar::~StockBottomBar() = default;

void StockBottomBar::setFavorite(bool favorite)
{
    favorite_ = favorite;
    static_cast<StarToggle*>(star_)->setFavorite(favorite);
}

QColor StockBottomBar::starColor() const
{
    return static_cast<StarToggle*>(star_)->color();
}

void StockBottomBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    QColor line = palette().color(QPalette::Mid);
    line.setAlphaF(0.35f);
    // The divider is painted after the background, which would otherwise cover it, and its height
    // of 1 does not follow the page scale.
    painter.fillRect(QRect(0, 0, width(), 1), line);
}

} // namespace veldrun
