#include "toolkit/src/router.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/provider/share_platform_provider.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/widget/dialog_share_sheet.h"
#include "veldrun_client/tests/support/main_window_fixture.h"
#include "veldrun_client/tests/support/share_fakes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace veldrun {
namespace {

using testing::FakeClipboard;
using testing::FakeShareSheet;

TradeInfoModel accountOf(double totalAssets, double principal)
{
    return TradeInfoModel(totalAssets, totalAssets, 10, 0, 0, principal);
}

TEST(TrainingResultPayload, ExactJsonTextInKeyOrder)
{
    const auto record = TrainingResultRecord::of(QStringLiteral("平安银行"), 2, accountOf(1050, 1000));
    EXPECT_EQ(ShareUtil::trainingResultJson(record, QStringLiteral("random"), 1'700'000'000'123),
              R"({"r":"5.00","a":"1050.00","c":2,"s":"平安银行","t":"random","ts":1700000000123})");
    EXPECT_EQ(ShareUtil::trainingResultJson(record), R"({"r":"5.00","a":"1050.00","c":2,"s":"平安银行"})");
}

TEST(TrainingResultPayload, RateAndAssetsFigures)
{
    struct Case {
        double total;
        double principal;
        const char* rate;
        const char* assets;
    };
    for (const Case& c : {Case{1000, 1000, "0.00", "1000.00"}, Case{975, 1000, "-2.50", "975.00"},
                          Case{1000.125, 1000, "0.01", "1000.13"}, Case{999.9999, 1000, "0.00", "1000.00"},
                          Case{500, 0, "0.00", "500.00"}}) {
        const auto record = TrainingResultRecord::of(QStringLiteral("X"), 0, accountOf(c.total, c.principal));
        EXPECT_EQ(record.rate, QString::fromLatin1(c.rate)) << c.total << " of " << c.principal;
        EXPECT_EQ(record.assets, QString::fromLatin1(c.assets)) << c.total;
        EXPECT_EQ(record.tradeCount, 0);
    }
}

TEST(TrainingResultLink, Base64UrlWithPaddingAndRoundTrip)
{
    // "?>" encodes to "Pz4" in the standard alphabet's "+/" positions.
    const std::string json = R"({"r":"1.00","a":"2.00","c":1,"s":"??>>"})";
    const QString link = ShareUtil::trainingResultLink(QStringLiteral("https://x.test"), json);
    ASSERT_TRUE(link.startsWith(QStringLiteral("https://x.test/#/share-result?d=")));
    const QString d = link.mid(link.indexOf(QLatin1Char('=')) + 1);
    EXPECT_EQ(d.size() % 4, 0);
    EXPECT_FALSE(d.contains(QLatin1Char('+')) || d.contains(QLatin1Char('/')));
    EXPECT_EQ(d, QString::fromLatin1(QByteArray::fromStdString(json).toBase64(QByteArray::Base64UrlEncoding)));

    const auto decoded = ShareUtil::decodeTrainingResult(d);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->dump(), json);

    const auto full = TrainingResultRecord::of(QStringLiteral("贵州茅台"), 3, accountOf(980.5, 1000));
    const std::string fullJson = ShareUtil::trainingResultJson(full, QStringLiteral("limit_up"), 42);
    const QString padded = ShareUtil::trainingResultLink(QString(), fullJson);
    const auto back = ShareUtil::decodeTrainingResult(padded.mid(padded.indexOf(QLatin1Char('=')) + 1));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->json()["s"], "贵州茅台");
    EXPECT_EQ(back->json()["ts"], 42);
}

TEST(TrainingResultLink, UnreadableTextsDecodeToNothing)
{
    const auto encode = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
    };
    const QString object = encode(R"({"r":"12.50"})");
    struct Case {
        const char* what;
        QString d;
    };
    for (const Case& c : {Case{"empty", QString()}, Case{"array", encode("[1, 2]")}, Case{"number", encode("5")},
                          Case{"not json", encode("{not json")}, Case{"not utf-8", encode("{\"s\":\"\xff\"}")},
                          Case{"cut in a group", object.left(object.size() - 2)},
                          Case{"standard alphabet", QStringLiteral("e30+")}, Case{"blank", QStringLiteral("e3 0")}}) {
        EXPECT_FALSE(ShareUtil::decodeTrainingResult(c.d).has_value()) << c.what;
    }
    EXPECT_TRUE(ShareUtil::decodeTrainingResult(object).has_value());
}

