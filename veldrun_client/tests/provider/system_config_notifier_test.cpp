/*
 * Checks the system configuration notifier in two ways. The plain tests put entries straight into
 * its state through ConfiguredNotifier, with a chosen installed version and a recording feedback
 * object, and so try version comparison, lookups and address opening without loading. The fixture
 * at the end runs initConfigs() against the service double and follows the entries through to the
 * update dialog and the opener. Each entry's value is a string holding JSON, which is why many
 * cases turn on how that text parses.
 */
#include "veldrun_client/src/provider/system_config_notifier.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/tests/support/recording_ui_feedback.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;
using testing::RecordingUiFeedback;

// Built through fromJson(). The value must itself be JSON text, so a plain string needs its own
// quotes inside, as in R"("9.0.0")".
SystemConfigModel configEntry(const std::string& key, const std::string& value)
{
    nlohmann::ordered_json json = {{"config_key", key}, {"config_value", value}};
    return SystemConfigModel::fromJson(json);
}

// A notifier holding the given entries, with installed version `version`.
struct ConfiguredNotifier {
    // The lambda keeps its own copy of the version, since the notifier calls it after this
    // constructor's parameter is gone.
    explicit ConfiguredNotifier(std::vector<SystemConfigModel> entries, QString version = QStringLiteral("1.0.0"))
        : notifier(feedback, [version] { return version; })
    {
        notifier.setState(SystemConfigState{std::move(entries), {}});
    }
    std::shared_ptr<RecordingUiFeedback> feedback = std::make_shared<RecordingUiFeedback>();
    SystemConfigNotifier notifier; // after `feedback`, which it is given
};

TEST(SystemConfigVersions, ComparedNumericallyPartByPart)
{
    // Parts compare as numbers: 1.2.10 is newer than 1.2.3 because 10 > 3, though as text "10"
    // sorts before "3". When the shared parts are equal the longer version is newer, so 1.2 to
    // 1.2.0 is an update. An empty version, an empty part or a suffix such as "-rc" or "+5" on
    // either side means no update.
    const struct {
        const char* current;
        const char* latest;
        bool update;
    } cases[] = {
        {"1.2.3", "1.2.10", true},  {"1.2.10", "1.2.3", false}, {"1.10.0", "1.9.9", false},
        {"1.9.9", "1.10.0", true},  {"1.2", "1.2.0", true},     {"1.2.0", "1.2", false},
        {"1.2.0", "1.2.0", false},  {"1.2.0", "1.3.0-rc", false}, {"1.2.0", "1.3.0+5", false},
        {"1.2.0-beta", "1.3.0", false}, {"1.2.0", "2..0", false}, {"", "1.0.0", false},
        {"1.0.0", "", false},       {"1", "2", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemConfigNotifier::compareVersions(c.current, c.latest), c.update)
            << c.current << " against " << c.latest;
    }
}

TEST(SystemConfigVersions, UpdateCheckReadsThisPlatformsField)
{
    // Only the "windows" field counts, so android's 9.0.0 offers nothing. A number is accepted as
    // a version: 2 is newer than "1". A null or absent field, a value that is no object and JSON
    // cut short all mean no update.
    const struct {
        const char* appVersion;
        const char* installed;
        bool update;
    } cases[] = {
        {R"({"windows": "1.2.10"})", "1.2.3", true},
        {R"({"windows": "1.2.3", "android": "9.0.0"})", "1.2.3", false},
        {R"({"windows": 2})", "1", true},
        {R"({"windows": null})", "1.0.0", false},
        {R"({"android": "9.0.0"})", "1.0.0", false},
        {R"("9.0.0")", "1.0.0", false},
        {R"({"windows": "9.0)", "1.0.0", false},
    };
    for (const auto& c : cases) {
        ConfiguredNotifier configured({configEntry("app_version", c.appVersion)}, QString::fromLatin1(c.installed));
        EXPECT_EQ(configured.notifier.checkForUpdates(), c.update) << c.appVersion << " with " << c.installed;
    }
    ConfiguredNotifier empty({});
    EXPECT_FALSE(empty.notifier.checkForUpdates());
}

