/*
 * Builds the sections under the stock chart: the match cards with their two sub-tabs, the list of
 * strategy signals, the AI entries and the bottom bar. Data comes in through setMatches, render
 * and setFavorite, which store what they were given and update the widgets; user actions go out as
 * signals and change no model here. Match and signal cards are rebuilt only when their lists
 * differ from those last shown, and each card keeps its own copy of its item to emit later.
 * Lengths that follow the page scale are set in followScale callbacks, while language changes are
 * handled in the changeEvent overrides.
 */
#include "veldrun_client/src/pages/stock/stock_detail_tabs.h"

#include "lumo_kline/src/utils/double_text.h"
#include "toolkit/src/flow_layout.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/stock/signal_models.h"
#include "veldrun_client/src/provider/stock_signal_notifier.h"
#include "veldrun_client/src/util/common_util.h"
#include "veldrun_client/src/widget/divider_line.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

// Counted in QString units, before the dots: a name of 25 becomes its first 20 plus "...", and a
// name of exactly 20 stays whole.
constexpr int kNameLimit = 20;
// This and the AI item width are design units that go through the page metrics before use. They
// cap the width in a wide window; a narrow window ignores them and uses the full width.
constexpr double kSignalCardWidth = 400.0;
constexpr double kAIItemWidth = 350.0;
constexpr double kCardRadius = 12.0;

QColor primaryOf(const QWidget* widget)
{
    return widget->palette().color(QPalette::Link);
}

QColor secondaryOf(const QWidget* widget)
{
    return widget->palette().color(QPalette::PlaceholderText);
}

// A small glowing dot.
class GlowDot : public QWidget {
public:
    GlowDot(const PageContext& context, QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color))
    {
        // The dot has no size hint of its own; its size comes from this callback, which sets a
        // square so that the circles in paintEvent fill it.
        followScale(this, context,
                    [this](const PageMetrics& metrics) { setFixedSize(metrics.ri(12), metrics.ri(12)); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        // Taking the smaller side keeps the circle inside the widget. A 12 by 12 dot gets a halo
        // of radius 6 and a core of radius 3.3.
        const double outer = std::min(width(), height()) / 2.0;
        QColor glow = color_;
        glow.setAlphaF(0.35f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, outer, outer);
        // The solid core is painted after the translucent halo, so it lies on top at full
        // strength.
        painter.setBrush(color_);
        painter.drawEllipse(centre, outer * 0.55, outer * 0.55);
    }

private:
    QColor color_;
};

// A flat text button with a chevron in the primary colour.
class ChevronButton : public QAbstractButton {
public:
    ChevronButton(const PageContext& context, Message label, QWidget* parent)
        : QAbstractButton(parent),
          context_(context),
          label_(label)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // The constructor sets neither text nor font itself; both come from retranslate, which is
        // reached through this callback and through a language change.
        followScale(this, context_, [this](const PageMetrics&) { retranslate(); });
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        // The 18 is the chevron and the 12 covers the insets. paintEvent uses 6 on the left and 2
        // on the right, so at a scale that leaves these numbers unchanged 4 are spare beside the
        // text.
        return {QFontMetrics(font()).horizontalAdvance(text()) + metrics.ri(18) + metrics.ri(12), metrics.ri(32)};
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // retranslate calls setFont, which itself sends a font change event back here. Reacting to
        // the language change alone keeps that from looping.
        if (event->type() == QEvent::LanguageChange) {
            retranslate();
        }
        QAbstractButton::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = primaryOf(this);
        // Hover, keyboard focus and press share one tinted shape; a press doubles its opacity from
        // 0.08 to 0.16.
        if (underMouse() || hasFocus() || isDown()) {
            QColor tint = color;
            tint.setAlphaF(isDown() ? 0.16f : 0.08f);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), metrics.r(8), metrics.r(8));
            painter.fillPath(shape, tint);
        }
        const int icon = metrics.ri(18);
        // The right edge of the text box is where the chevron begins. With right alignment the
        // label stays next to the chevron however wide the button is, and spare width collects on
        // the left.
        const QRect textBox = rect().adjusted(metrics.ri(6), 0, -icon - metrics.ri(2), 0);
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignRight, text());
        MaterialIcons::paint(painter, material_icons::chevronRight,
                             QRectF(width() - icon - metrics.ri(2), (height() - icon) / 2.0, icon, icon), icon, color);
    }

private:
    void retranslate()
    {
        setText(messageText(label_));
        // The size is derived from the page metrics each time, so the same call serves both a
        // scale change and a language change. The font must be set before updateGeometry, because
        // sizeHint measures with font().
        setFont(sizedFont(font(), context_.metrics(), 13, QFont::DemiBold));
        updateGeometry();
        update();
    }

    const PageContext& context_;
    Message label_;
};

// A label on a pill of the primary colour.
class PillLabel : public PageLabel {
public:
    using PageLabel::PageLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        const double radius = height() / 2.0;
        pill.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(pill, palette().color(QPalette::Link));
        // The painter is closed before the base class draws the text, since Qt does not allow two
        // active painters on one widget. The order also puts the text above the pill.
        painter.end();
        PageLabel::paintEvent(event);
    }
};