TEST(ShareCodes, LinksAndClipboardText)
{
    EXPECT_EQ(ShareUtil::pkRoomLink(QStringLiteral("https://x.test"), QStringLiteral("AB12CD")),
              QStringLiteral("https://x.test/#/pk?room_code=AB12CD"));
    EXPECT_EQ(ShareUtil::inviteLink(QStringLiteral("https://x.test"), QStringLiteral("ZZ9ZZ9")),
              QStringLiteral("https://x.test/register?invite_code=ZZ9ZZ9"));
    const QString text = ShareUtil::pkRoomClipboardText(QStringLiteral("AB12CD"), QStringLiteral("L"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("joinroom:AB12CD\n\n[PK Battle]"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(": L")));
    EXPECT_EQ(ShareUtil::roomCodeIn(text), QStringLiteral("AB12CD"));
}

TEST(ShareCodes, ClipboardReaders)
{
    struct Case {
        const char* text;
        std::optional<QString> room;
        std::optional<QString> invite;
    };
    const std::vector<Case> cases = {
        {"joinroom:AB12CD\n\nplease join", QStringLiteral("AB12CD"), QStringLiteral("AB12CD")},
        {"joinroom:ab12cd", std::nullopt, std::nullopt},
        {"see joinroom:AB12C", std::nullopt, std::nullopt},
        {"HELLOWORLD code X1", std::nullopt, QStringLiteral("HELLOW")},
        {"code: q9Z8Y7X6W", std::nullopt, QStringLiteral("9Z8Y7X")},
        {"JOINROOM:AB12CD", std::nullopt, QStringLiteral("JOINRO")},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShareUtil::roomCodeIn(QString::fromLatin1(c.text)), c.room) << c.text;
        EXPECT_EQ(ShareUtil::inviteCodeIn(QString::fromLatin1(c.text)), c.invite) << c.text;
    }
}

class ShareUtilFlow : public testing::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        clipboard = std::make_shared<FakeClipboard>();
        sheet = std::make_shared<FakeShareSheet>();
        sheet->feedback = feedback;
        scope.overrideValue(sharePlatformProvider, SharePlatform{clipboard, sheet});
        scope.overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>(feedback));
    }
    void TearDown() override
    {
        router.reset();
        MainWindowFixture::TearDown();
    }

    // A root router at `location`, mounted with the scope and overlay.
    void openAt(const QString& location)
    {
        toolkit::Router::Config config;
        config.initialLocation = location;
        const auto page = [](const toolkit::RouteMatch&) { return new QWidget; };
        config.routes = {{QStringLiteral("/pk"), page}, {QStringLiteral("/register"), page}};
        router = std::make_unique<toolkit::Router>(std::move(config));
        globalNavigatorKey().mount(&scope, router.get(), overlay);
    }

    // The last toast.
    QString toastText() const { return feedback->toasts.isEmpty() ? QString() : feedback->toasts.back(); }

    // The service's "website_url" entry with this JSON value.
    void configureWebsite(const nlohmann::ordered_json& value)
    {
        const nlohmann::ordered_json entry = {{"config_key", "website_url"}, {"config_value", value.dump()}};
        scope.notifier(systemConfigProvider)->setState(SystemConfigState{{SystemConfigModel::fromJson(entry)}, {}});
    }

    std::shared_ptr<FakeClipboard> clipboard;
    std::shared_ptr<FakeShareSheet> sheet;
    std::shared_ptr<testing::RecordingUiFeedback> feedback = std::make_shared<testing::RecordingUiFeedback>();
    std::unique_ptr<toolkit::Router> router;
};

