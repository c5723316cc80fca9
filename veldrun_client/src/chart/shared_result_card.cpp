/*
 * Builds a card that shows one training result, with a link as a QR code, and paints its
 * background. The constructor reads the JSON result once through the static text helpers and
 * copies what it needs into labels, so the result may go away afterwards; only the link can be
 * replaced later. Whether the result is a win picks the icon, the headline and one colour shared
 * by icon, headline, rate and header tint. Child widgets draw the contents, while the card itself
 * paints the white shape, the tint and the code's frame beneath them.
 */
#include "veldrun_client/src/chart/shared_result_card.h"

#include "lumo_kline/src/utils/double_text.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/painted_lines.h"
#include "veldrun_client/src/widget/qr_code_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <functional>
#include <utility>

namespace veldrun {

namespace {

// Unscaled lengths: each goes through the page metrics before use, so that the card grows and
// shrinks as a whole.
constexpr double kResultCardRadius = 16;
constexpr double kResultQrSize = 60;
constexpr double kResultQrMargin = 10;
// Fixed inks rather than palette colours, because the card is painted white whatever the theme.
const QColor kResultInk{0xFF1A1C1Eu};
const QColor kResultMuted{0xFF8E9099u};
const QColor kResultRule{0xFFE9EDF0u};
const QString kResultBrand = QStringLiteral("Quorvane");

// Returns the label it was given, so that a label can be created and coloured in one expression.
PageLabel* resultInked(PageLabel* label, const QColor& color)
{
    label->setColor(color);
    return label;
}

// A value right-aligned in the room it has, elided to it again whenever that
// room or the font changes; read again on a language change.
class ResultValueLabel : public PageLabel {
public:
    // The value comes as a function, not a text, so that a translated part can be built anew after
    // a language change. It is called here once already and must be ready by then.
    ResultValueLabel(const PageContext& context, std::function<QString()> value, QWidget* parent)
        : PageLabel(context, nullptr, 14, 600, parent),
          read_(std::move(value)),
          value_(read_())
    {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The text's own width is ignored: the row's layout alone decides the room. Otherwise a
        // long value would widen the card, and each elided text would change the width it was
        // measured for.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        PaintedLines::markCutByDesign(*this);
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        PageLabel::resizeEvent(event);
        elide();
    }
    void changeEvent(QEvent* event) override
    {
        PageLabel::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            value_ = read_();
            elide();
        } else if (event->type() == QEvent::FontChange) {
            elide();
        }
    }

private:
    // Always cuts from the full value, never from the text on show, so a label that grows again
    // regains its lost characters. Tooltip and accessible name keep the full value. Without any
    // room yet, as before the first layout, the full text is set and the next resize cuts it.
    void elide()
    {
        setToolTip(value_);
        setAccessibleName(value_);
        const int room = contentsRect().width();
        setPlainText(room > 0 ? PaintedLines::elided(QFontMetrics(font()), value_, room) : value_);
    }

    std::function<QString()> read_;
    QString value_;
};

// A label at the start, the value filling the rest.
class ResultCardRow : public QWidget {
public:
    ResultCardRow(const PageContext& context, Message label, std::function<QString()> value, const QString& name,
                  QWidget* parent)
        : QWidget(parent)
    {
        auto* title = resultInked(new PageLabel(context, label, 13, 400, this), kResultMuted);
        auto* text = resultInked(new ResultValueLabel(context, std::move(value), this), kResultInk);
        text->setObjectName(name);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(title);
        // The stretch gives the value all the width the title leaves; the value label asks for
        // none itself.
        layout->addWidget(text, 1);
    }
};

// Wraps a text that no language change alters, such as an amount, in the function form that the
// value label reads.
std::function<QString()> fixedText(QString text)
{
    return [text = std::move(text)] { return text; };
}

} // namespace

// A missing rate counts as 0, and so does null, text that is no number, or a parsed infinity or
// NaN. Callers therefore get a finite number in every case; " 3.5 " gives 3.5.
double SharedResultCard::rateOf(const JsonObject& result)
{
    const QString text = result.json().contains("r") ? fieldText(result, "r") : QStringLiteral("0");
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(rate) ? rate : 0.0;
}

QString SharedResultCard::rateText(const JsonObject& result)
{
    // Zero takes the plus sign too: 3.5 starts with "+", an absent rate reads as a gain of zero,
    // and a negative number brings its own minus.
    const double rate = rateOf(result);
    return (rate >= 0 ? QStringLiteral("+") : QString()) + QString::fromStdString(lumo_kline::shortestDoubleText(rate)) +
           QStringLiteral("%");
}

// A missing field and a null one both give the word "null", which the card then shows as the
// value.
QString SharedResultCard::fieldText(const JsonObject& result, const char* key)
{
    const auto& json = result.json();
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) {
        return QStringLiteral("null");
    }
    // Strings are taken out directly since dump() would keep their quotes: "12" and 12 both come
    // out as 12. Other kinds are shown as their JSON text.
    if (found->is_string()) {
        return QString::fromStdString(found->get<std::string>());
    }
    return QString::fromStdString(found->dump());
}