// Removes and deletes every widget of `layout`.
void clearLayout(QLayout* layout)
{
    // takeAt removes the item and passes its ownership to this loop, which ends when the layout
    // returns null. Widgets inside a nested layout are not reached, so this suits layouts that
    // hold their cards directly, as the lists in this code do.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater leaves the widget alive until control returns to the event loop, which
            // matters when a click on that very card led here. Hiding it first takes it off the
            // screen at once, so old and new cards do not overlap.
            widget->hide();
            widget->deleteLater();
        }
        // Deleting a layout item does not delete the widget it refers to, which is why the widget
        // is dealt with separately above.
        delete item;
    }
}

void fillCard(RoundedPanel* card)
{
    // The fill and border are functions of the palette they receive, so they hold no colour from
    // the moment the card was made.
    card->setFill([](const QRectF&, const QPalette& palette) { return QBrush(palette.color(QPalette::Base)); });
    card->setBorder([](const QPalette& palette) {
        QColor line = palette.color(QPalette::Mid);
        line.setAlphaF(0.35f);
        return line;
    });
}

} // namespace

// --- DetailTab -------------------------------------------------------------------

DetailTab::DetailTab(const PageContext& context, Message label, double fontSize, QWidget* parent)
    : QAbstractButton(parent),
      context_(context),
      label_(label),
      fontSize_(fontSize)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setText(messageText(label_));
    // A scale change alters both the hint and the drawing, so it needs a layout pass as well as a
    // repaint.
    followScale(this, context_, [this](const PageMetrics&) {
        updateGeometry();
        update();
    });
}

void DetailTab::setSelected(bool selected)
{
    // An unchanged value returns without work, so setSubTab can set both tabs on each call and
    // only the ones that changed are laid out and repainted.
    if (selected_ != selected) {
        selected_ = selected;
        updateGeometry();
        update();
    }
}

void DetailTab::setCount(int count)
{
    // A count change can alter the number of digits or make the pill appear or vanish, for example
    // from 9 to 10 or from 1 to 0, so the width has to be asked for again.
    if (count_ != count) {
        count_ = count;
        updateGeometry();
        update();
    }
}

QFont DetailTab::labelFont() const
{
    return sizedFont(font(), context_.metrics(), fontSize_, selected_ ? QFont::Bold : QFont::Normal);
}

QFont DetailTab::pillFont() const
{
    return sizedFont(font(), context_.metrics(), 11, QFont::DemiBold);
}

QSize DetailTab::sizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    // Bold is the widest: the row does not move when the selection does.
    const QFont bold = sizedFont(font(), metrics, fontSize_, QFont::Bold);
    int width = QFontMetrics(bold).horizontalAdvance(text()) + 2 * metrics.ri(12);
    if (showsPill()) {
        // The same ri(12) of inner padding and ri(6) gap appear in paintEvent. If one place
        // changes, the other must follow or the pill will no longer fit the space reserved for it.
        width += QFontMetrics(pillFont()).horizontalAdvance(QString::number(count_)) + metrics.ri(12) + metrics.ri(6);
    }
    // The height follows the font size: a 14 tab asks for 40.6 design units before scaling.
    return {width, metrics.ri(fontSize_ * 2.9)};
}

void DetailTab::paintEvent(QPaintEvent*)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = primaryOf(this);
    const QColor plain = palette().color(QPalette::WindowText);
    const QFont label = labelFont();
    const QFontMetrics labelMetrics(label);
    const int textWidth = labelMetrics.horizontalAdvance(text());
    int pillWidth = 0;
    const QFont pill = pillFont();
    if (showsPill()) {
        pillWidth = QFontMetrics(pill).horizontalAdvance(QString::number(count_)) + metrics.ri(12);
    }
    const int gap = showsPill() ? metrics.ri(6) : 0;
    const int contentWidth = textWidth + gap + pillWidth;
    // Centring the whole block lets the label shift left to make room for a pill. With a width of
    // 120, a label of 50, a gap of 6 and a pill of 24, left is 20 and the pill starts at 76.
    const int left = (width() - contentWidth) / 2;
    const int barHeight = metrics.ri(3);
    // The strip for the bar is left out of the text box whether or not the tab is selected, so the
    // label keeps its vertical place when the bar appears.
    const QRect textBox(left, 0, textWidth, height() - barHeight);
    painter.setFont(label);
    // Selection decides first, then size: the section's sub-tabs use 14 and so are muted when
    // unselected, while a tab of 15 or more uses the normal text colour.
    painter.setPen(selected_ ? primary : (fontSize_ < 15 ? secondaryOf(this) : plain));
    painter.drawText(textBox, Qt::AlignCenter, text());
    if (showsPill()) {
        const int pillHeight = metrics.ri(18);
        const QRectF box(left + textWidth + gap, (height() - barHeight - pillHeight) / 2.0, pillWidth, pillHeight);
        QPainterPath shape;
        shape.addRoundedRect(box, pillHeight / 2.0, pillHeight / 2.0);
        QColor ground = selected_ ? primary : QColor(0xFF9E9E9Eu);
        painter.fillPath(shape, ground);
        painter.setFont(pill);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QString::number(count_));
    }
    if (selected_) {
        // The bar is at most ri(24) wide and no wider than the label, with 1 as the floor for an
        // empty label. It is centred on the tab, not on the label, so the two centres differ when
        // a pill is shown.
        const int barWidth = std::min(metrics.ri(24), std::max(textWidth, 1));
        const QRectF bar((width() - barWidth) / 2.0, height() - barHeight, barWidth, barHeight);
        QPainterPath shape;
        shape.addRoundedRect(bar, barHeight / 2.0, barHeight / 2.0);
        painter.fillPath(shape, primary);
    }
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(Qt::NoBrush);
        // The inset of one pixel keeps the ring inside the widget, where it is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

