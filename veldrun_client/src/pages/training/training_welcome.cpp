/*
 * Offers a visitor the guest trial in a dialog and remembers in the cache that it was shown. The
 * check ignores sign-in states while a restore runs, settles the matter on the first state after
 * that and disregards later ones. If the visitor is not signed in and no stored flag says
 * otherwise, the dialog is built and opened over the page, and the flag is written straight after.
 * Both buttons close the dialog, and Try Now also routes to a random training.
 */
#include "veldrun_client/src/pages/training/training_welcome.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The lengths of the welcome dialog, logical pixels: the header's rocket
// and the room above and below it, the corners, the inset and gaps of the
// body and the height of Try Now.
constexpr int kWelcomeIcon = 60;
constexpr int kWelcomeHeaderRoom = 30;
constexpr int kWelcomeRadius = 20;
constexpr int kWelcomeInset = 24;
constexpr int kWelcomeButtonHeight = 48;

// The header of the welcome dialog: a diagonal primary gradient with rounded
// top corners around the rocket.
class CentreWelcomeHeader : public QWidget {
public:
    explicit CentreWelcomeHeader(QWidget* parent) : QWidget(parent)
    {
        // 60 for the rocket and 30 on either side of it make the header 120 high; the width is
        // left to the layout.
        setFixedHeight(kWelcomeIcon + 2 * kWelcomeHeaderRoom);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = palette().color(QPalette::Link);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, primary);
        gradient.setColorAt(1, tinted(primary, 0.7f));
        const double radius = kWelcomeRadius;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        // The lower half is covered by a plain rectangle, which squares off the bottom corners. At
        // 120 high it starts at 60, well below the top corners of 20, so those stay round.
        path.addRect(QRectF(0, height() / 2.0, width(), height() / 2.0));
        // The two shapes overlap. Under the default odd-even rule the overlap would be a hole; the
        // winding rule fills the union, and simplifying then leaves one outline.
        path.setFillRule(Qt::WindingFill);
        painter.fillPath(path.simplified(), gradient);
        // Centred both ways: in a header 400 wide and 120 high the rocket starts at x 170 and y
        // 30.
        const double icon = kWelcomeIcon;
        MaterialIcons::paint(painter, material_icons::rocketLaunchRounded,
                             QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), qRound(icon), Qt::white);
    }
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
    // Set before the remaining tests, so a signed-in user or a missing cache settles the matter
    // too: signing out later does not bring the dialog up from this object.
    decided_ = true;
    // Without the cache the flag can be neither read nor stored, so no dialog is offered.
    if (state.status == AuthStatus::authenticated || !CacheUtil::initialized()) {
        return;
    }
    // Stays false when the read throws, so a failed read counts like an absent flag and the dialog
    // is shown.
    bool seen = false;
    toolkit::guard(
        [&] {
            seen = CacheUtil::instance().get<bool>(QString::fromLatin1(cache_keys::hasSeenTrialDialog)).value_or(false);
        },
        toolkit::Dropped{"reading the trial dialog flag"});
    if (seen) {
        return;
    }
    // The flag is written as soon as the dialog is open, not when a button is pressed, so leaving
    // without a choice counts as seen too. An error in storing it is dropped; the dialog can then
    // come up again another time.
    show();
    (void)toolkit::guarded(CacheUtil::instance().setBool(QString::fromLatin1(cache_keys::hasSeenTrialDialog), true),
                           toolkit::Dropped{"storing the trial dialog flag"});
}

void TrainingWelcome::show()
{
    auto* dialog = new DialogCard(context_, DialogCard::welcomeFrame());
    dialog->setObjectName(QStringLiteral("welcomeDialog"));
    auto* header = new CentreWelcomeHeader(dialog);
    auto* title = new PageLabel(context_, &S::startTrainingTitle, 20, 700, dialog);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    auto* description = new PageLabel(context_, &S::startTrainingDescription, 14, 400, dialog);
    description->setObjectName(QStringLiteral("welcomeDescription"));
    description->setWordWrap(true);
    description->setLineHeight(1.5);
    description->setAlignment(Qt::AlignCenter);
    setTextColor(description, &LKTheme::grey);
    AppButton::Style style = AppButton::logical(AppButton::formStyle());
    // The style keeps an entry for each button kind. Only the filled entries change here, so the
    // text button made from the same style keeps its own height and weight.
    style.height[static_cast<std::size_t>(AppButton::Kind::filled)] = kWelcomeButtonHeight;
    // "Try Now" in bold.
    style.weight[static_cast<std::size_t>(AppButton::Kind::filled)] = 700;
    auto* tryNow = new AppButton(AppButton::Kind::filled, &S::tryNow, dialog, style);
    tryNow->setObjectName(QStringLiteral("tryNowButton"));
    auto* later = new AppButton(AppButton::Kind::text, &S::lookAroundFirst, dialog, style);
    later->setObjectName(QStringLiteral("lookAroundButton"));
    // A grey link: the quiet choice.
    QPalette grey = later->palette();
    // Only this button's copy of the palette changes. The header paints with the Link role as well
    // and must keep the primary colour.
    grey.setColor(QPalette::Link, lkThemeOf(grey).grey());
    later->setPalette(grey);

    auto* body = new QVBoxLayout;
    body->setSpacing(0);
    body->addWidget(title);
    body->addSpacing(12);
    body->addWidget(description);
    body->addSpacing(24);
    body->addWidget(tryNow);
    body->addSpacing(12);
    body->addWidget(later, 0, Qt::AlignHCenter);
    // The inset belongs to the inner layout with the texts and buttons; the header is added beside
    // that layout and is not inset by it.
    body->setContentsMargins(kWelcomeInset, kWelcomeInset, kWelcomeInset, kWelcomeInset);
    dialog->body()->addWidget(header);
    dialog->body()->addLayout(body);

    // The guarded pointer turns null if the dialog is destroyed first, which is why both handlers
    // test it before closing.
    const QPointer<toolkit::OverlayDialog> shown =
        DialogCard::open(context_, dialog, page_, {.tag = QStringLiteral("trainingWelcome"), .maskClickCloses = false});
    // With the page as receiver the connection ends when the page does. The lambda holds the
    // address of the page context rather than this object, so a click does not depend on the
    // TrainingWelcome still existing.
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
