#pragma once
// The service's configuration entries: loaded once, looked up by key and
// field; the AI switch, the update check and the configured web addresses.

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/model/account/system_config_model.h"
#include "veldrun_client/src/model/json_value.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veldrun {

struct SystemConfigState {
    std::vector<SystemConfigModel> configs;
    QString errorMessage;
};

class SystemConfigNotifier : public toolkit::Notifier<SystemConfigState> {
public:
    // `installedVersion` gives the version of the running program.
    SystemConfigNotifier(std::shared_ptr<UiFeedback> feedback, std::function<QString()> installedVersion,
                         QObject* parent = nullptr);

    // Loads the entries, then starts the update check.
    QCoro::Task<void> initConfigs();

    // The first entry with that key.
    [[nodiscard]] std::optional<SystemConfigModel> getConfig(const QString& key) const;
    // The decoded value of an entry, or its field `subKey` when the value is
    // an object (a value of another kind is answered whole). Nothing when
    // absent, null or not JSON.
    [[nodiscard]] std::optional<JsonValue> getValue(const QString& key,
                                                    const std::optional<QString>& subKey = std::nullopt) const;
    // The "enable_ai" switch; anything but JSON true is off.
    [[nodiscard]] bool isEnableAI() const;

    // Offers the update when a newer version is announced.
    QCoro::Task<void> checkUpdate();
    // Whether the announced version for this platform is newer than ours.
    [[nodiscard]] bool checkForUpdates() const;
    // Numeric, part by part; a part that is not a whole number means no
    // update; with equal shared parts the longer version is the newer one.
    [[nodiscard]] static bool compareVersions(const QString& current, const QString& latest);

    // The update dialog; "Update Now" opens the official web site.
    QCoro::Task<void> showUpdateDialog();
    // Opens the address under `field` of "website_url".
    void onTapOpenWebsite(const QString& field);
    // Opens an address that passes isLaunchable in the system browser (or
    // mail program); anything else, or a refusal, is shown as a toast.
    // Answers whether it was opened.
    bool launchUrl(const QString& address);
    // Whether an address may be handed to the platform: http or https with
    // a host, or mailto with a recipient.
    [[nodiscard]] static bool isLaunchable(const QUrl& url);

private:
    void toast(const QString& text) const;

    std::shared_ptr<UiFeedback> feedback_;
    std::function<QString()> installedVersion_;
};

// The one configuration notifier of the run.
extern const toolkit::Holder<SystemConfigNotifier> systemConfigProvider;

} // namespace veldrun