void DetailTab::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // text() holds the label as resolved earlier, and both sizeHint and paintEvent read it, so
        // it has to be replaced before a new size is requested.
        setText(messageText(label_));
        updateGeometry();
    }
    QAbstractButton::changeEvent(event);
}

// --- Match cards -----------------------------------------------------------------

QString MatchCardTexts::forwardReturn(double fraction)
{
    // The fraction becomes a percentage here, so 0.052 is formatted as 5.2. The sign is judged
    // from the finished text: whatever has no minus gets a plus, which includes a zero formatted
    // without one.
    const QString text = CommonUtil::formatPercent(fraction * 100);
    return text.contains(QLatin1Char('-')) ? text : QStringLiteral("+") + text;
}

// Only a value above 0 takes the rise colour; exactly 0 takes the fall colour.
QColor MatchCardTexts::forwardReturnColor(double fraction)
{
    return fraction > 0 ? stock_colors::rise : stock_colors::fall;
}

// Gathers all strings and colours of a card in one place. The date and similarity lines are worded
// by the current language, so the result is valid for that language and must be built again when
// it changes. A missing stock name becomes an empty string, which leaves the line as the code in
// brackets.
MatchCardTexts MatchCardTexts::of(const StockMatchItemModel& match)
{
    QString name = QString::fromStdString(match.stockName().value_or(std::string()));
    if (name.size() > kNameLimit) {
        // Shortening happens before the code is appended, so a long name can never push the code
        // in brackets out of the line.
        name = name.left(kNameLimit) + QStringLiteral("...");
    }
    const S& s = S::current();
    return {
        .stockLine = name + QStringLiteral(" (") + QString::fromStdString(match.tsCode()) + QStringLiteral(")"),
        .matchingDate = s.matchingDate(QString::fromStdString(match.endDate())),
        .similarity = s.similarity(QString::fromStdString(lumo_kline::shortestDoubleText(match.score()))),
        .fiveDay = forwardReturn(match.nextRetFive()),
        .twentyDay = forwardReturn(match.nextRetTw()),
        .fiveDayColor = forwardReturnColor(match.nextRetFive()),
        .twentyDayColor = forwardReturnColor(match.nextRetTw()),
    };
}

// The card copies the match, so it stays usable after the list it came from is replaced. The texts
// are resolved once here and reused while the widgets are filled in.
MatchCard::MatchCard(const PageContext& context, const StockMatchItemModel& match, QWidget* parent)
    : RoundedPanel(context, kCardRadius, parent),
      match_(std::make_unique<const StockMatchItemModel>(match)),
      texts_(MatchCardTexts::of(match))
{
    setObjectName(QStringLiteral("matchCard"));
    fillCard(this);
    auto* stockLine = new PageLabel(context, nullptr, 15, QFont::Bold, this);
    stockLine->setObjectName(QStringLiteral("matchStockLine"));
    stockLine->setPlainText(texts_.stockLine);
    stockLine->setWordWrap(true);
    auto* date = new PageLabel(context, nullptr, 12, QFont::Normal, this);
    // The date and similarity labels are kept as members because their wording depends on the
    // language and changeEvent must reach them. The stock line is made from the model's own name
    // and code, so it needs no such handle.
    date_ = date;
    date->setObjectName(QStringLiteral("matchDate"));
    date->setPlainText(texts_.matchingDate);
    date->setForegroundRole(QPalette::PlaceholderText);
    date->setShrinkToFit(true);
    auto* similarity = new PillLabel(context, nullptr, 12, QFont::DemiBold, this);
    similarity_ = similarity;
    similarity->setObjectName(QStringLiteral("matchSimilarity"));
    similarity->setPlainText(texts_.similarity);
    similarity->setAlignment(Qt::AlignCenter);
    similarity->setColor(Qt::white);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(stockLine);
    left->addWidget(date);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(similarity, 0, Qt::AlignTop);

    auto* divider = new DividerLine(this);

    // Makes one caption above one number and returns the column without a parent; adding it to the
    // bottom row hands over ownership. The widgets belong to the card from the start. The caption
    // takes a message, while the number takes finished text and its own object name so that the
    // two figures can be told apart.
    const auto figure = [&](Message label, const QString& value, const QColor& color, const QString& name) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* caption = new PageLabel(context, label, 11, QFont::Normal, this);
        caption->setColor(QColor(0xFF9E9E9Eu));
        auto* number = new PageLabel(context, nullptr, 18, QFont::Bold, this);
        number->setObjectName(name);
        number->setPlainText(value);
        number->setColor(color);
        column->addWidget(caption);
        column->addWidget(number);
        return column;
    };
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(
        figure(&S::fiveDayDeduction, texts_.fiveDay, texts_.fiveDayColor, QStringLiteral("matchFiveDay")));
    bottom->addLayout(
        figure(&S::twDayDeduction, texts_.twentyDay, texts_.twentyDayColor, QStringLiteral("matchTwentyDay")));
    // The stretch takes up the free width, so the figures stay on the left and the training button
    // ends up at the right edge.
    bottom->addStretch(1);
    enter_ = new ChevronButton(context, &S::enterTraining, this);
    enter_->setObjectName(QStringLiteral("matchEnterTraining"));
    bottom->addWidget(enter_, 0, Qt::AlignBottom);
    // The signal carries the card's own copy, so the receiver gets the match shown on this card
    // and needs no index into a list that may have changed.
    connect(enter_, &QAbstractButton::clicked, this, [this] { emit enterTraining(*match_); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(divider);
    layout->addLayout(bottom);
    followScale(this, context, [layout, bottom, similarity](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.ri(12), metrics.ri(12), metrics.ri(6), metrics.ri(10));
        layout->setSpacing(metrics.ri(10));
        bottom->setSpacing(metrics.ri(8));
        similarity->setContentsMargins(metrics.ri(8), metrics.ri(3), metrics.ri(8), metrics.ri(3));
    });
}

