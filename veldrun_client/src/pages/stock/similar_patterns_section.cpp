/*
 * Shows two lists of matches as cards under two sub-tabs, each list with an empty notice for when
 * it has nothing. setMatches takes a model, updates the tab counts and notices, and has fill reuse
 * or add cards; each card turns its match into texts through MatchCardTexts. A click on a card's
 * button travels as enterTraining from the card through the section to its listeners. The panes
 * must be built before the first setMatches and setSubTab, which the constructor calls last. On a
 * language change the cards and notices read their texts again.
 */
#include "veldrun_client/src/pages/stock/similar_patterns_section.h"

#include "lumo_kline/src/utils/double_text.h"
#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/market/stock_match_model.h"
#include "veldrun_client/src/pages/stock/section_card.h"
#include "veldrun_client/src/pages/stock/stock_colors.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/widget/divider_line.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/painted_lines.h"
#include "veldrun_client/src/widget/show_pooled.h"
#include "veldrun_client/src/widget/tab_strip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

// Counted in characters of the stock's name alone; the code added after it does not count.
constexpr int kNameLimit = 20;

// A small glowing dot.
class GlowDot : public QWidget {
public:
    GlowDot(const PageContext& context, QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color))
    {
        // Both sides come from the same scaled value, which keeps the dot round.
        followScale(this, context,
                    [this](const PageMetrics& metrics) { setFixedSize(metrics.ri(12), metrics.ri(12)); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        // The smaller side decides, so the dot fits whatever the shape. At 12 by 12 the halo has a
        // radius of 6 and the solid core, at 0.55 of that, 3.3.
        const double outer = std::min(width(), height()) / 2.0;
        QColor glow = color_;
        glow.setAlphaF(0.35f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, outer, outer);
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
        // The font size depends on the page scale, so a change of scale goes through the same path
        // as a change of language.
        followScale(this, context_, [this](const PageMetrics&) { retranslate(); });
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        // Must leave room for what paintEvent draws. At scale 1 a text 60 wide gives 60 + 18 + 12
        // = 90: the text box runs from 6 to 70, which leaves 4 to spare, the icon from 70 to 88,
        // and 2 stay free at the end.
        return {QFontMetrics(font()).horizontalAdvance(text()) + metrics.ri(18) + metrics.ri(12), metrics.ri(32)};
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter is tried first; a key that clickOnEnter does not take goes to the base class,
        // which handles Space.
        if (!clickOnEnter(this, event)) {
            QAbstractButton::keyPressEvent(event);
        }
    }
    void changeEvent(QEvent* event) override
    {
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
        const QColor color = stock_detail::primaryOf(this);
        // The tint marks hover, keyboard focus and press, with a press twice as strong as the
        // other two. At rest there is no ground at all.
        if (underMouse() || toolkit::showsFocusMark(this) || isDown()) {
            QColor tint = color;
            tint.setAlphaF(isDown() ? 0.16f : 0.08f);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), metrics.r(8), metrics.r(8));
            painter.fillPath(shape, tint);
        }
        const int icon = metrics.ri(18);
        // The box ends exactly where the icon starts, and the text is aligned right, so the two
        // stay together even when the button is wider than its hint.
        const QRect textBox = rect().adjusted(metrics.ri(6), 0, -icon - metrics.ri(2), 0);
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignRight, text());
        MaterialIcons::paint(painter, material_icons::chevronRight,
                             QRectF(width() - icon - metrics.ri(2), (height() - icon) / 2.0, icon, icon), icon, color);
    }

private:
    // Sets the text and font again and then reports a new size, since sizeHint measures the one in
    // the other. The font change comes back through changeEvent, which reacts to LanguageChange
    // alone, so this does not call itself.
    void retranslate()
    {
        setText(messageText(label_));
        setFont(sizedFont(font(), context_.metrics(), 13, QFont::DemiBold));
        updateGeometry();
        update();
    }

    const PageContext& context_;
    // The message rather than its text, so that retranslate can look it up in the current
    // language.
    Message label_;
};

} // namespace

// --- Match cards -----------------------------------------------------------------

QString MatchCardTexts::forwardReturn(double fraction)
{
    // The model's returns are fractions, hence the factor of 100. The sign is looked for in the
    // finished text, not in the number, so the plus agrees with what is shown after rounding.
    const QString text = CommonUtil::formatPercent(fraction * 100);
    return text.contains(QLatin1Char('-')) ? text : QStringLiteral("+") + text;
}

QColor MatchCardTexts::forwardReturnColor(double fraction)
{
    // Strictly above zero counts as a rise; a return of exactly zero takes the fall colour.
    return fraction > 0 ? stock_colors::rise : stock_colors::fall;
}

