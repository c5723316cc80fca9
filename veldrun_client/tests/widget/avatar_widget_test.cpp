/*
 * Runs AvatarWidget against a local HTTP server and checks which of three things it shows: a
 * downloaded picture, a letter taken from the name, or a person icon. A test builds an avatar,
 * waits for its pictureSettled signal through settle(), then reads its state or grabs its pixels.
 * The image loader is shared by all avatars and remembers both pictures and failures by address,
 * so the fixture empties it around each test. The server's hit counts then tell a fresh request
 * from a remembered answer.
 */
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/avatar_widget.h"
#include "veldrun_client/src/widget/network_image_loader.h"
#include "veldrun_client/tests/support/log_capture.h"
#include "veldrun_client/tests/support/tiny_http_server.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

QByteArray pngOf(QColor color)
{
    // One solid colour, so scaling the picture to the avatar's size cannot change the pixel a test
    // samples.
    QImage image(QSize(8, 8), QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class AvatarWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared here as well as in TearDown: an address remembered from earlier would be
        // answered without a request, and the expected hit count of 1 would be 0.
        NetworkImageLoader::instance().clear();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that is not listening.
        ASSERT_TRUE(server.isListening());
        server.setReply(QStringLiteral("/red.png"), {200, "image/png", pngOf(Qt::red)});
    }
    void TearDown() override { NetworkImageLoader::instance().clear(); }

    // Waits until the widget's picture settles; answers whether it loaded.
    static std::optional<bool> settle(AvatarWidget& avatar)
    {
        // The spy only sees signals sent after this line, so call settle() right after building
        // the avatar, before anything else runs the event loop.
        QSignalSpy spy(&avatar, &AvatarWidget::pictureSettled);
        if (!spy.wait(5000)) {
            // Kept apart from false, so a test that expects a failed load does not pass on a
            // timeout.
            return std::nullopt;
        }
        return spy.front().front().toBool();
    }

    testing::TinyHttpServer server;
};