// Defined here, where the model type is complete, because destroying the unique_ptr member needs
// the full type.
MatchCard::~MatchCard() = default;

void MatchCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The texts are rebuilt from the stored match first; the two labels below read from the
        // refreshed set.
        texts_ = MatchCardTexts::of(*match_);
        date_->setPlainText(texts_.matchingDate);
        similarity_->setPlainText(texts_.similarity);
    }
    RoundedPanel::changeEvent(event);
}

// --- SimilarPatternsSection ------------------------------------------------------

SimilarPatternsSection::SimilarPatternsSection(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context)
{
    setObjectName(QStringLiteral("similarSection"));
    plainTab_ = new DetailTab(context_, &S::match, 14, this);
    plainTab_->setObjectName(QStringLiteral("matchesSubTab"));
    traceTab_ = new DetailTab(context_, &S::aiHistoricalTracing, 14, this);
    traceTab_->setObjectName(QStringLiteral("aiTraceSubTab"));
    // Clicking does not toggle the tab by itself. setSubTab sets the selection of both tabs and
    // the visibility of both panes together, so they cannot drift apart.
    connect(plainTab_, &QAbstractButton::clicked, this, [this] { setSubTab(0); });
    connect(traceTab_, &QAbstractButton::clicked, this, [this] { setSubTab(1); });
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    tabs->addWidget(plainTab_);
    tabs->addWidget(traceTab_);
    tabs->addStretch(1);

    // Sub-tab 0: the cards, or its empty line.
    plainPane_ = new QWidget(this);
    plainPane_->setObjectName(QStringLiteral("matchesPane"));
    auto* plainLayout = new QVBoxLayout(plainPane_);
    plainLayout->setContentsMargins(0, 0, 0, 0);
    // The empty widgets receive finished text rather than a message, so changeEvent has to hand
    // them new text after a language change.
    plainEmpty_ = new EmptyWidget(material_icons::search, S::current().noData(), plainPane_);
    plainEmpty_->setObjectName(QStringLiteral("matchesEmpty"));
    // The cards get a layout of their own inside the pane, so fill can empty it without touching
    // the empty line that sits above it.
    plainList_ = new QVBoxLayout;
    plainLayout->addWidget(plainEmpty_);
    plainLayout->addLayout(plainList_);

    // Sub-tab 1: the explanation and status line above the cards.
    tracePane_ = new QWidget(this);
    tracePane_->setObjectName(QStringLiteral("aiTracePane"));
    auto* traceLayout = new QVBoxLayout(tracePane_);
    traceLayout->setContentsMargins(0, 0, 0, 0);
    traceEmpty_ = new EmptyWidget(material_icons::search, S::current().aiScanningHistoricalData(), tracePane_);
    traceEmpty_->setObjectName(QStringLiteral("aiTraceEmpty"));
    // The explanation and the status line share this container, so one setVisible call shows or
    // hides both.
    traceIntro_ = new QWidget(tracePane_);
    traceIntro_->setObjectName(QStringLiteral("aiTraceIntro"));
    auto* explanation = new RoundedPanel(context_, 10, traceIntro_);
    explanation->setObjectName(QStringLiteral("aiTraceExplanation"));
    explanation->setFill([](const QRectF&, const QPalette& palette) {
        QColor tint = palette.color(QPalette::Link);
        tint.setAlphaF(0.06f);
        return QBrush(tint);
    });
    explanation->setBorder([](const QPalette& palette) {
        QColor line = palette.color(QPalette::Link);
        line.setAlphaF(0.3f);
        return line;
    });
    auto* infoIcon = new GlyphView(
        context_, material_icons::infoOutline, 18,
        [](const QPalette& palette) { return palette.color(QPalette::WindowText); }, explanation);
    auto* explanationText = new PageLabel(context_, &S::similarityAlgorithmDescription, 12, QFont::Normal, explanation);
    explanationText->setWordWrap(true);
    explanationText->setForegroundRole(QPalette::PlaceholderText);
    auto* explanationRow = new QHBoxLayout(explanation);
    explanationRow->addWidget(infoIcon, 0, Qt::AlignTop);
    explanationRow->addWidget(explanationText, 1);
    auto* status = new QHBoxLayout;
    status->addWidget(new GlowDot(context_, stock_colors::aiDot, traceIntro_));
    auto* statusText = new PageLabel(context_, &S::aiMatchedSimilarTrends, 12, QFont::Medium, traceIntro_);
    statusText->setWordWrap(true);
    status->addWidget(statusText, 1);
    auto* introLayout = new QVBoxLayout(traceIntro_);
    introLayout->setContentsMargins(0, 0, 0, 0);
    introLayout->addWidget(explanation);
    introLayout->addLayout(status);
    traceList_ = new QVBoxLayout;
    traceLayout->addWidget(traceEmpty_);
    traceLayout->addWidget(traceIntro_);
    traceLayout->addLayout(traceList_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tabs);
    layout->addWidget(plainPane_);
    layout->addWidget(tracePane_);
    // The callback uses the lists and empty widgets through this, so it is registered after all of
    // them have been created.
    followScale(
        this, context_,
        [layout, plainLayout, traceLayout, introLayout, explanationRow, status, this](const PageMetrics& metrics) {
            layout->setContentsMargins(metrics.ri(16), metrics.ri(6), metrics.ri(16), metrics.ri(16));
            layout->setSpacing(metrics.ri(12));
            for (QBoxLayout* list : {plainList_, traceList_, plainLayout, traceLayout, introLayout}) {
                list->setSpacing(metrics.ri(12));
            }
            explanationRow->setContentsMargins(metrics.ri(12), metrics.ri(10), metrics.ri(12), metrics.ri(10));
            explanationRow->setSpacing(metrics.ri(8));
            status->setSpacing(metrics.ri(8));
            plainEmpty_->setMinimumHeight(metrics.ri(160));
            traceEmpty_->setMinimumHeight(metrics.ri(160));
        });
    // Starting with an empty model puts both panes in a defined state: counts of 0, no pills, the
    // empty lines on and the intro off. The second sub-tab is the one open at the start.
    setMatches(StockMatchModel({.matches = {}, .moreMatches = {}, .hasMore = false}));
    setSubTab(1);
}