MatchCardTexts MatchCardTexts::of(const StockMatchItemModel& match)
{
    // The name is cut before the code is added, so the code always stays whole. A match with no
    // name gives an empty one, and the line then holds just the code in brackets.
    const QString name =
        PaintedLines::firstCharacters(QString::fromStdString(match.stockName().value_or(std::string())), kNameLimit);
    const S& s = S::current();
    // Designated initialisers must follow the order of the fields in the struct; move both
    // together.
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

MatchCard::MatchCard(const PageContext& context, QWidget* parent)
    : RoundedPanel(context, stock_detail::kCardRadius, parent)
{
    setObjectName(QStringLiteral("matchCard"));
    stock_detail::fillCard(this);
    // buildTop and buildFigures set the label members, so they must run before the lambda below
    // copies similarity_ and before showTexts can be called. The layouts they return have no owner
    // until addLayout takes them.
    QHBoxLayout* top = buildTop(context);
    auto* divider = new DividerLine(this);
    QHBoxLayout* bottom = buildFigures(context);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(divider);
    layout->addLayout(bottom);
    setPadding(12, 12, 6, 10);
    followScale(this, context, [layout, bottom, similarity = similarity_](const PageMetrics& metrics) {
        layout->setSpacing(metrics.hi(10));
        bottom->setSpacing(metrics.wi(8));
        similarity->setContentsMargins(metrics.margins(8, 3, 8, 3));
    });
}

void MatchCard::setMatch(const StockMatchItemModel& match)
{
    // The card keeps its own copy, as it needs the match again for a language change and for the
    // button, long after the caller's model may be gone.
    match_ = std::make_unique<const StockMatchItemModel>(match);
    showTexts();
}

void MatchCard::showTexts()
{
    // Needs a match: both callers make sure that match_ is set. The texts are built anew each time
    // because they contain words of the current language.
    texts_ = MatchCardTexts::of(*match_);
    stockLine_->setPlainText(texts_.stockLine);
    date_->setPlainText(texts_.matchingDate);
    similarity_->setPlainText(texts_.similarity);
    fiveDay_->setPlainText(texts_.fiveDay);
    fiveDay_->setColor(texts_.fiveDayColor);
    twentyDay_->setPlainText(texts_.twentyDay);
    twentyDay_->setColor(texts_.twentyDayColor);
}

// The stock and the matching date beside the similarity pill.
QHBoxLayout* MatchCard::buildTop(const PageContext& context)
{
    auto* stockLine = new PageLabel(context, nullptr, 15, QFont::Bold, this);
    stockLine_ = stockLine;
    stockLine->setObjectName(QStringLiteral("matchStockLine"));
    stockLine->setWordWrap(true);
    PaintedLines::markCutByDesign(*stockLine);
    auto* date = new PageLabel(context, nullptr, 12, QFont::Normal, this);
    date_ = date;
    date->setObjectName(QStringLiteral("matchDate"));
    setTextColor(date, &LKTheme::dimText);
    date->setShrinkToFit(true);
    auto* similarity = new PillLabel(context, nullptr, 12, QFont::DemiBold, this);
    similarity_ = similarity;
    similarity->setObjectName(QStringLiteral("matchSimilarity"));
    // The pill is painted behind the whole label, so centring keeps the text in its middle.
    similarity->setAlignment(Qt::AlignCenter);
    similarity->setColor(Qt::white);

    auto* left = new QVBoxLayout;
    left->addWidget(stockLine);
    left->addWidget(date);
    followScale(this, context, [left](const PageMetrics& metrics) { left->setSpacing(metrics.hi(2)); });
    auto* top = new QHBoxLayout;
    // The left column takes the spare width, while the pill keeps its own and stays at the top
    // when a long stock line wraps.
    top->addLayout(left, 1);
    top->addWidget(similarity, 0, Qt::AlignTop);
    return top;
}

// The two forward returns and "Enter Training".
QHBoxLayout* MatchCard::buildFigures(const PageContext& context)
{
    // Makes a caption over a number. `number` is a reference to the member pointer, so the call
    // itself fills in fiveDay_ or twentyDay_ for showTexts to use.
    const auto figure = [&](Message label, PageLabel*& number, const QString& name) {
        auto* column = new QVBoxLayout;
        // This lambda outlives the call, so it holds the column by value, unlike the outer one,
        // which is used only within this function.
        followScale(this, context, [column](const PageMetrics& metrics) { column->setSpacing(metrics.hi(2)); });
        auto* caption = new PageLabel(context, label, 11, QFont::Normal, this);
        setTextColor(caption, &LKTheme::grey);
        number = new PageLabel(context, nullptr, 18, QFont::Bold, this);
        number->setObjectName(name);
        column->addWidget(caption);
        column->addWidget(number);
        return column;
    };
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(figure(&S::fiveDayDeduction, fiveDay_, QStringLiteral("matchFiveDay")));
    bottom->addLayout(figure(&S::twDayDeduction, twentyDay_, QStringLiteral("matchTwentyDay")));
    // The stretch keeps the two figures at the start and the button at the end.
    bottom->addStretch(1);
    enter_ = new ChevronButton(context, &S::enterTraining, this);
    enter_->setObjectName(QStringLiteral("matchEnterTraining"));
    bottom->addWidget(enter_, 0, Qt::AlignBottom);
    connect(enter_, &QAbstractButton::clicked, this, [this] {
        // Before the first setMatch there is nothing to report, and a click does nothing.
        // Listeners get a reference to the card's own copy, which the next setMatch replaces, so
        // one that keeps the match must copy it.
        if (match_) {
            emit enterTraining(*match_);
        }
    });
    return bottom;
}

// Defined here because the header only forward-declares the model, and unique_ptr needs the full
// type to delete it.
MatchCard::~MatchCard() = default;

void MatchCard::changeEvent(QEvent* event)
{
    // A language change can come before the first match, when showTexts would have nothing to
    // read.
    if (event->type() == QEvent::LanguageChange && match_) {
        showTexts();
    }
    RoundedPanel::changeEvent(event);
}

// --- SimilarPatternsSection ------------------------------------------------------

SimilarPatternsSection::SimilarPatternsSection(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context)
{
    setObjectName(QStringLiteral("similarSection"));
    buildSubTabs();
    buildPlainPane();
    buildTracePane();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(subTabs_);
    layout->addWidget(plainPane_);
    layout->addWidget(tracePane_);
    followScale(this, context_, [layout](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.margins(16, 6, 16, 16));
        layout->setSpacing(metrics.hi(12));
    });
    // Starts from an empty model, so the notices, the tab counts and the hidden introduction are
    // right before real data comes. shown_ is still null here, so the check for an unchanged model
    // lets this call through.
    setMatches(StockMatchModel({.matches = {}, .moreMatches = {}, .hasMore = false}));
    // Also hides the other pane; without this call both would show at once.
    setSubTab(1);
}