TEST_F(ShareUtilFlow, CodeFromLocationOrClipboard)
{
    struct Case {
        const char* location;
        const char* clipboardText;
        std::optional<QString> room;
        std::optional<QString> invite;
    };
    const std::vector<Case> cases = {
        {"/pk?room_code=QQ11WW&invite_code=EE22RR", "joinroom:AB12CD", QStringLiteral("QQ11WW"),
         QStringLiteral("EE22RR")},
        {"/pk?room_code=&invite_code=", "joinroom:AB12CD", QStringLiteral("AB12CD"), QStringLiteral("AB12CD")},
        {"/pk", "joinroom:ab12cd", std::nullopt, std::nullopt},
        // The location's codes as they are, whatever their case, length or
        // characters.
        {"/pk?room_code=ab12cd&invite_code=Ab1", "joinroom:AB12CD", QStringLiteral("ab12cd"), QStringLiteral("Ab1")},
        {"/pk?room_code=AB12CD99&invite_code=INVITE2024", "joinroom:AB12CD", QStringLiteral("AB12CD99"),
         QStringLiteral("INVITE2024")},
        {"/register?invite_code=a%27b&room_code=%3Cscript%3E", "ZZZZZZZZ", QStringLiteral("<script>"),
         QStringLiteral("a'b")},
        {"/register", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        openAt(QString::fromLatin1(c.location));
        clipboard->held = QString::fromLatin1(c.clipboardText);
        EXPECT_EQ(QCoro::waitFor(ShareUtil::getPKRoomCode()), c.room) << c.location;
        EXPECT_EQ(QCoro::waitFor(ShareUtil::getInviteCode()), c.invite) << c.location;
    }
}

TEST_F(ShareUtilFlow, WithoutShareAddressNothingIsCopied)
{
    QCoro::waitFor(ShareUtil::shareTrainingResult(QStringLiteral("X"), 1, accountOf(1100, 1000),
                                                  QStringLiteral("random")));
    EXPECT_EQ(toastText(), QStringLiteral("Failed to generate share link"));
    QCoro::waitFor(ShareUtil::sharePKRoom(QStringLiteral("AB12CD"), true));
    EXPECT_EQ(toastText(), QStringLiteral("Failed to generate share link"));
    EXPECT_EQ(QCoro::waitFor(ShareUtil::copyInviteUrl(QStringLiteral("AB12CD"))), std::nullopt);
    EXPECT_TRUE(clipboard->writes.empty());
    EXPECT_TRUE(sheet->shared.empty());
}

TEST_F(ShareUtilFlow, ShareAddressFromTheConfiguration)
{
    EXPECT_EQ(ShareUtil::getShareUrl(), QString());
    configureWebsite({{"official_website_url", "https://site.test"}});
    EXPECT_EQ(ShareUtil::getShareUrl(), QString());
    configureWebsite({{"share_url", "https://x.test"}});
    EXPECT_EQ(ShareUtil::getShareUrl(), QStringLiteral("https://x.test"));
    configureWebsite({{"share_url", 5}});
    EXPECT_THROW((void)ShareUtil::getShareUrl(), ShareUrlError);

    QCoro::waitFor(ShareUtil::sharePKRoom(QStringLiteral("AB12CD"), false));
    EXPECT_EQ(toastText(), QStringLiteral("Failed to generate share link"));
    EXPECT_EQ(QCoro::waitFor(ShareUtil::copyInviteUrl(QStringLiteral("AB12CD"))), std::nullopt);
    EXPECT_TRUE(clipboard->writes.empty());
}

TEST_F(ShareUtilFlow, TrainingResultIsCopiedThenShared)
{
    configureWebsite({{"share_url", "https://x.test"}});
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QCoro::waitFor(ShareUtil::shareTrainingResult(QStringLiteral("平安银行"), 4, accountOf(1100, 1000),
                                                  QStringLiteral("limit_up")));
    ASSERT_EQ(clipboard->writes.size(), 1u);
    const QString message = clipboard->held;
    const QString prefix = QStringLiteral("I achieved 10.00% returns in K-line training! Come challenge me: "
                                          "https://x.test/#/share-result?d=");
    ASSERT_TRUE(message.startsWith(prefix)) << message.toStdString();
    EXPECT_EQ(sheet->shared, std::vector<QString>{message});
    EXPECT_EQ(sheet->toastWhenOpened, QStringLiteral("Battle record link copied, go share it!"));

    const auto payload = ShareUtil::decodeTrainingResult(message.mid(prefix.size()));
    ASSERT_TRUE(payload.has_value());
    const auto& json = payload->json();
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"r", "a", "c", "s", "t", "ts"}));
    EXPECT_EQ(json["r"], "10.00");
    EXPECT_EQ(json["a"], "1100.00");
    EXPECT_EQ(json["c"], 4);
    EXPECT_EQ(json["s"], "平安银行");
    EXPECT_EQ(json["t"], "limit_up");
    EXPECT_GE(json["ts"].get<qint64>(), before);

    sheet->failure = QStringLiteral("no sheet");
    QCoro::waitFor(ShareUtil::shareTrainingResult(QStringLiteral("X"), 0, accountOf(1000, 1000),
                                                  QStringLiteral("random")));
    EXPECT_EQ(toastText(), QStringLiteral("Failed to generate share link"));
}

