/*
 * Shows a shared training result, or an error when the link has no result or it cannot be decoded.
 * The constructor decodes the query value once and builds one of two columns, centred between
 * equal stretches. The result column keeps the encoded text, so that the link can be made again
 * for the card whenever the service's configuration changes. The buttons of both columns lead to
 * the home page.
 */
#include "veldrun_client/src/pages/trial/public_result_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/shared_result_card.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QVBoxLayout>

namespace veldrun {

namespace {

constexpr double kPublicCardWidth = 320;
// Corners of 30: a pill at the button's height.
constexpr double kPublicButtonRadius = 30;
constexpr double kPublicButtonPaddingX = 40;
constexpr double kPublicButtonPaddingY = 15;
// A fixed colour, since the ground behind it is the same in both themes.
const QColor kPublicText{0xFF43474Eu};

} // namespace

PublicResultPage::PublicResultPage(const PageContext& context, const std::optional<QString>& d, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("publicResultPage"));
    // A plain widget does not paint its Window colour by itself; without this the ground set below
    // would not show.
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, kBackground);
    setPalette(ground);

    // Stays empty both when the link has no value and when decoding gives nothing, so one test
    // below covers both cases.
    std::optional<JsonObject> result;
    if (d) {
        result = ShareUtil::decodeTrainingResult(*d);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    // Has to be set before the column is built: building the result calls showLink, which reads
    // it.
    d_ = d.value_or(QString());
    layout->addWidget(result ? buildResult(context, *result) : buildError(context), 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// Runs only from the result column, directly or through its watch, so the card exists by then. The
// link starts empty and is assigned last; with no address yet, or if a step throws, the card is
// handed an empty link.
void PublicResultPage::showLink()
{
    QString link;
    toolkit::guard(
        [&] {
            const QString address = ShareUtil::getShareUrl();
            if (!address.isEmpty()) {
                // The JSON the link carries, encoded again as it came.
                const QByteArray json = QByteArray::fromBase64(d_.toLatin1(), QByteArray::Base64UrlEncoding);
                link = ShareUtil::trainingResultLink(address, json.toStdString());
            }
        },
        toolkit::Dropped{"reading the share address"});
    card_->setLink(link);
}

QWidget* PublicResultPage::buildResult(const PageContext& context, const JsonObject& result)
{
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("publicResultColumn"));
    // Must come before the scale callback and the watch below, which both use the card.
    card_ = new SharedResultCard(context, result, QString(), column);
    // The text 16 high (radius factor) with 40 beside it (width factor) and
    // 15 above and below it (height factor), corners of 30 (radius factor);
    // as wide as that, also when the card is narrower.
    AppButton::Style pill = AppButton::trainingStyle();
    pill.fillRadius = kPublicButtonRadius;
    // The side padding is set for all button kinds at once and scales with the width, while the
    // vertical padding has its own value.
    pill.padding.fill(kPublicButtonPaddingX);
    pill.paddingAxis = AppButton::Axis::w;
    pill.paddingY = kPublicButtonPaddingY;
    pill.fontSize.fill(16);
    auto* train = new AppButton(AppButton::Kind::filled, &S::iWantToTrain, column, pill);
    train->setObjectName(QStringLiteral("iWantToTrainButton"));
    train->setColour(AppButton::fixed(training_colors::step));
    // Keeps the button at its own size instead of letting the column stretch it.
    train->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(train, &QPushButton::clicked, this, [&context] { context.router().go(AppLocations::home); });
    // Enter goes home too, unless the keyboard is on another button.
    pressOnEnter(this, train);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card_, 0, Qt::AlignHCenter);
    layout->addWidget(train, 0, Qt::AlignHCenter);
    // The card's width follows the radius factor and the gap above the button the height factor,
    // so the two can change by different amounts when the window is resized.
    followScale(column, context, [this, layout](const PageMetrics& metrics) {
        card_->setFixedWidth(metrics.ri(kPublicCardWidth));
        layout->setSpacing(metrics.hi(40));
    });
    // The share address comes with the service's configuration.
    config_ = context.scope().watch(systemConfigProvider, this, [this](const auto&) { showLink(); });
    // Called once directly as well, so an address that is already known reaches the card without
    // waiting for a change.
    showLink();
    return column;
}

// Leaves the card null and sets up no watch on the configuration, as there is no link to show
// here.
QWidget* PublicResultPage::buildError(const PageContext& context)
{
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("resultLinkError"));
    auto* text = new PageLabel(context, &S::battleRecordLinkExpired, 16, 500, column);
    text->setObjectName(QStringLiteral("resultLinkErrorText"));
    text->setColor(kPublicText);
    text->setAlignment(Qt::AlignCenter);
    auto* back = new AppButton(AppButton::Kind::text, &S::backToHome, column, AppButton::barStyle());
    back->setObjectName(QStringLiteral("backToHomeButton"));
    back->setColour(AppButton::role(QPalette::Link));
    connect(back, &QPushButton::clicked, this, [&context] { context.router().go(AppLocations::home); });
    // Enter presses the only button of this column.
    pressOnEnter(this, back);
    // The icon, a gap of 10 design units (height factor), the text right
    // over the button.
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(0);
    auto* icon = new GlyphView(context, material_icons::errorOutline, 60,
                               [](const QPalette& palette) { return lkThemeOf(palette).grey(); }, column);
    icon->setObjectName(QStringLiteral("resultLinkErrorIcon"));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    addScaledSpacing(layout, column, [](const PageMetrics& metrics) { return metrics.hi(10); });
    // Added without an alignment, so the label gets the full width of the column and centres its
    // text inside it.
    layout->addWidget(text);
    layout->addWidget(back, 0, Qt::AlignHCenter);
    return column;
}

} // namespace veldrun
