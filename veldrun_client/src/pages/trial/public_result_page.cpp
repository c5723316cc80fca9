#include "veldrun_client/src/pages/trial/public_result_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/shared_result_card.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

constexpr double kPublicCardWidth = 320;
// Corners of 30: a pill at the button's height.
constexpr double kPublicButtonRadius = 30;
const QColor kPublicErrorGrey{0xFF9E9E9Eu};
const QColor kPublicText{0xFF43474Eu};

// The error icon, grey.
class PublicErrorIcon : public QWidget {
public:
    PublicErrorIcon(const PageContext& context, QWidget* parent) : QWidget(parent)
    {
        followScale(this, context, [this](const PageMetrics& metrics) { setFixedSize(metrics.ri(60), metrics.ri(60)); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        MaterialIcons::paint(painter, material_icons::errorOutline, QRectF(rect()), width(), kPublicErrorGrey);
    }
};

} // namespace

PublicResultPage::PublicResultPage(const PageContext& context, const std::optional<QString>& d, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("publicResultPage"));
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, kBackground);
    setPalette(ground);

    std::optional<JsonObject> result;
    if (d) {
        result = ShareUtil::decodeTrainingResult(*d);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    d_ = d.value_or(QString());
    layout->addWidget(result ? buildResult(context, *result) : buildError(context), 0, Qt::AlignHCenter);
    layout->addStretch(1);

    addPageKey(this, QKeySequence(Qt::Key_Return), [&context] { context.router().go(AppLocations::home); });
}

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
    card_ = new SharedResultCard(context, result, QString(), column);
    AppButton::Style pill = AppButton::trainingStyle();
    pill.fillRadius = kPublicButtonRadius;
    auto* train = new AppButton(AppButton::Kind::filled, &S::iWantToTrain, column, pill);
    train->setObjectName(QStringLiteral("iWantToTrainButton"));
    train->setColour(AppButton::fixed(training_colors::step));
    train->setDesignSize(50, 16);
    connect(train, &QPushButton::clicked, this, [&context] { context.router().go(AppLocations::home); });
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card_);
    layout->addWidget(train, 0, Qt::AlignHCenter);
    followScale(column, context, [column, layout, train](const PageMetrics& metrics) {
        const int width = metrics.ri(kPublicCardWidth);
        column->setFixedWidth(width);
        layout->setSpacing(metrics.hi(40));
        // Wide padding around the text, never wider than the card.
        train->setMinimumWidth(std::min(width, train->sizeHint().width() + 2 * metrics.ri(28)));
    });
    // The share address comes with the service's configuration.
    config_ = context.scope().watch(systemConfigProvider, this, [this](const auto&) { showLink(); });
    showLink();
    return column;
}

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
    back->setColour(AppButton::fixed(training_colors::step));
    connect(back, &QPushButton::clicked, this, [&context] { context.router().go(AppLocations::home); });
    auto* layout = new QVBoxLayout(column);
    layout->addWidget(new PublicErrorIcon(context, column), 0, Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addWidget(back, 0, Qt::AlignHCenter);
    followScale(column, context, [layout](const PageMetrics& metrics) { layout->setSpacing(metrics.hi(10)); });
    return column;
}

} // namespace veldrun