SimilarPatternsSection::~SimilarPatternsSection() = default;

void SimilarPatternsSection::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        plainEmpty_->setText(S::current().noData());
        traceEmpty_->setText(S::current().aiScanningHistoricalData());
    }
    QWidget::changeEvent(event);
}

void SimilarPatternsSection::setMatches(const StockMatchModel& model)
{
    // Equal lists leave the existing cards in place. hasMore is not compared, so a model that
    // differs in that flag alone changes nothing. On the first call shown_ is null and the fill
    // goes ahead.
    if (shown_ && shown_->matches() == model.matches() && shown_->moreMatches() == model.moreMatches()) {
        return;
    }
    shown_ = std::make_unique<const StockMatchModel>(model);
    plainTab_->setCount(static_cast<int>(model.matches().size()));
    traceTab_->setCount(static_cast<int>(model.moreMatches().size()));
    plainEmpty_->setVisible(model.matches().empty());
    traceEmpty_->setVisible(model.moreMatches().empty());
    // The exact opposite of the condition for the empty line, so one of the two is shown at any
    // time, never both.
    traceIntro_->setVisible(!model.moreMatches().empty());
    fill(plainList_, model.matches());
    fill(traceList_, model.moreMatches());
}

void SimilarPatternsSection::fill(QVBoxLayout* list, const std::vector<StockMatchItemModel>& items)
{
    // The old cards leave the layout before new ones are added, so the list holds exactly one card
    // per item, in the order of items. An empty vector simply leaves the list empty.
    clearLayout(list);
    for (const StockMatchItemModel& item : items) {
        auto* card = new MatchCard(context_, item, this);
        // One signal is connected to the other, so the section passes on a card's request
        // unchanged. The connection ends with the card.
        connect(card, &MatchCard::enterTraining, this, &SimilarPatternsSection::enterTraining);
        list->addWidget(card);
        // A child created under a parent that is already on screen is not visible by default. In
        // the pane that is hidden the card just waits and appears with its pane.
        card->show();
    }
}

void SimilarPatternsSection::setSubTab(int index)
{
    // index must be 0 or 1; with another value both tabs would be unselected and both panes
    // hidden.
    subTab_ = index;
    plainTab_->setSelected(index == 0);
    traceTab_->setSelected(index == 1);
    plainPane_->setVisible(index == 0);
    tracePane_->setVisible(index == 1);
}

std::vector<MatchCard*> SimilarPatternsSection::cards(int index) const
{
    std::vector<MatchCard*> found;
    // Index 0 picks the plain list and any other value the trace list. Cards waiting for deletion
    // have already left the layout, so they are not returned.
    QVBoxLayout* list = index == 0 ? plainList_ : traceList_;
    for (int i = 0; i < list->count(); ++i) {
        if (auto* card = qobject_cast<MatchCard*>(list->itemAt(i)->widget())) {
            found.push_back(card);
        }
    }
    return found;
}

// --- Strategy radar --------------------------------------------------------------

