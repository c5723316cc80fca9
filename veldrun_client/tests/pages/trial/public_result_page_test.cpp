// The public result page read from a link: a readable result shows its card
// with the link as a QR code and a pill to train; anything else the error
// view with a text button; both lead home, signed out. Their lengths follow
// the window.
#include "veldrun_client/src/pages/trial/public_result_page.h"

#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/qr_code_view.h"
#include "veldrun_client/tests/support/page_fixture.h"
#include "veldrun_client/tests/support/painted_shapes.h"
#include "veldrun_client/tests/support/qr_decoder.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

namespace veldrun {
namespace {

// Uses the URL alphabet, with '-' and '_' in place of '+' and '/', so the text can stand in a
// query. Padding is kept, since no option here drops it.
QString base64url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

class PublicResultPageTest : public testing::SignedOutPageFixture {
protected:
    // Null when the location leads to another kind of page, so the tests assert the result before
    // they look at any widget.
    PublicResultPage* open(const QString& location) { return qobject_cast<PublicResultPage*>(go(location)); }
    // A missing label gives a text that names it, so a failed comparison says which one was absent
    // and no null pointer is followed.
    [[nodiscard]] QString label(const QString& name) const
    {
        const auto* shown = find<QLabel>(name);
        return shown != nullptr ? shown->text() : QStringLiteral("<missing %1>").arg(name);
    }
};

TEST_F(PublicResultPageTest, ReadableLinkShowsTheCardAndLeadsHome)
{
    // The rate "12.50" is shown as "+12.5%", signed and without its last zero, while the assets
    // keep both decimals as sent.
    const QString d = base64url(R"({"r":"12.50","a":"980.50","c":3,"s":"Gamma Tech","t":"random","ts":1})");
    ASSERT_NE(open(AppLocations::shareResult(d)), nullptr);
    EXPECT_EQ(label(QStringLiteral("resultRate")), "+12.5%");
    EXPECT_EQ(label(QStringLiteral("resultAssets")), "980.50");
    EXPECT_EQ(label(QStringLiteral("resultStock")), "Gamma Tech");
    EXPECT_EQ(find(QStringLiteral("resultLinkError")), nullptr);
    const auto* qr = find<QrCodeView>(QStringLiteral("resultQrCode"));
    ASSERT_NE(qr, nullptr);
    // The code is read back from a rendered image. It must hold the same `d` the page was opened
    // with, so scanning the card leads to the same result again.
    EXPECT_EQ(testing::decodeQrCode(qr->toImage(400)),
              std::optional<QString>(double_.baseUrl().toString() + "/#/share-result?d=" + d));

    QWidget* train = find(QStringLiteral("iWantToTrainButton"));
    ASSERT_NE(train, nullptr);
    EXPECT_TRUE(testing::paintsPill(*train));
    // The way home works without an account and without a toast, although the visitor is still
    // signed out.
    ASSERT_TRUE(click(QStringLiteral("iWantToTrainButton")));
    EXPECT_EQ(router().location(), "/home");
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(PublicResultPageTest, UnreadableLinksShowTheErrorView)
{
    const QString valid = base64url(R"({"r":"1.00"})");
    // In order: no `d` at all, valid JSON that is an array and not an object, a cut text, bytes
    // that are not UTF-8, and characters outside the alphabet. The cut one had 12 bytes in 16
    // characters; 13 remain, which hold at most `{"r":"1.0`, a string never closed.
    const QString locations[] = {
        QStringLiteral("/share-result"),
        AppLocations::shareResult(base64url("[1, 2]")),
        AppLocations::shareResult(valid.left(valid.size() - 3)),
        AppLocations::shareResult(base64url(QByteArray("{\"s\":\"\xff\xfe\"}"))),
        AppLocations::shareResult(QStringLiteral("not base64!")),
    };
    for (const QString& location : locations) {
        ASSERT_NE(open(location), nullptr) << location.toStdString();
        EXPECT_NE(find(QStringLiteral("resultLinkError")), nullptr) << location.toStdString();
        EXPECT_EQ(find(QStringLiteral("sharedResultCard")), nullptr) << location.toStdString();
    }
    // The loop leaves the page of its last link open, and the button belongs to that page.
    auto* back = find<AppButton>(QStringLiteral("backToHomeButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind(), AppButton::Kind::text);
    EXPECT_FALSE(testing::paintsEdge(*back)) << "no outline";
    ASSERT_TRUE(click(back));
    EXPECT_EQ(router().location(), "/home");
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(PublicResultPageTest, TheButtonIsPaddedAlongTheWindowBesideTheCard)
{
    const QString d = base64url(R"({"r":"12.50","a":"980.50","c":3,"s":"Gamma Tech"})");
    ASSERT_NE(open(AppLocations::shareResult(d)), nullptr);
    // One page is resized twice and not opened anew, so its lengths have to follow the window
    // while it is shown.
    for (const QSize window : {QSize(393, 852), QSize(1200, 1000)}) {
        SCOPED_TRACE(window.width());
        app->resize(window);
        auto* train = find<AppButton>(QStringLiteral("iWantToTrainButton"));
        const QWidget* card = find(QStringLiteral("sharedResultCard"));
        ASSERT_NE(train, nullptr);
        ASSERT_NE(card, nullptr);
        // 40 beside the text along the width, 15 above and below it along
        // the height, 40 under the card along the height.
        const auto padded = [&] {
            // Taking the text's own size from the button leaves the padding of both sides
            // together, which is why the wanted values are doubled. QRect's bottom() is the last
            // row inside the card, hence the further 1 to get the true gap.
            const QFontMetrics text(train->font());
            return std::vector<int>{train->width() - text.horizontalAdvance(train->text()),
                                    train->height() - text.height(), train->y() - card->geometry().bottom() - 1};
        };
        const auto wanted = [] {
            const PageMetrics metrics;
            return std::vector<int>{2 * metrics.wi(40), 2 * metrics.hi(15), metrics.hi(40)};
        };
        // Polled because the layout may settle only after some events. Both lists are computed
        // again on each try, so no value from before the resize is compared.
        EXPECT_TRUE(waitUntil([&] { return padded() == wanted(); }, 1000))
            << ::testing::PrintToString(padded()) << " instead of " << ::testing::PrintToString(wanted());
        if (window.width() == 1200) {
            EXPECT_GT(train->width(), card->width()) << "the padding is never cut to the card";
        }
    }
}

TEST_F(PublicResultPageTest, TheErrorViewIsTheIconOverTheTextOverAPrimaryLink)
{
    // A link without `d` is the shortest way to the error view.
    ASSERT_NE(open(QStringLiteral("/share-result")), nullptr);
    for (const QSize window : {QSize(393, 852), QSize(1200, 1000)}) {
        SCOPED_TRACE(window.width());
        app->resize(window);
        const QWidget* icon = find(QStringLiteral("resultLinkErrorIcon"));
        const QWidget* text = find(QStringLiteral("resultLinkErrorText"));
        auto* back = find<AppButton>(QStringLiteral("backToHomeButton"));
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(back, nullptr);
        // The icon 60 as a radius, 10 along the height under it, the link
        // right under the text.
        const auto gaps = [&] {
            // The third gap is 0: the button begins on the row just below the text.
            return std::vector<int>{icon->height(), text->y() - icon->geometry().bottom() - 1,
                                    back->y() - text->geometry().bottom() - 1};
        };
        const auto wanted = [] { return std::vector<int>{PageMetrics().ri(60), PageMetrics().hi(10), 0}; };
        EXPECT_TRUE(waitUntil([&] { return gaps() == wanted(); }, 1000))
            << ::testing::PrintToString(gaps()) << " instead of " << ::testing::PrintToString(wanted());
        // Both colours are blues and easily mixed up by eye, so the second check rules out the
        // other one by its exact value.
        EXPECT_TRUE(testing::paintsColour(*back, QColor(0xFF007AFFu))) << "the theme's primary colour";
        EXPECT_FALSE(testing::paintsColour(*back, QColor(0xFF2196F3u)));
    }
}

} // namespace
} // namespace veldrun
