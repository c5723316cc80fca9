/*
 * Draws texts as QR codes and reads the pictures back with a decoder, so a code passes by what a
 * scanner would get from it. The pictures come two ways: from toImage, at a size of the test's
 * choosing, and from a grab, which goes through the widget's own painting. Other checks look at
 * the encoded result itself: its module count, one encoding shared between equal requests, and the
 * empty result for text that cannot be encoded.
 */
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/widget/qr_code_view.h"
#include "veldrun_client/tests/support/log_capture.h"
#include "veldrun_client/tests/support/qr_decoder.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun {
namespace {

// The name in the record is not ASCII, so the link also covers how such text passes through the
// JSON and into the address.
QString sampleShareLink()
{
    const TrainingResultRecord record{QStringLiteral("12.34"), QStringLiteral("112340.00"), 7,
                                      QStringLiteral("贵州茅台")};
    return ShareUtil::trainingResultLink(QStringLiteral("https://share.example.com"),
                                         ShareUtil::trainingResultJson(record, QStringLiteral("random")));
}

TEST(QrCodeView, ShareLinkDecodesToTheSameText)
{
    const QString link = sampleShareLink();
    for (const auto level : {QrCodeView::Level::L, QrCodeView::Level::M, QrCodeView::Level::H}) {
        SCOPED_TRACE(static_cast<int>(level));
        QrCodeView view(link, 60, level);
        view.setMargin(10);
        ASSERT_TRUE(view.isValid());
        EXPECT_EQ(testing::decodeQrCode(view.toImage(400)), link);
    }
    // More correction takes more modules.
    EXPECT_LT(QrCodeView(link, 60, QrCodeView::Level::L).moduleCount(),
              QrCodeView(link, 60, QrCodeView::Level::H).moduleCount());
}

TEST(QrCodeView, PaintedWidgetDecodesInBothThemesGround)
{
    // What the widget paints, on a white card and on a dark page with a
    // white ground of its own.
    const QString text = QStringLiteral("https://share.example.com/#/register?invite_code=AB%2BCD");
    const struct {
        QColor page;
        std::optional<QColor> ground;
    } cases[] = {{Qt::white, std::nullopt}, {QColor(0xFF0F1011u), QColor(Qt::white)}};
    for (const auto& c : cases) {
        auto host = std::make_unique<QWidget>();
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, c.page);
        host->setPalette(palette);
        host->setAutoFillBackground(true);
        auto* view = new QrCodeView(text, 180, QrCodeView::Level::M);
        view->setBackground(c.ground);
        auto* layout = new QVBoxLayout(host.get());
        layout->setSizeConstraint(QLayout::SetNoConstraint); // a top-level window keeps its size
        layout->addWidget(view);
        host->resize(220, 220);
        host->show();
        // The grab is of the host, so the picture holds the page around the code and the decoder
        // has to find the code on it.
        EXPECT_EQ(testing::decodeQrCode(host->grab().toImage()), text);
    }
}

TEST(QrCodeView, NonAsciiTextRoundTrips)
{
    const QString text = QStringLiteral("邀请码 AB12 — 加入对战");
    // Level Q is the one the share link test leaves out.
    QrCodeView view(text, 200, QrCodeView::Level::Q);
    EXPECT_EQ(testing::decodeQrCode(view.toImage(400)), text);
}

TEST(QrCodeView, EncodingsAreCachedPerTextAndLevel)
{
    const QString text = QStringLiteral("cache me");
    const auto a = QrCodeView::encode(text, QrCodeView::Level::M);
    const auto b = QrCodeView::encode(text, QrCodeView::Level::M);
    const auto c = QrCodeView::encode(text, QrCodeView::Level::H);
    // Checked first because two null results would also compare equal below. The comparisons are
    // of pointers, so a and b must be the same object, not two equal encodings.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    QrCodeView view(QStringLiteral("first"), 100);
    view.setText(text);
    // The view was built without a level, so its default must give the same width as the encoding
    // made at M.
    EXPECT_EQ(view.moduleCount(), a->width);
    EXPECT_EQ(testing::decodeQrCode(view.toImage(300)), text);
}

// The code as the card shows it (60 wide with a margin of 10) for links
// from short to ~300 characters: at device pixel ratio 1 every module is at
// least 2 pixels and a grab of the widget decodes; a code that is already
// large enough keeps its size.
TEST(QrCodeView, ShownCodesHaveModulesOfTwoPixelsAndScan)
{
    for (const int length : {20, 80, 160, 300}) {
        SCOPED_TRACE(length);
        QString link = QStringLiteral("https://share.example.com/#/share-result?d=");
        // The start of the link is 43 characters long, so for 20 nothing is added and the link
        // stays at 43. For 80 the loop adds 37 letters, a to z and then a to k.
        for (int i = 0; link.size() < length; ++i) {
            link += QChar(QLatin1Char('a' + i % 26));
        }
        auto host = std::make_unique<QWidget>();
        host->setAutoFillBackground(true);
        auto* view = new QrCodeView(link, 60, QrCodeView::Level::L, host.get());
        view->setMargin(10);
        auto* layout = new QVBoxLayout(host.get());
        layout->addWidget(view);
        host->show();
        ASSERT_EQ(view->devicePixelRatio(), 1.0);
        ASSERT_GT(view->moduleCount(), 0);
        EXPECT_GE(view->width(), 60);
        EXPECT_EQ(view->width(), view->height());
        // The margin is taken off both sides first. A code 25 modules across has 60 - 20 = 40
        // pixels at the asked width, less than two each, so the view has to grow to at least 25 *
        // 2 + 20 = 70.
        EXPECT_GE((view->width() - 2 * view->margin()) / view->moduleCount(), QrCodeView::kMinModulePixels)
            << view->width() << " for " << view->moduleCount() << " modules";
        EXPECT_EQ(testing::decodeQrCode(view->grab().toImage()), link);
    }
    QrCodeView roomy(QStringLiteral("short"), 200, QrCodeView::Level::L);
    EXPECT_EQ(roomy.width(), 200);
}

TEST(QrCodeView, TextThatCannotBeEncodedDrawsNothing)
{
    testing::LogCapture log;
    // Lower-case letters need the byte mode of a QR code, which holds 2953 bytes at most, so 8000
    // fits no version at any level.
    const QString tooLong(8000, QLatin1Char('x'));
    for (const QString& text : {QString(), tooLong}) {
        QrCodeView view(text, 100);
        EXPECT_FALSE(view.isValid());
        EXPECT_EQ(view.moduleCount(), 0);
        EXPECT_TRUE(view.toImage(100).isNull());
        view.grab(); // paints without a code
    }
}

} // namespace
} // namespace veldrun