SignalCard::SignalCard(const PageContext& context, const StockSignalModel& signal, QWidget* parent)
    : RoundedPanel(context, kCardRadius, parent),
      signal_(std::make_unique<const StockSignalModel>(signal))
{
    setObjectName(QStringLiteral("signalCard"));
    setClickable(true);
    fillCard(this);
    auto* name = new PageLabel(context, nullptr, 14, QFont::Bold, this);
    name->setObjectName(QStringLiteral("signalStrategyName"));
    // The text is read from the card's own copy, the same object that signal() gives to the click
    // handler of the radar section.
    name->setPlainText(QString::fromStdString(signal_->strategyName()));
    auto* date = new PageLabel(context, nullptr, 12, QFont::Normal, this);
    date->setObjectName(QStringLiteral("signalTradeDate"));
    date->setPlainText(QString::fromStdString(signal_->tradeDate()));
    date->setForegroundRole(QPalette::PlaceholderText);
    auto* row = new QHBoxLayout(this);
    row->addWidget(name, 1);
    row->addWidget(date);
    followScale(this, context, [row](const PageMetrics& metrics) {
        row->setContentsMargins(metrics.ri(14), metrics.ri(14), metrics.ri(14), metrics.ri(14));
        row->setSpacing(metrics.ri(10));
    });
}

SignalCard::~SignalCard() = default;

StrategyRadarSection::StrategyRadarSection(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context)
{
    setObjectName(QStringLiteral("radarSection"));
    spinner_ = new LoadingWidget(30, this);
    spinner_->setObjectName(QStringLiteral("radarSpinner"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("radarMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // The message may be an error text from the state; plain text mode shows it literally, even
    // when it contains something that looks like markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setForegroundRole(QPalette::PlaceholderText);
    retry_ = new BarButton(&S::retry, this, material_icons::refresh);
    retry_->setObjectName(QStringLiteral("radarRetry"));
    retry_->setFilled(true);
    connect(retry_, &QAbstractButton::clicked, this, &StrategyRadarSection::retryRequested);
    count_ = new PageLabel(context_, nullptr, 15, QFont::Bold, this);
    count_->setObjectName(QStringLiteral("radarCount"));
    // The flow sits in its own box so that render can show or hide all cards with one call.
    flowBox_ = new QWidget(this);
    flowBox_->setObjectName(QStringLiteral("radarCards"));
    flow_ = new toolkit::FlowLayout(flowBox_, 12, 12);
    flow_->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(spinner_, 0, Qt::AlignHCenter);
    layout->addWidget(message_);
    layout->addWidget(retry_, 0, Qt::AlignHCenter);
    layout->addWidget(count_);
    layout->addWidget(flowBox_);
    // The margins are applied before fitCards runs, because fitCards subtracts them from the
    // width.
    followScale(this, context_, [this, layout](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.ri(16), metrics.ri(12), metrics.ri(16), metrics.ri(16));
        layout->setSpacing(metrics.ri(12));
        message_->setFont(sizedFont(message_->font(), metrics, 14, QFont::Normal));
        message_->setMinimumHeight(metrics.ri(80));
        fitCards();
    });
    // Rendering a default state settles which widgets are visible and fills shown_ before the
    // first real state arrives.
    render(StockSignalState{});
}

StrategyRadarSection::~StrategyRadarSection() = default;

void StrategyRadarSection::render(const StockSignalState& state)
{
    // A state without data counts as an empty list, so it also clears cards that were shown
    // before.
    const std::vector<StockSignalModel> found =
        state.signalsData.has_value() ? state.signalsData->signals_() : std::vector<StockSignalModel>{};
    // Loading wins over failure, and failure wins over a list. With isLoading and hasError both
    // set, the spinner alone is visible; with an error and three signals, the message and retry
    // button are visible and the list is hidden; with neither and no signals, just the message is
    // visible.
    const bool loading = state.isLoading;
    const bool failed = !loading && state.hasError;
    const bool listed = !loading && !failed && !found.empty();
    spinner_->setVisible(loading);
    message_->setVisible(!loading && !listed);
    // Must be set before retranslate, which shows this text if there is one and the "no signals"
    // wording otherwise.
    failure_ = failed ? std::optional<QString>(state.errorMessage) : std::nullopt;
    retry_->setVisible(failed);
    count_->setVisible(listed);
    flowBox_->setVisible(listed);
    // The same list can arrive with a different loading or error flag. Visibility is already
    // updated above, so refreshing the texts is enough and the cards survive.
    if (shown_ && *shown_ == found) {
        retranslate();
        return;
    }
    // Replaced before retranslate runs, because the count line takes its number from shown_.
    shown_ = std::make_unique<const std::vector<StockSignalModel>>(found);
    retranslate();
    clearLayout(flow_);
    for (const StockSignalModel& signal : found) {
        auto* card = new SignalCard(context_, signal, flowBox_);
        // The card emits from its own copy of the signal. If the receiver triggers a new render,
        // clearLayout deletes the card later rather than at once, so it outlives this handler.
        connect(card, &RoundedPanel::clicked, this, [this, card] { emit opened(card->signal()); });
        flow_->addWidget(card);
        card->show();
    }
    // New cards have no fixed width yet; without this call they would keep their natural width
    // until the next resize or scale change.
    fitCards();
}

void StrategyRadarSection::retranslate()
{
    const S& s = S::current();
    // Resolves both texts from stored state alone, so it can run after a render or a language
    // change without needing the state again. For three signals the count line reads "3" followed
    // by the translated words.
    message_->setText(failure_.value_or(s.noSignalsFound()));
    count_->setPlainText(QStringLiteral("%1 %2").arg(shown_ ? shown_->size() : 0).arg(s.signalsFound()));
}

void StrategyRadarSection::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

std::vector<SignalCard*> StrategyRadarSection::cards() const
{
    // Reads the cards from the layout instead of keeping a second list, so the result follows
    // whatever render last put there.
    std::vector<SignalCard*> found;
    for (int i = 0; i < flow_->count(); ++i) {
        if (auto* card = qobject_cast<SignalCard*>(flow_->itemAt(i)->widget())) {
            found.push_back(card);
        }
    }
    return found;
}

void StrategyRadarSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitCards();
}

void StrategyRadarSection::fitCards()
{
    const QMargins margins = layout() != nullptr ? layout()->contentsMargins() : QMargins();
    // The floor of 1 keeps the width valid while the section is still narrower than its margins. A
    // width of 1000 with margins of 16 leaves 968, so a wide window with ri giving 400 uses 400; a
    // narrow width of 360 uses 328.
    const int full = std::max(1, width() - margins.left() - margins.right());
    const int cardWidth =
        CommonUtil::isWidthScreen(this) ? std::min(full, context_.metrics().ri(kSignalCardWidth)) : full;
    for (SignalCard* card : cards()) {
        // The width is fixed on the card itself, so the flow places it but does not choose its
        // width.
        card->setFixedWidth(cardWidth);
    }
}

// --- AI assistant ----------------------------------------------------------------

const std::vector<AIAgentSection::Item>& AIAgentSection::items()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order here is the order on screen, and the titles are literals that do not
    // change with the language.
    static const std::vector<Item> list{
        {LLMTaskType::perspective, QStringLiteral("AI智能体 深度透视"), QStringLiteral("挖掘核心逻辑"),
         material_icons::autoAwesome, stock_colors::perspective},
        {LLMTaskType::attribution, QStringLiteral("AI智能体 今日归因"), QStringLiteral("解析异动推手"),
         material_icons::psychology, stock_colors::attribution},
        {LLMTaskType::inference, QStringLiteral("AI智能体 未来推演"), QStringLiteral("模拟走势概率"),
         material_icons::timeline, stock_colors::inference},
    };
    return list;
}