// Sub-tab 0, the plain matches; 1, the AI trace.
void SimilarPatternsSection::buildSubTabs()
{
    subTabs_ = new TabStrip({&S::match, &S::aiHistoricalTracing}, this, TabStrip::Look::counted);
    subTabs_->setObjectName(QStringLiteral("similarSubTabs"));
    // A change in the strip arrives at setSubTab, the same way that code takes, so panes and tabs
    // follow one path.
    connect(subTabs_, &TabStrip::currentChanged, this, &SimilarPatternsSection::setSubTab);
}

// Sub-tab 0: the cards, or its empty line.
void SimilarPatternsSection::buildPlainPane()
{
    plainPane_ = new QWidget(this);
    plainPane_->setObjectName(QStringLiteral("matchesPane"));
    auto* plainLayout = new QVBoxLayout(plainPane_);
    plainLayout->setContentsMargins(0, 0, 0, 0);
    // The notice is given a finished text and not a message, so changeEvent has to set it again
    // when the language changes.
    plainEmpty_ = new EmptyWidget(material_icons::search, S::current().noData(), plainPane_);
    plainEmpty_->setObjectName(QStringLiteral("matchesEmpty"));
    plainList_ = new QVBoxLayout;
    plainLayout->addWidget(plainEmpty_);
    plainLayout->addLayout(plainList_);
    followScale(plainPane_, context_, [this, plainLayout](const PageMetrics& metrics) {
        // The same gap goes between the cards and between the pane's own parts.
        for (QBoxLayout* list : {plainList_, plainLayout}) {
            list->setSpacing(metrics.hi(12));
        }
        plainEmpty_->setMinimumHeight(metrics.hi(160));
    });
}

// Sub-tab 1: the explanation and status line above the cards.
void SimilarPatternsSection::buildTracePane()
{
    tracePane_ = new QWidget(this);
    tracePane_->setObjectName(QStringLiteral("aiTracePane"));
    auto* traceLayout = new QVBoxLayout(tracePane_);
    traceLayout->setContentsMargins(0, 0, 0, 0);
    traceEmpty_ = new EmptyWidget(material_icons::search, S::current().aiScanningHistoricalData(), tracePane_);
    traceEmpty_->setObjectName(QStringLiteral("aiTraceEmpty"));
    // Needs tracePane_ as the parent and must come before traceIntro_ is added to the layout
    // below.
    buildTraceIntro();
    traceList_ = new QVBoxLayout;
    traceLayout->addWidget(traceEmpty_);
    traceLayout->addWidget(traceIntro_);
    traceLayout->addLayout(traceList_);
    followScale(tracePane_, context_, [this, traceLayout](const PageMetrics& metrics) {
        for (QBoxLayout* list : {traceList_, traceLayout}) {
            list->setSpacing(metrics.hi(12));
        }
        traceEmpty_->setMinimumHeight(metrics.hi(160));
    });
}