TEST_F(AvatarWidgetTest, LetterOrQuestionMarkWithoutAnAddress)
{
    // The upper-cased first character is the default and letterAsWritten keeps its case; an empty
    // name gives a question mark in both. The emoji takes two UTF-16 units, so taking a single
    // QChar would cut it in half.
    const struct {
        QString name;
        QString letter;
        QString asWritten;
    } cases[] = {
        {QStringLiteral("bob"), QStringLiteral("B"), QStringLiteral("b")},
        {QString(), QStringLiteral("?"), QStringLiteral("?")},
        {QStringLiteral("élan"), QStringLiteral("É"), QStringLiteral("é")},
        {QStringLiteral("张三"), QStringLiteral("张"), QStringLiteral("张")},
        {QStringLiteral("😀 smile"), QStringLiteral("😀"), QStringLiteral("😀")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        AvatarWidget avatar(QString(), c.name, 48);
        EXPECT_TRUE(avatar.showsFallback());
        EXPECT_EQ(avatar.shownLetter(), c.letter);
        avatar.setFallback(AvatarWidget::Fallback::letterAsWritten);
        EXPECT_EQ(avatar.shownLetter(), c.asWritten);
    }
    AvatarWidget tall(QString(), QStringLiteral("bob"), 48);
    // Only the height changes: the width stays at the 48 given to the constructor.
    tall.setBoxHeight(60);
    EXPECT_EQ(tall.sizeHint(), QSize(48, 60));
}

TEST_F(AvatarWidgetTest, PictureLoadsOnceAndFillsTheCircle)
{
    const QString address = server.url(QStringLiteral("/red.png")).toString();
    AvatarWidget first(address, QStringLiteral("bob"), 48);
    // While loading: no letter.
    EXPECT_FALSE(first.showsFallback());
    EXPECT_EQ(first.shownLetter(), QString());
    ASSERT_EQ(settle(first), true);
    EXPECT_TRUE(first.showsPicture());
    // In the 48 pixel box (24, 24) is the centre, while (1, 1) lies about 32 pixels from it,
    // beyond the radius of 24.
    const QImage drawn = first.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(24, 24).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(drawn.pixelColor(1, 1).alpha(), 0); // outside the circle

    // From the cache: shown at once, not asked again.
    AvatarWidget second(address, QStringLiteral("ann"), 90);
    // Checked without running the event loop, so the constructor itself must find the picture. The
    // size differs from the first avatar's, which shows that one download serves every size.
    EXPECT_TRUE(second.showsPicture());
    EXPECT_EQ(server.hits(QStringLiteral("/red.png")), 1);
}

TEST_F(AvatarWidgetTest, PictureThatCannotLoadShowsTheLetter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString localPng = dir.filePath(QStringLiteral("avatar.png"));
    {
        // The inner scope closes the file, so its bytes are on disk before an avatar is pointed at
        // it.
        QFile file(localPng);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngOf(Qt::blue));
    }
    // This body really exceeds the limit, by 4096 bytes. The next reply carries a small, valid
    // picture and only declares a size one byte over.
    const QByteArray oversized(static_cast<qsizetype>(NetworkImageLoader::kMaxBytes) + 4096, 'x');
    server.setReply(QStringLiteral("/huge.png"), {200, "image/png", oversized});
    server.setReply(QStringLiteral("/claims-huge.png"),
                    {200, "image/png", pngOf(Qt::red), {}, NetworkImageLoader::kMaxBytes + 1});
    server.setReply(QStringLiteral("/text"), {200, "text/plain", "hello"});
    // The target is a readable PNG, so this case can only end in the letter if the redirect itself
    // is refused.
    server.setReply(QStringLiteral("/to-file"),
                    {302, "text/plain", {}, {{"Location", QUrl::fromLocalFile(localPng).toEncoded()}}});
    // Small on the wire, 25 million pixels once decoded.
    QImage canvas(5000, 5000, QImage::Format_Mono);
    // QImage leaves new pixels uninitialised; a uniform fill also lets PNG compress them to very
    // little.
    canvas.fill(0);
    QByteArray canvasPng;
    {
        QBuffer buffer(&canvasPng);
        buffer.open(QIODevice::WriteOnly);
        canvas.save(&buffer, "PNG");
    }
    // Guards the premise: above the byte limit, the picture would be refused for its size and not
    // for its pixel count.
    ASSERT_LT(canvasPng.size(), NetworkImageLoader::kMaxBytes);
    server.setReply(QStringLiteral("/giant-canvas.png"), {200, "image/png", canvasPng});

    const struct {
        const char* name;
        QString address;
        QString path; // asked of the server once, when set
    } cases[] = {
        {"file address", QUrl::fromLocalFile(localPng).toString(), {}},
        {"data address", QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngOf(Qt::blue).toBase64()), {}},
        {"not an address", QStringLiteral("::nope::"), {}},
        {"reply over the limit", server.url(QStringLiteral("/huge.png")).toString(), "/huge.png"},
        {"declared over the limit", server.url(QStringLiteral("/claims-huge.png")).toString(), "/claims-huge.png"},
        {"not found", server.url(QStringLiteral("/missing.png")).toString(), "/missing.png"},
        {"not a picture", server.url(QStringLiteral("/text")).toString(), "/text"},
        {"redirect to a file", server.url(QStringLiteral("/to-file")).toString(), "/to-file"},
        {"too many pixels", server.url(QStringLiteral("/giant-canvas.png")).toString(), "/giant-canvas.png"},
    };
    testing::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AvatarWidget avatar(c.address, QStringLiteral("bob"), 48);
        // The failure must be signalled after the constructor returns, even for addresses that
        // need no request; otherwise the spy misses it and this reports a timeout.
        ASSERT_EQ(settle(avatar), false);
        EXPECT_FALSE(avatar.showsPicture());
        EXPECT_EQ(avatar.shownLetter(), "B");
        if (!c.path.isEmpty()) {
            EXPECT_EQ(server.hits(c.path), 1);
        }
        // A failed address is not asked again right away.
        AvatarWidget again(c.address, QStringLiteral("bob"), 48);
        // Read without settling. A loading avatar shows no letter, so "B" at this point means the
        // earlier failure was remembered.
        EXPECT_EQ(again.shownLetter(), "B");
        if (!c.path.isEmpty()) {
            EXPECT_EQ(server.hits(c.path), 1);
        }
    }
}

TEST_F(AvatarWidgetTest, PersonIconOnATintOfThePrimaryColour)
{
    for (const ThemeData* theme : {&AppTheme::lightTheme(), &AppTheme::darkTheme()}) {
        QWidget page;
        page.setPalette(theme->palette());
        auto* avatar = new AvatarWidget(QString(), QStringLiteral("bob"), 48, &page);
        avatar->setFallback(AvatarWidget::Fallback::personIcon);
        EXPECT_TRUE(avatar->showsFallback());
        EXPECT_EQ(avatar->shownLetter(), QString());
        const QImage image = avatar->grab().toImage();
        bool iconInPrimary = false;
        for (int y = 0; y < image.height() && !iconInPrimary; ++y) {
            for (int x = 0; x < image.width() && !iconInPrimary; ++x) {
                // rgb() reports an opaque colour whatever the alpha is, so a translucent tint of
                // the primary colour would match too. The alpha test leaves only solid icon
                // pixels.
                iconInPrimary = image.pixelColor(x, y).rgb() == theme->primaryColor.rgb() &&
                                image.pixelColor(x, y).alpha() == 255;
            }
        }
        EXPECT_TRUE(iconInPrimary);
    }
}

} // namespace
} // namespace veldrun
