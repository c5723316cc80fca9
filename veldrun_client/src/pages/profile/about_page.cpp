/*
 * Lays out the about page and answers its taps. The rows come from one table, whose last column
 * decides where a click goes: an empty field runs the update check, any other is handed as a
 * config field name to the system config notifier, which is asked to open the link. That notifier
 * is fetched from the context's scope at the click, so the page keeps no config state. A language
 * change arrives through changeEvent, which rebuilds the version line.
 */
#include "veldrun_client/src/pages/profile/about_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/profile/profile_widgets.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/util/app_version.h"
#include "veldrun_client/src/widget/card.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The logo in a square with rounded corners.
class LogoView : public QWidget {
public:
    LogoView(const PageContext& context, QWidget* parent)
        : QWidget(parent), logo_(QStringLiteral(":/assets/imgs/logo.png"))
    {
        setObjectName(QStringLiteral("aboutLogo"));
        followScale(this, context, [this](const PageMetrics& metrics) { setFixedSize(metrics.ri(88), metrics.ri(88)); });
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        // The radii follow the widget's current size: a side of 100 gives 22, so the corners keep
        // their shape when the scale changes.
        clip.addRoundedRect(QRectF(rect()), width() * 0.22, height() * 0.22);
        // The clip must be set before the image is drawn, or the logo's square corners would show.
        painter.setClipPath(clip);
        painter.drawImage(QRectF(rect()), logo_);
    }

private:
    QImage logo_;
};

} // namespace

// The context is held by reference and used again on later clicks, so it must outlive the page.
AboutPage::AboutPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("aboutPage"));
    auto* bar = new PageAppBar(context_, &S::aboutUs, this, PageAppBar::account());
    bar->setBackVisible(true);
    auto* body = new PageColumn(context_, this);
    body->setMaxContentWidth(600); // logical pixels
    stackUnderBar(this, bar, body);

    QWidget* content = body->widget();
    QVBoxLayout* column = body->column();
    auto* brand = new PageLabel(context_, nullptr, 22, 700, content);
    brand->setWordWrap(true);
    brand->setPlainText(kBrandName);
    brand->setAlignment(Qt::AlignCenter);
    auto* version = new PageLabel(context_, nullptr, 14, 400, content);
    version->setWordWrap(true);
    // Kept because changeEvent sets this text again; the brand name is a constant and needs no
    // pointer.
    version_ = version;
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setPlainText(S::current().version(appVersion(), appBuildNumber()));
    version->setAlignment(Qt::AlignCenter);
    setTextColor(version, &LKTheme::grey);
    const auto height = [](double length) {
        return [length](const PageMetrics& metrics) { return metrics.hi(length); };
    };
    addScaledSpacing(column, content, height(24));
    column->addWidget(new LogoView(context_, content), 0, Qt::AlignHCenter);
    addScaledSpacing(column, content, height(16));
    column->addWidget(brand);
    addScaledSpacing(column, content, height(6));
    column->addWidget(version);
    addScaledSpacing(column, content, height(32));

    auto* card = new Card(context_, content);
    const struct {
        const char* name;
        char16_t glyph;
        Message title;
        const char* field; // "" for the update check
    } rows[] = {
        {"checkUpdatesRow", material_icons::systemUpdate, &S::checkForUpdates, ""},
        {"userAgreementRow", material_icons::description, &S::userAgreement, "terms_url"},
        {"privacyPolicyRow", material_icons::privacyTip, &S::privacyPolicy, "privacy_url"},
        {"officialWebsiteRow", material_icons::public_, &S::officialWebsite, "official_website_url"},
    };
    for (const auto& entry : rows) {
        auto* row = new MenuRow(context_, entry.glyph, entry.title, card);
        row->setObjectName(QString::fromLatin1(entry.name));
        // Captured by value in the click handler, since the table is local to the constructor and
        // gone by the time of a click.
        const QString field = QString::fromLatin1(entry.field);
        connect(row, &QAbstractButton::clicked, this, [this, field] {
            if (field.isEmpty()) {
                (void)checkUpdate();
            } else {
                openWebsite(field);
            }
        });
        card->addRow(row);
    }
    column->addWidget(card);
}

// The version line is a finished string with the version and build number filled in, so it has to
// be built anew for the new language. The base class gets the event in either case.
void AboutPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        version_->setPlainText(S::current().version(appVersion(), appBuildNumber()));
    }
    QWidget::changeEvent(event);
}

// The click handler drops the returned task, so nobody up there sees an exception from the update
// dialog; toastThrown reports it here.
QCoro::Task<void> AboutPage::checkUpdate()
{
    // The coroutine works through this pointer and not through the page's member, so resuming does
    // not depend on reading the page.
    const PageContext* context = &context_;
    SystemConfigNotifier* config = context->scope().notifier(systemConfigProvider);
    if (config->checkForUpdates()) {
        QCoro::Task<void> offer = config->showUpdateDialog();
        const auto onError = toastThrown(*context, "offering the update");
        (void)co_await toolkit::guarded(std::move(offer), onError);
    } else {
        showToast(*context, S::current().alreadyLatestVersion());
    }
}

void AboutPage::openWebsite(const QString& field)
{
    context_.scope().notifier(systemConfigProvider)->onTapOpenWebsite(field);
}

} // namespace veldrun