AIAgentSection::AIAgentSection(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("aiSection"));
    auto* flow = new toolkit::FlowLayout(this, 12, 12);
    for (const Item& item : items()) {
        auto* row = new RoundedPanel(context_, kCardRadius, this);
        // The task type's value makes each row's object name distinct, so a row can be found by
        // its type.
        row->setObjectName(QStringLiteral("aiItem_") + llmTaskTypeValue(item.type));
        row->setClickable(true);
        fillCard(row);
        // The icon's colour callback ignores the palette and returns the item's own colour, which
        // it captures by value.
        auto* icon = new GlyphView(
            context_, item.glyph, 26, [color = item.color](const QPalette&) { return color; }, row);
        auto* title = new PageLabel(context_, nullptr, 15, QFont::Bold, row);
        title->setPlainText(item.title);
        title->setColor(item.color);
        auto* subtitle = new PageLabel(context_, nullptr, 12, QFont::Normal, row);
        subtitle->setPlainText(item.subtitle);
        subtitle->setForegroundRole(QPalette::PlaceholderText);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        auto* chevron = new GlyphView(
            context_, material_icons::chevronRight, 20, [](const QPalette&) { return QColor(0xFF9E9E9Eu); }, row);
        auto* line = new QHBoxLayout(row);
        line->addWidget(icon);
        line->addLayout(texts, 1);
        line->addWidget(chevron);
        followScale(row, context_, [line](const PageMetrics& metrics) {
            line->setContentsMargins(metrics.ri(14), metrics.ri(12), metrics.ri(12), metrics.ri(12));
            line->setSpacing(metrics.ri(12));
        });
        // The item is captured by copy, so each row reports its own title, type and colour
        // whatever the loop does next.
        connect(row, &RoundedPanel::clicked, this,
                [this, item] { emit reportWanted(item.title, item.type, item.color); });
        flow->addWidget(row);
        // resizeEvent goes through this list to set the widths; a row left out of it would keep
        // its natural width.
        rows_.push_back(row);
    }
    followScale(this, context_, [flow](const PageMetrics& metrics) {
        flow->setContentsMargins(metrics.ri(16), metrics.ri(12), metrics.ri(16), metrics.ri(16));
    });
}

void AIAgentSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // These are the flow's margins as set by the scale callback in the constructor. As an example,
    // 360 less two margins of 16 gives rows of 328 in a narrow window; a wide one caps them at the
    // scaled item width.
    const QMargins margins = layout()->contentsMargins();
    const int full = std::max(1, width() - margins.left() - margins.right());
    const int rowWidth = CommonUtil::isWidthScreen(this) ? std::min(full, context_.metrics().ri(kAIItemWidth)) : full;
    for (QWidget* row : rows_) {
        row->setFixedWidth(rowWidth);
    }
}

// --- Bottom bar ------------------------------------------------------------------