TEST(SystemConfigLookups, ValuesFieldsAndOddEntries)
{
    ConfiguredNotifier configured({
        configEntry("website_url", R"("https://plain.example/")"),
        configEntry("general_data", R"({"hot_stock": [1, 2], "empty": null})"),
        configEntry("general_data", R"({"hot_stock": "second"})"),
        configEntry("broken", R"({"a": )"),
    });
    const SystemConfigNotifier& n = configured.notifier;

    // The value is a bare string, not an object, so the field name is ignored and the whole value
    // comes back. In an object, a missing field gives nothing.
    ASSERT_TRUE(n.getValue("website_url", QStringLiteral("terms_url")).has_value());
    EXPECT_EQ(n.getValue("website_url", QStringLiteral("terms_url"))->json(), "https://plain.example/");
    EXPECT_EQ(n.getValue("general_data", QStringLiteral("hot_stock"))->json(), nlohmann::ordered_json({1, 2}))
        << "the first entry of a key wins";
    EXPECT_TRUE(n.getValue("general_data")->isObject());
    EXPECT_FALSE(n.getValue("general_data", QStringLiteral("missing")).has_value());
    // An entry whose JSON does not parse answers like one that is absent.
    EXPECT_FALSE(n.getValue("broken").has_value());
    EXPECT_FALSE(n.getValue("absent").has_value());
    ASSERT_TRUE(n.getConfig("general_data").has_value());
    // getConfig() hands out the stored text unparsed, here of the first of the two general_data
    // entries.
    EXPECT_EQ(n.getConfig("general_data")->configValue(), R"({"hot_stock": [1, 2], "empty": null})");
    EXPECT_FALSE(n.getConfig("absent").has_value());
}

TEST(SystemConfigLookups, OnlyABooleanTrueSwitchesAiOn)
{
    // The text "true" and the number 1 do not count. A bare true does, by the same rule that
    // returns a value that is no object whatever field is asked for.
    const struct {
        const char* value;
        bool on;
    } cases[] = {
        {R"({"enable_ai": true})", true}, {R"({"enable_ai": false})", false}, {R"({"enable_ai": "true"})", false},
        {R"({"enable_ai": 1})", false},   {R"({"enable_ai": null})", false},  {R"({})", false},
        {R"(true)", true},                {R"({"enable_ai": tru)", false},
    };
    for (const auto& c : cases) {
        ConfiguredNotifier configured({configEntry("enable_switch", c.value)});
        EXPECT_EQ(configured.notifier.isEnableAI(), c.on) << c.value;
    }
    ConfiguredNotifier empty({});
    EXPECT_FALSE(empty.notifier.isEnableAI());
}

TEST(SystemConfigUrls, OnlyWebAndMailAddressesReachTheOpener)
{
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://veldrun.example/terms", true},
        {"http://127.0.0.1:8787/site", true},
        {"HTTPS://VELDRUN.EXAMPLE/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"veldrun://open?x=1", false},
        {"mailto:support@veldrun.example", true},
        {"mailto:", false},
        {"http://", false},
        {"", false},
        {"not a url", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ConfiguredNotifier configured({});
        EXPECT_EQ(configured.notifier.launchUrl(QString::fromUtf8(c.address)), c.opens);
        // A refused address must not reach the opener at all; it leaves one toast quoting the
        // address as given.
        EXPECT_EQ(configured.feedback->opened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_TRUE(configured.feedback->toasts.isEmpty());
        } else {
            EXPECT_EQ(configured.feedback->toasts,
                      QStringList{QStringLiteral("Exception: Could not launch ") + QString::fromUtf8(c.address)});
        }
    }
}

TEST(SystemConfigUrls, ARefusingPlatformIsReported)
{
    ConfiguredNotifier configured({});
    // The address itself is acceptable; the opener turns it down, and the caller sees the same
    // false and toast as for a refused address.
    configured.feedback->openSucceeds = false;
    EXPECT_FALSE(configured.notifier.launchUrl(QStringLiteral("https://veldrun.example/")));
    EXPECT_EQ(configured.feedback->toasts,
              QStringList{QStringLiteral("Exception: Could not launch https://veldrun.example/")});
}

TEST(SystemConfigUrls, WebsiteFieldsOpenTheirAddress)
{
    ConfiguredNotifier configured({configEntry(
        "website_url", R"({"terms_url": "https://veldrun.example/terms", "privacy_url": 7})")});
    configured.notifier.onTapOpenWebsite(QStringLiteral("terms_url"));
    ASSERT_EQ(configured.feedback->opened.size(), 1u);
    EXPECT_EQ(configured.feedback->opened[0], QUrl(QStringLiteral("https://veldrun.example/terms")));

    // The two taps fail differently: privacy_url holds the number 7, while official_website_url is
    // absent and is launched as an empty address, so its toast ends after "launch ".
    configured.notifier.onTapOpenWebsite(QStringLiteral("privacy_url"));
    configured.notifier.onTapOpenWebsite(QStringLiteral("official_website_url"));
    EXPECT_EQ(configured.feedback->opened.size(), 1u);
    ASSERT_EQ(configured.feedback->toasts.size(), 2);
    // A value that is no text: the catalogue's text, the field in the log only.
    EXPECT_EQ(configured.feedback->toasts[0], S::current().malformedReply());
    EXPECT_EQ(configured.feedback->toasts[1], QStringLiteral("Exception: Could not launch "));
}

class SystemConfigLoadTest : public testing::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // Set before a test first asks for the notifier, so that dialogs and opened addresses are
        // recorded in feedback_.
        root_->overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>(feedback_));
    }

    SystemConfigNotifier& configs() { return *root_->notifier(systemConfigProvider); }

    std::shared_ptr<RecordingUiFeedback> feedback_ = std::make_shared<RecordingUiFeedback>();
};

TEST_F(SystemConfigLoadTest, LoadsTheEntriesAndOffersANewerVersion)
{
    // Must be set before initConfigs(), which fetches the entries and then offers the update.
    double_.state().setConfig("app_version", R"({"windows": "99.0.0"})");
    feedback_->chooseUpdate = true;
    QCoro::waitFor(configs().initConfigs());

    EXPECT_TRUE(configs().state().errorMessage.isEmpty());
    EXPECT_TRUE(configs().isEnableAI());
    EXPECT_EQ(configs().getValue("index_notice", QStringLiteral("title"))->json(), "The new season is open");
    // The address may open after initConfigs() has ended, so the test waits for it before reading
    // opened[0].
    EXPECT_TRUE(waitUntil([&] { return !feedback_->opened.empty(); }, 2000));
    EXPECT_EQ(feedback_->updateDialogs, 1);
    EXPECT_EQ(feedback_->opened[0], QUrl(double_.baseUrl().toString() + QStringLiteral("/site")));
}

TEST_F(SystemConfigLoadTest, TheAnnouncedSameVersionOffersNothing)
{
    QCoro::waitFor(configs().initConfigs());
    // Without waiting for outstanding replies, a dialog still to come would be missed by the zero
    // check below.
    ASSERT_TRUE(allRepliesIn());
    // Shows that the load worked; after a failed one, no dialog would prove nothing.
    EXPECT_FALSE(configs().state().configs.empty());
    EXPECT_EQ(feedback_->updateDialogs, 0);
}

TEST_F(SystemConfigLoadTest, LaterClosesTheDialogWithoutOpening)
{
    // chooseUpdate is not set here, so the dialog shows but nothing opens.
    double_.state().setConfig("app_version", R"({"windows": "99.0.0"})");
    QCoro::waitFor(configs().initConfigs());
    EXPECT_TRUE(waitUntil([&] { return feedback_->updateDialogs == 1; }, 2000));
    EXPECT_TRUE(feedback_->opened.empty());
}

TEST_F(SystemConfigLoadTest, AFailedLoadKeepsTheErrorAndAnswersNothing)
{
    // The reply carries no detail, so the error shown is a general text.
    double_.addFault("GET", "/api/v1/app/configs/all", Fault::withoutDetail(500));
    QCoro::waitFor(configs().initConfigs());
    EXPECT_EQ(configs().state().errorMessage, QStringLiteral("Server internal error"));
    EXPECT_TRUE(configs().state().configs.empty());
    EXPECT_FALSE(configs().getValue("website_url").has_value());
    EXPECT_FALSE(configs().isEnableAI());
    EXPECT_EQ(feedback_->updateDialogs, 0);
}

} // namespace
} // namespace veldrun
