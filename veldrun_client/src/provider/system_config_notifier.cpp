/*
 * Loads the system configuration entries and answers lookups in them, among them the AI switch,
 * the announced app version and the website addresses. After a successful load it compares the
 * installed version with the announced one and, when that is newer, shows the update dialog;
 * accepting it opens the configured website. Lookups read the entries held in the state, so they
 * find nothing before a load has stored them. Toasts and the dialog go through a feedback object
 * that may be null, in which case nothing is shown.
 */
#include "veldrun_client/src/provider/system_config_notifier.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/account_api.h"
#include "veldrun_client/src/network/failure_text.h"
#include "veldrun_client/src/provider/notifier_call.h"
#include "veldrun_client/src/util/app_version.h"

#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <exception>
#include <stdexcept>

namespace veldrun {

namespace {

// A whole decimal number, optionally signed; nothing else.
std::optional<qlonglong> configVersionPart(const QString& text)
{
    qsizetype digitsFrom = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (text.size() == digitsFrom) {
        return std::nullopt;
    }
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    // ok is false when the digits overflow 64 bits, which makes the part invalid instead of a
    // wrong number.
    const qlonglong value = text.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(value) : std::nullopt;
}

std::optional<std::vector<qlonglong>> configVersionParts(const QString& version)
{
    std::vector<qlonglong> parts;
    // split keeps empty pieces, so "1..2" fails as a whole; "1.10.3" gives 1, 10, 3.
    for (const QString& text : version.split(QLatin1Char('.'))) {
        const std::optional<qlonglong> part = configVersionPart(text);
        if (!part.has_value()) {
            return std::nullopt;
        }
        parts.push_back(*part);
    }
    return parts;
}

// The text form of a JSON value: a text as it is, anything else as JSON.
QString configTextForm(const nlohmann::ordered_json& value)
{
    // dump() would put quotes around a text, and a quoted version would not parse as numbers.
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

} // namespace

SystemConfigNotifier::SystemConfigNotifier(std::shared_ptr<UiFeedback> feedback,
                                           std::function<QString()> installedVersion, QObject* parent)
    : Notifier<SystemConfigState>(SystemConfigState{}, parent),
      feedback_(std::move(feedback)),
      installedVersion_(std::move(installedVersion))
{
}

void SystemConfigNotifier::toast(const QString& text) const
{
    if (feedback_) {
        toolkit::guard([&] { feedback_->showToast(text); }, toolkit::Dropped{"showing a toast"});
    }
}

QCoro::Task<void> SystemConfigNotifier::initConfigs()
{
    const auto result = co_await whileMounted(settledCall(apiSystemConfigs()));
    if (!result) {
        co_return;
    }
    // A failed load keeps the entries already held and changes only the message.
    if (!result->data().has_value()) {
        setState(SystemConfigState{state().configs, result->message()});
        co_return;
    }
    // Stored before the update check starts, because the check reads app_version from the state.
    setState(SystemConfigState{*result->data(), state().errorMessage});
    (void)checkUpdate();
}

std::optional<SystemConfigModel> SystemConfigNotifier::getConfig(const QString& key) const
{
    const std::string wanted = key.toStdString();
    for (const SystemConfigModel& entry : state().configs) {
        if (entry.configKey() == wanted) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<JsonValue> SystemConfigNotifier::getValue(const QString& key, const std::optional<QString>& subKey) const
{
    // A named string, because the string_view passed to lookup points into it and must not outlive
    // it.
    const std::string member = subKey.value_or(QString()).toStdString();
    return SystemConfigModel::lookup(state().configs, key.toStdString(),
                                     subKey.has_value() ? std::optional<std::string_view>(member) : std::nullopt);
}

bool SystemConfigNotifier::isEnableAI() const
{
    const std::optional<JsonValue> value = getValue(QStringLiteral("enable_switch"), QStringLiteral("enable_ai"));
    // Only a JSON true switches it on; the text "true", the number 1 and a missing entry all count
    // as off.
    return value.has_value() && value->json().is_boolean() && value->json().get<bool>();
}

QCoro::Task<void> SystemConfigNotifier::checkUpdate()
{
    if (checkForUpdates()) {
        co_await showUpdateDialog();
    }
}

bool SystemConfigNotifier::checkForUpdates() const
{
    bool update = false;
    // If anything in here throws, the version callback included, update stays false and no dialog
    // appears.
    toolkit::guard(
        [&] {
            const QString installed = installedVersion_ ? installedVersion_() : QString();
            const std::optional<JsonValue> announced = getValue(QStringLiteral("app_version"));
            if (!announced.has_value() || !announced->isObject()) {
                return;
            }
            const auto field = announced->json().find("windows");
            if (field == announced->json().end() || field->is_null()) {
                return;
            }
            update = compareVersions(installed, configTextForm(*field));
        },
        toolkit::Dropped{"comparing versions"});
    return update;
}

// True when latest is newer, comparing part by part as numbers: 1.9.0 against 1.10.0 is decided by
// 9 < 10, where text order would say the opposite. If either version does not parse, such as
// "1.2-beta", the answer is false.
bool SystemConfigNotifier::compareVersions(const QString& current, const QString& latest)
{
    const auto ours = configVersionParts(current);
    const auto theirs = configVersionParts(latest);
    if (!ours.has_value() || !theirs.has_value()) {
        return false;
    }
    const std::size_t shared = std::min(ours->size(), theirs->size());
    for (std::size_t i = 0; i < shared; ++i) {
        if ((*ours)[i] < (*theirs)[i]) {
            return true;
        }
        if ((*ours)[i] > (*theirs)[i]) {
            return false;
        }
    }
    // With all shared parts equal, a longer latest counts as newer: 1.2 against 1.2.0 gives true,
    // the reverse false.
    return theirs->size() > ours->size();
}

QCoro::Task<void> SystemConfigNotifier::showUpdateDialog()
{
    if (!feedback_) {
        co_return;
    }
    // The notifier may be released while the dialog is open; self tells whether it can still be
    // used afterwards.
    const auto self = toolkit::alive(this);
    bool update = false;
    try {
        update = co_await feedback_->showUpdateDialog();
    } catch (...) {
        update = false;
    }
    if (update && self) {
        onTapOpenWebsite(QStringLiteral("official_website_url"));
    }
}

void SystemConfigNotifier::onTapOpenWebsite(const QString& field)
{
    const std::optional<JsonValue> value = getValue(QStringLiteral("website_url"), field);
    if (value.has_value() && !value->json().is_string()) {
        toast(malformedReplyText(QStringLiteral("the address under website_url.%1 is not a text").arg(field)));
        return;
    }
    // A missing address becomes an empty one, which launchUrl refuses with its toast.
    launchUrl(value.has_value() ? QString::fromStdString(value->json().get<std::string>()) : QString());
}

bool SystemConfigNotifier::launchUrl(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    bool opened = false;
    // The check comes before the opener, so only http, https and mailto addresses reach it.
    if (isLaunchable(url) && feedback_) {
        toolkit::guard([&] { opened = feedback_->openUrl(url); }, toolkit::Dropped{"opening the download page"});
    }
    if (!opened) {
        toast(QStringLiteral("Exception: Could not launch ") + address);
    }
    return opened;
}

bool SystemConfigNotifier::isLaunchable(const QUrl& url)
{
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme();
    // QUrl gives the scheme in lower case, so "HTTPS" matches too; a web address also needs a
    // host.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    return scheme == QLatin1String("mailto") && url.path().contains(QLatin1Char('@'));
}

const toolkit::Holder<SystemConfigNotifier> systemConfigProvider("systemConfigProvider", [](toolkit::Ref& ref) {
    return std::make_unique<SystemConfigNotifier>(ref.read(uiFeedbackProvider), appVersion);
});

} // namespace veldrun