namespace {

// The star over "My Watchlist".
class StarToggle : public QAbstractButton {
public:
    StarToggle(const PageContext& context, QWidget* parent) : QAbstractButton(parent), context_(context)
    {
        setObjectName(QStringLiteral("watchlistStar"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        followScale(this, context_, [this](const PageMetrics&) { updateGeometry(); });
    }
    void setFavorite(bool favorite)
    {
        favorite_ = favorite;
        // The star's state is otherwise shown by shape and colour alone, so it is also given as a
        // description for assistive tools; it is cleared when the star is off.
        setAccessibleDescription(favorite ? QStringLiteral("favorite") : QString());
        update();
    }
    [[nodiscard]] QColor color() const
    {
        // A set star follows the palette's primary colour. An unset one uses one of two fixed
        // colours, chosen by whether the palette is dark. The icon and the label below it share
        // the result.
        if (favorite_) {
            return primaryOf(this);
        }
        return isDarkPalette(palette()) ? stock_colors::starOffDark : stock_colors::starOffLight;
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        // Measured in bold although an unset star draws its label in normal weight, so toggling
        // does not change the width or move the button beside it.
        const QFont bold = sizedFont(font(), metrics, 11, QFont::Bold);
        return {std::max(metrics.ri(24), QFontMetrics(bold).horizontalAdvance(S::current().myWatchlist())) +
                    metrics.ri(12),
                metrics.ri(48)};
    }
    // Equal to the hint, so a tight row cannot squeeze the star until its label is cut off.
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = color();
        const int icon = metrics.ri(24);
        const int labelHeight = metrics.ri(16);
        // Icon and label are centred as one block: in a height of 48 with 24 for the icon and 16
        // for the label, the icon starts at 4 and the label at 28.
        const int top = (height() - icon - labelHeight) / 2;
        MaterialIcons::paint(painter, favorite_ ? material_icons::star : material_icons::starOutline,
                             QRectF((width() - icon) / 2.0, top, icon, icon), icon, colour);
        painter.setFont(sizedFont(font(), metrics, 11, favorite_ ? QFont::Bold : QFont::Normal));
        painter.setPen(colour);
        painter.drawText(QRect(0, top + icon, width(), labelHeight), Qt::AlignCenter, S::current().myWatchlist());
        if (hasFocus()) {
            QColor ring = palette().color(QPalette::Highlight);
            ring.setAlphaF(0.5f);
            painter.setPen(QPen(ring, 1));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }

private:
    const PageContext& context_;
    bool favorite_ = false;
};

// The primary button with the dumbbell and "Start Training".
class TrainButton : public QAbstractButton {
public:
    TrainButton(const PageContext& context, QWidget* parent) : QAbstractButton(parent), context_(context)
    {
        setObjectName(QStringLiteral("startTrainingButton"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Takes spare width but keeps the height of its hint, so the button fills what the star
        // leaves of the row.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        followScale(this, context_, [this](const PageMetrics&) { updateGeometry(); });
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        return {metrics.ri(160), metrics.ri(46)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const double radius = metrics.r(12);
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        const QColor fill = primaryOf(this);
        // A press is tested before hover, since the pointer is normally over the button while it
        // is pressed.
        painter.fillPath(shape, isDown() ? fill.darker(115) : underMouse() ? fill.lighter(110) : fill);
        if (hasFocus()) {
            painter.setPen(QPen(QColor(255, 255, 255, 170), 1.5));
            painter.drawPath(shape);
        }
        const QString label = S::current().startTraining();
        const QFont font = sizedFont(this->font(), metrics, 16, QFont::Bold);
        const int icon = metrics.ri(22);
        const int gap = metrics.ri(8);
        const int textWidth = QFontMetrics(font).horizontalAdvance(label);
        // Icon, gap and label are centred together. A width of 300 with an icon of 22, a gap of 8
        // and a label of 110 gives left 80, so the label starts at 110.
        const int left = (width() - icon - gap - textWidth) / 2;
        MaterialIcons::paint(painter, material_icons::fitnessCenter, QRectF(left, (height() - icon) / 2.0, icon, icon),
                             icon, Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // The box is 2 pixels wider than the measured text as slack; with left alignment this does
        // not shift the label.
        painter.drawText(QRect(left + icon + gap, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    }

private:
    const PageContext& context_;
};

} // namespace

StockBottomBar::StockBottomBar(const PageContext& context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stockBottomBar"));
    star_ = new StarToggle(context, this);
    train_ = new TrainButton(context, this);
    // A click on the star is only reported. The star keeps its look until setFavorite is called,
    // so it shows the state it was told and not a guess made from the click.
    connect(star_, &QAbstractButton::clicked, this, &StockBottomBar::starPressed);
    connect(train_, &QAbstractButton::clicked, this, &StockBottomBar::trainPressed);
    auto* row = new QHBoxLayout(this);
    row->addWidget(star_);
    row->addWidget(train_, 1);
    followScale(this, context, [row](const PageMetrics& metrics) {
        row->setContentsMargins(metrics.ri(16), metrics.ri(10), metrics.ri(16), metrics.ri(12));
        row->setSpacing(metrics.ri(16));
    });
}

StockBottomBar::~StockBottomBar() = default;

void StockBottomBar::setFavorite(bool favorite)
{
    favorite_ = favorite;
    // The cast relies on the constructor having put a StarToggle in star_. That class is local to
    // this source, and a different widget stored there would make this cast and the one in
    // starColor invalid.
    static_cast<StarToggle*>(star_)->setFavorite(favorite);
}

QColor StockBottomBar::starColor() const
{
    return static_cast<StarToggle*>(star_)->color();
}

void StockBottomBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background goes down first and the translucent line is drawn over it, so the line blends
    // with the base colour. The line is one pixel high at every page scale.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    QColor line = palette().color(QPalette::Mid);
    line.setAlphaF(0.35f);
    painter.fillRect(QRect(0, 0, width(), 1), line);
}

} // namespace veldrun