SharedResultCard::SharedResultCard(const PageContext& context, const JsonObject& result, const QString& link,
                                   QWidget* parent)
    : QWidget(parent), context_(context), color_(isWin(result) ? kWinColor : kLossColor)
{
    setObjectName(QStringLiteral("sharedResultCard"));
    const bool win = isWin(result);

    header_ = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(header_);
    headerLayout->addWidget(new GlyphView(context_, win ? material_icons::militaryTech : material_icons::showChart, 44,
                                          [color = color_](const QPalette&) { return color; }, header_),
                            0, Qt::AlignHCenter);
    auto* headline = resultInked(new PageLabel(context_, win ? &S::trainingVictory : &S::summaryAndFightAgain, 20, 700,
                                         header_),
                           color_);
    headline->setObjectName(QStringLiteral("resultHeadline"));
    headline->setAlignment(Qt::AlignCenter);
    // A headline wider than the card is drawn smaller, never cut.
    headline->setShrinkToFit(true);
    headerLayout->addWidget(headline);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    auto* rateLabel = resultInked(new PageLabel(context_, &S::returnRate, 13, 400, body), kResultMuted);
    rateLabel->setAlignment(Qt::AlignCenter);
    auto* rate = resultInked(new PageLabel(context_, nullptr, 38, 800, body), color_);
    rate->setObjectName(QStringLiteral("resultRate"));
    rate->setFamily(QString::fromLatin1(AppTheme::kRobotoFamily));
    rate->setAlignment(Qt::AlignCenter);
    rate->setPlainText(rateText(result));
    auto* rule = new QWidget(body);
    // A plain widget paints no background of its own; with auto-fill it is filled with the
    // palette's Window colour, set below.
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, kResultRule);
    rule->setPalette(rulePalette);
    rule->setFixedHeight(1);
    bodyLayout->addWidget(rateLabel);
    bodyLayout->addWidget(rate);
    bodyLayout->addWidget(rule);
    bodyLayout->addWidget(new ResultCardRow(context_, &S::totalAssets, fixedText(fieldText(result, "a")),
                                        QStringLiteral("resultAssets"), body));
    bodyLayout->addWidget(new ResultCardRow(
        context_, &S::tradeCount,
        [count = fieldText(result, "c")] { return count + QLatin1Char(' ') + S::current().times(); },
        QStringLiteral("resultTradeCount"), body));
    bodyLayout->addWidget(new ResultCardRow(context_, &S::trainingTarget, fixedText(fieldText(result, "s")),
                                        QStringLiteral("resultStock"), body));

    // Footer: the brand at the start, the code at the end.
    auto* footer = new QWidget(body);
    auto* brand = new QVBoxLayout;
    auto* brandName = resultInked(new PageLabel(context_, nullptr, 16, 800, footer), kResultInk);
    brandName->setObjectName(QStringLiteral("resultBrand"));
    brandName->setPlainText(kResultBrand);
    auto* brandLine = resultInked(new PageLabel(context_, &S::professionalKlineTrainingAssistant, 11, 400, footer), kResultMuted);
    brandLine->setObjectName(QStringLiteral("resultBrandLine"));
    brandLine->setWordWrap(true);
    brand->addStretch(1);
    brand->addWidget(brandName);
    brand->addWidget(brandLine);
    brand->addStretch(1);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->addLayout(brand, 1);
    qr_ = new QrCodeView(link, context_.metrics().ri(kResultQrSize), QrCodeView::Level::L, footer);
    qr_->setObjectName(QStringLiteral("resultQrCode"));
    // Besides hiding an empty code, this marks a code with a link as not hidden while the card is
    // still off screen, which the isHidden() checks below rely on.
    qr_->setHidden(link.isEmpty());
    footerLayout->addWidget(qr_, 0, Qt::AlignVCenter);
    bodyLayout->addWidget(footer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(body);
    // Comes last because the function copies the layout pointers and uses the code view, which
    // must all exist by now.
    followScale(this, context_, [=, this](const PageMetrics& metrics) {
        // The card's width follows the radius scale; so does the room inside.
        const int side = metrics.ri(20);
        headerLayout->setContentsMargins(side, metrics.hi(18), side, metrics.hi(14));
        headerLayout->setSpacing(metrics.hi(6));
        bodyLayout->setContentsMargins(side, metrics.hi(14), side, metrics.hi(18));
        bodyLayout->setSpacing(metrics.hi(10));
        brand->setSpacing(metrics.hi(2));
        qr_->setCodeSize(metrics.ri(kResultQrSize));
        qr_->setMargin(metrics.ri(kResultQrMargin));
    });
}

// Null while there is no link. isHidden() is asked rather than isVisible(), so the code is also
// found before the card has been shown.
QrCodeView* SharedResultCard::qrCode() const
{
    return qr_->isHidden() ? nullptr : qr_;
}

void SharedResultCard::setLink(const QString& link)
{
    qr_->setText(link);
    qr_->setHidden(link.isEmpty());
    // The frame around the code is painted by the card, not by the code view, so the card must
    // repaint when the code appears or goes.
    update();
}

void SharedResultCard::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = metrics.r(kResultCardRadius);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(card, Qt::white);
    // The header tinted with the result's colour.
    QColor tint = color_;
    tint.setAlphaF(0.10f);
    painter.save();
    // The header is a plain rectangle; without the clip its tint would spill over the card's
    // rounded upper corners. The restore below lifts the clip again.
    painter.setClipPath(card);
    painter.fillRect(header_->geometry(), tint);
    painter.restore();
    if (!qr_->isHidden()) {
        // The code view sits inside the footer, so its position is mapped to the card, unlike that
        // of the header, a direct child. Half a pixel outwards puts the one-pixel line just
        // outside the view: a left edge at 200 becomes 199.5, and the line covers 199 to 200.
        // Further in, the view, drawn after the card, could cover it.
        const QRectF box = QRectF(QRect(qr_->mapTo(this, QPoint(0, 0)), qr_->size())).adjusted(-0.5, -0.5, 0.5, 0.5);
        painter.setPen(QPen(kResultRule, 1.0));
        painter.drawRoundedRect(box, metrics.r(4), metrics.r(4));
    }
}

} // namespace veldrun