void SimilarPatternsSection::buildTraceIntro()
{
    traceIntro_ = new QWidget(tracePane_);
    traceIntro_->setObjectName(QStringLiteral("aiTraceIntro"));
    auto* explanation = new RoundedPanel(context_, 10, traceIntro_);
    explanation->setObjectName(QStringLiteral("aiTraceExplanation"));
    // Ground and border are the same palette colour at different strengths, 6% and 30%, so they
    // stay matched when the palette changes.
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
    infoIcon->setObjectName(QStringLiteral("aiTraceInfoIcon"));
    auto* explanationText = new PageLabel(context_, &S::similarityAlgorithmDescription, 12, QFont::Normal, explanation);
    explanationText->setObjectName(QStringLiteral("aiTraceExplanationText"));
    explanationText->setWordWrap(true);
    setTextColor(explanationText, &LKTheme::dimText);
    auto* explanationRow = new QHBoxLayout(explanation);
    // Aligned to the top so that the icon stays beside the first line when the text wraps.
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
    explanation->setPadding(12, 10, 12, 10);
    followScale(traceIntro_, context_, [introLayout, explanationRow, status](const PageMetrics& metrics) {
        introLayout->setSpacing(metrics.hi(12));
        explanationRow->setSpacing(metrics.wi(8));
        status->setSpacing(metrics.wi(8));
    });
}

// Here, where the model's full type is known, for the same reason as the card's destructor.
SimilarPatternsSection::~SimilarPatternsSection() = default;

void SimilarPatternsSection::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Just the two notices are set here; the cards get the event themselves and redo their own
        // texts.
        plainEmpty_->setText(S::current().noData());
        traceEmpty_->setText(S::current().aiScanningHistoricalData());
    }
    QWidget::changeEvent(event);
}

void SimilarPatternsSection::setMatches(const StockMatchModel& model)
{
    // The same lists again change nothing, so the cards are left alone. hasMore is not compared,
    // as nothing in this section shows it.
    if (shown_ && shown_->matches() == model.matches() && shown_->moreMatches() == model.moreMatches()) {
        return;
    }
    shown_ = std::make_unique<const StockMatchModel>(model);
    // Counts, notices and introduction all follow from the two list sizes. With 3 matches and no
    // moreMatches the tabs count 3 and 0, the plain notice is hidden, the trace notice shows and
    // the trace introduction is hidden.
    subTabs_->setTabCount(0, static_cast<int>(model.matches().size()));
    subTabs_->setTabCount(1, static_cast<int>(model.moreMatches().size()));
    plainEmpty_->setVisible(model.matches().empty());
    traceEmpty_->setVisible(model.moreMatches().empty());
    traceIntro_->setVisible(!model.moreMatches().empty());
    fill(plainList_, plainCards_, model.matches());
    fill(traceList_, traceCards_, model.moreMatches());
}

void SimilarPatternsSection::fill(QVBoxLayout* list, std::vector<MatchCard*>& cards,
                                  const std::vector<StockMatchItemModel>& items)
{
    // Makes a card when the pool needs one more. Signals are connected here, once per card, so a
    // refilled card does not report a click twice.
    const auto make = [this, list] {
        auto* card = new MatchCard(context_, this);
        connect(card, &MatchCard::enterTraining, this, &SimilarPatternsSection::enterTraining);
        // Adding the card to the layout also moves it from the section to the pane that owns the
        // layout, so it is shown and hidden with that pane.
        list->addWidget(card);
        return card;
    };
    // With 5 cards from before and 3 items, the first three are filled again and the last two
    // hidden, not deleted.
    showPooled(cards, items.size(), make, [&](MatchCard* card, std::size_t i) { card->setMatch(items[i]); });
}

void SimilarPatternsSection::setSubTab(int index)
{
    // Expects 0 or 1; any other index would hide both panes.
    subTab_ = index;
    subTabs_->setCurrentIndex(index);
    plainPane_->setVisible(index == 0);
    tracePane_->setVisible(index == 1);
}

std::vector<MatchCard*> SimilarPatternsSection::cards(int index) const
{
    std::vector<MatchCard*> shown;
    // Index 0 means the plain list, and any other value the trace list.
    for (MatchCard* card : index == 0 ? plainCards_ : traceCards_) {
        // isHidden and not isVisible: the cards of the unselected tab are invisible because their
        // pane is, yet they still belong to the list. Only the pool's spare cards, hidden
        // themselves, are left out.
        if (!card->isHidden()) {
            shown.push_back(card);
        }
    }
    return shown;
}

} // namespace veldrun