TEST_F(ShareUtilFlow, RoomInvitationAndInviteLink)
{
    configureWebsite({{"share_url", "https://x.test"}});
    QCoro::waitFor(ShareUtil::sharePKRoom(QStringLiteral("AB12CD"), false));
    EXPECT_EQ(clipboard->held, ShareUtil::pkRoomClipboardText(QStringLiteral("AB12CD"),
                                                              QStringLiteral("https://x.test/#/pk?room_code=AB12CD")));
    EXPECT_EQ(toastText(), QStringLiteral("Battle record link copied, go share it!"));
    EXPECT_TRUE(sheet->shared.empty());
    QCoro::waitFor(ShareUtil::sharePKRoom(QStringLiteral("AB12CD"), true));
    EXPECT_EQ(sheet->shared, std::vector<QString>{clipboard->held});

    EXPECT_EQ(QCoro::waitFor(ShareUtil::copyInviteUrl(QStringLiteral("ZZ9ZZ9"))),
              QStringLiteral("https://x.test/register?invite_code=ZZ9ZZ9"));
    EXPECT_EQ(clipboard->held, QStringLiteral("https://x.test/register?invite_code=ZZ9ZZ9"));
    EXPECT_EQ(toastText(), QStringLiteral("Copy successfully"));
}

TEST_F(ShareUtilFlow, ShareTextToastsTheSheetsOutcome)
{
    struct Case {
        ShareSheetResult result;
        std::optional<QString> failure;
        const char* toast;
    };
    for (const Case& c : {Case{ShareSheetResult::success, std::nullopt, "Share successful"},
                          Case{ShareSheetResult::dismissed, std::nullopt, "Share failed"},
                          Case{ShareSheetResult::unavailable, std::nullopt, "Share failed"},
                          Case{ShareSheetResult::success, QStringLiteral("no sheet"), "Share failed:Unknown error"}}) {
        sheet->result = c.result;
        sheet->failure = c.failure;
        QCoro::waitFor(ShareUtil::shareText(QStringLiteral("hello")));
        EXPECT_EQ(toastText(), QString::fromLatin1(c.toast));
    }
    EXPECT_EQ(sheet->shared.size(), 4u);
}

TEST_F(ShareUtilFlow, CopyClipboardToastsTheOutcome)
{
    QCoro::waitFor(ShareUtil::copyClipboard(QStringLiteral("AB12CD")));
    EXPECT_EQ(clipboard->held, QStringLiteral("AB12CD"));
    EXPECT_EQ(toastText(), QStringLiteral("Copy successfully"));

    clipboard->failure = QStringLiteral("clipboard busy");
    QCoro::waitFor(ShareUtil::copyClipboard(QStringLiteral("other")));
    EXPECT_EQ(clipboard->held, QStringLiteral("AB12CD"));
    EXPECT_EQ(toastText(), QStringLiteral("Unknown error")); // the platform's own text goes to the log
}

TEST_F(ShareUtilFlow, DialogShareSheetCopiesOrIsDismissed)
{
    auto dialogSheet = makeDialogShareSheet(clipboard);

    auto copied = dialogSheet->share(QStringLiteral("share me"));
    auto* copy = window->findChild<QPushButton*>(QStringLiteral("shareSheetCopy"));
    ASSERT_NE(copy, nullptr);
    auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("shareSheetText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("share me"));
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QCoro::waitFor(std::move(copied)), ShareSheetResult::success);
    EXPECT_EQ(clipboard->held, QStringLiteral("share me"));

    auto dismissed = dialogSheet->share(QStringLiteral("again"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("shareSheetCancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(QCoro::waitFor(std::move(dismissed)), ShareSheetResult::dismissed);
    EXPECT_EQ(clipboard->writes.size(), 1u);

    globalNavigatorKey().unmount();
    EXPECT_EQ(QCoro::waitFor(dialogSheet->share(QStringLiteral("x"))), ShareSheetResult::unavailable);
}

} // namespace
} // namespace veldrun
