#include "veldrun_client/src/pages/training/training_welcome.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/stock/train_type.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The header of the welcome dialog: a diagonal primary gradient with rounded
// top corners around the rocket.
class CentreWelcomeHeader : public QWidget {
public:
    CentreWelcomeHeader(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
    {
        followScale(this, context_,
                    [this](const PageMetrics& metrics) { setFixedHeight(metrics.ri(60) + 2 * metrics.hi(30)); });
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = palette().color(QPalette::Link);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, primary);
        gradient.setColorAt(1, tinted(primary, 0.7f));
        const double radius = metrics.r(20);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        path.addRect(QRectF(0, height() / 2.0, width(), height() / 2.0));
        path.setFillRule(Qt::WindingFill);
        painter.fillPath(path.simplified(), gradient);
        const double icon = metrics.r(60);
        MaterialIcons::paint(painter, material_icons::rocketLaunchRounded,
                             QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), qRound(icon), Qt::white);
    }

private:
    const PageContext& context_;
};

} // namespace

TrainingWelcome::TrainingWelcome(const PageContext& context, QWidget* page) : context_(context), page_(page)
{
}

void TrainingWelcome::check(const AuthState& state)
{
    // A sign-in restore decides when it ends.
    if (decided_ || state.restoring()) {
        return;
    }
    decided_ = true;
    if (state.status == AuthStatus::authenticated || !CacheUtil::initialized()) {
        return;
    }
    bool seen = false;
    toolkit::guard(
        [&] {
            seen = CacheUtil::instance().get<bool>(QString::fromLatin1(cache_keys::hasSeenTrialDialog)).value_or(false);
        },
        toolkit::Dropped{"reading the trial dialog flag"});
    if (seen) {
        return;
    }
    show();
    (void)toolkit::guarded(CacheUtil::instance().setBool(QString::fromLatin1(cache_keys::hasSeenTrialDialog), true),
                           toolkit::Dropped{"storing the trial dialog flag"});
}

void TrainingWelcome::show()
{
    auto* dialog = new DialogCard(context_, DialogCard::welcomeFrame());
    dialog->setObjectName(QStringLiteral("welcomeDialog"));
    auto* header = new CentreWelcomeHeader(context_, dialog);
    auto* title = new PageLabel(context_, &S::startTrainingTitle, 20, 700, dialog);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    auto* description = new PageLabel(context_, &S::startTrainingDescription, 14, 400, dialog);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    description->setForegroundRole(QPalette::PlaceholderText);
    auto* tryNow = new AppButton(AppButton::Kind::filled, &S::tryNow, dialog, AppButton::formStyle());
    tryNow->setObjectName(QStringLiteral("tryNowButton"));
    auto* later = new AppButton(AppButton::Kind::text, &S::lookAroundFirst, dialog, AppButton::formStyle());
    later->setObjectName(QStringLiteral("lookAroundButton"));
    // A grey link: the quiet choice.
    QPalette grey = later->palette();
    grey.setColor(QPalette::Link, grey.color(QPalette::PlaceholderText));
    later->setPalette(grey);

    auto* body = new QVBoxLayout;
    body->setSpacing(0);
    body->addWidget(title);
    body->addWidget(buildGap(context_, 12, dialog));
    body->addWidget(description);
    body->addWidget(buildGap(context_, 24, dialog));
    body->addWidget(tryNow);
    body->addWidget(buildGap(context_, 12, dialog));
    body->addWidget(later, 0, Qt::AlignHCenter);
    dialog->body()->addWidget(header);
    dialog->body()->addLayout(body);
    followScale(dialog, context_,
                [body](const PageMetrics& metrics) { body->setContentsMargins(metrics.margins(24, 24, 24, 24)); });

    const QPointer<toolkit::OverlayDialog> shown =
        DialogCard::open(context_, dialog, page_,
                         {.tag = QStringLiteral("trainingWelcome"), .maskClickCloses = false, .backKeyCloses = false});
    QObject::connect(tryNow, &QPushButton::clicked, page_, [context = &context_, shown] {
        if (shown) {
            shown->close();
        }
        context->router().go(AppLocations::tryKlineTrain(TrainType::random));
    });
    QObject::connect(later, &QPushButton::clicked, page_, [shown] {
        if (shown) {
            shown->close();
        }
    });
}

} // namespace veldrun
