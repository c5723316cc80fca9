// The result card's texts as the user sees them, in the training result
// dialog and on the public result page, in narrow and wide windows and in
// both languages: every text whole or ending in "…", the headline never cut
// at either end, the page's button centred under the card.
#include "testing/test_main/manual_animation_driver.h"
#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/training_dialogs.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/tests/support/clipped_texts.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

namespace veldrun {
namespace {

const QChar kEllipsis(0x2026);
const QString kLongName = QStringLiteral("Brightwave Media Holdings International Group");

// The rate goes in as a string, so its sign and trailing zero reach the card as written. "a" and
// "c" stay the same in every case; only the rate and the stock name vary.
nlohmann::ordered_json resultRecord(const QString& rate, const QString& stock)
{
    return {{"r", rate.toStdString()}, {"a", "96750.00"}, {"c", 3}, {"s", stock.toStdString()}};
}

// Each case runs showAs, then navigation, then openDialog, the checks and closeDialog. Each step
// settles the layout before returning, because the checks measure widget geometry and would
// otherwise see sizes from the previous window or language.
class ResultCardTextsTest : public testing::SignedOutPageFixture {
protected:
    // The window at `size` in `language`, switched as the user switches them.
    void showAs(QSize size, const QString& language)
    {
        // Waits for the switch to finish, so the resize and the settling below work with texts in
        // the new language.
        QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(language)));
        app->resize(size);
        settleLayout(currentPage());
    }
    // The training result dialog over the page shown, with the training
    // page's buttons, fully entered.
    QWidget* openDialog(const nlohmann::ordered_json& record)
    {
        // Captions are given as pointers to members of S, not as finished strings, so one set of
        // buttons serves both languages.
        std::vector<ResultDialogButton> actions{
            {QStringLiteral("resultFinishButton"), &S::finish, Qt::white, false, 0, {}},
            {QStringLiteral("resultReviewButton"), &S::review, Qt::white, false, 0, {}},
        };
        std::vector<ResultDialogButton> more{
            {QStringLiteral("resultPlayAgainButton"), &S::playAgain, Qt::darkGreen, true, 0, {}},
            {QStringLiteral("resultShareButton"), &S::share, Qt::darkBlue, true, 0, {}},
        };
        dialog_ = showResultDialog(context(), currentPage(), JsonObject(record),
                                   QStringLiteral("https://share.example.invalid/#/share-result?d=e30="),
                                   {std::move(actions), std::move(more)});
        // Carries the entry animation to its end before anything is measured. The dialog is looked
        // up again for the return value, which callers check for null.
        time_.advanceBy(1000);
        settleLayout(find(QStringLiteral("trainingResult")));
        return find(QStringLiteral("trainingResult"));
    }
    void closeDialog()
    {
        // The QPointer turns null once the dialog is destroyed, so a call with no dialog left does
        // nothing.
        if (dialog_) {
            dialog_->close();
            time_.advanceBy(1000);
            settleLayout(currentPage());
        }
    }
    [[nodiscard]] std::string clippedIn(const QWidget* part) const
    {
        return testing::describe(testing::clippedTexts(*app, part)).toStdString();
    }
    // A missing label, or a null part, yields "<missing name>" instead of a crash, so a failed
    // comparison says which label was absent.
    [[nodiscard]] QString text(const QWidget* part, const QString& name) const
    {
        const auto* label = part != nullptr ? part->findChild<QLabel*>(name) : nullptr;
        return label != nullptr ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }

    testing::ManualAnimationDriver time_;
    QPointer<toolkit::OverlayDialog> dialog_;
};

TEST_F(ResultCardTextsTest, EveryTextIsWholeOrElidedAtEveryWindowSizeAndLanguage)
{
    // Five sizes, two languages and two rates make 20 rounds, each covering both the page and the
    // dialog.
    const QSize sizes[] = {{393, 852}, {1200, 852}, {960, 600}, {1920, 1080}, {320, 568}};
    for (const QSize size : sizes) {
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh")}) {
            for (const QString& rate : {QStringLiteral("-3.25"), QStringLiteral("12.50")}) {
                SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(language, rate)
                                 .toStdString());
                showAs(size, language);
                // Must follow showAs, since the expected text is read in the language then in
                // force. "-3.25" starts with a minus and expects summaryAndFightAgain; "12.50"
                // expects trainingVictory.
                const QString headline = rate.startsWith(QLatin1Char('-')) ? S::current().summaryAndFightAgain()
                                                                           : S::current().trainingVictory();
                // One record feeds both views: as base64url JSON in the public page's location,
                // and as an object for the dialog. Both must therefore show the same headline.
                const nlohmann::ordered_json record = resultRecord(rate, QStringLiteral("Gamma Tech"));

                // The public page: the card and its button.
                go(AppLocations::shareResult(QString::fromLatin1(
                    QByteArray::fromStdString(record.dump()).toBase64(QByteArray::Base64UrlEncoding))));
                const QWidget* page = find(QStringLiteral("publicResultPage"));
                ASSERT_NE(page, nullptr);
                EXPECT_EQ(clippedIn(page), "");
                EXPECT_EQ(text(page, QStringLiteral("resultHeadline")), headline);
                const QWidget* card = find(QStringLiteral("sharedResultCard"));
                const auto* train = find<QAbstractButton>(QStringLiteral("iWantToTrainButton"));
                ASSERT_NE(card, nullptr);
                ASSERT_NE(train, nullptr);
                // Both boxes are mapped into the app window's coordinates, so they compare
                // correctly whatever parents the two widgets have.
                const QRect cardBox(card->mapTo(app.get(), QPoint(0, 0)), card->size());
                const QRect trainBox(train->mapTo(app.get(), QPoint(0, 0)), train->size());
                // One pixel is allowed because QRect::center() rounds to whole pixels. A card
                // spanning x 0 to 392 has its centre at 196, while a 200 pixel button placed at 96
                // spans 96 to 295 and gives 195.
                EXPECT_LE(std::abs(trainBox.center().x() - cardBox.center().x()), 1) << "centred under the card";
                // QRect::bottom() is the last row inside the card, so the button may start on the
                // very next row but not overlap.
                EXPECT_GT(trainBox.top(), cardBox.bottom());

                // The dialog over the home page.
                go(QStringLiteral("/home"));
                const QWidget* shown = openDialog(record);
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(clippedIn(shown), "");
                EXPECT_EQ(text(shown, QStringLiteral("resultHeadline")), headline);
                EXPECT_EQ(text(shown, QStringLiteral("resultStock")), "Gamma Tech");
                // Finishes the exit before the next round, which looks widgets up by the same
                // names.
                closeDialog();
            }
        }
    }
}

// A name too long for its row ends in "…" and keeps doing so while the
// room changes: the row's title in another language, another window size.
TEST_F(ResultCardTextsTest, LongStockNamesEndInAnEllipsisWhateverTheRoom)
{
    showAs({393, 852}, QStringLiteral("en"));
    go(QStringLiteral("/home"));
    const QWidget* shown = openDialog(resultRecord(QStringLiteral("-3.25"), kLongName));
    ASSERT_NE(shown, nullptr);
    // Fetched once and used through the whole loop: the same label has to live through each
    // language switch and resize while the dialog stays open.
    const auto* stock = shown->findChild<QLabel*>(QStringLiteral("resultStock"));
    ASSERT_NE(stock, nullptr);
    // The accessible name keeps the full stock name even though the visible text is shortened.
    EXPECT_EQ(stock->accessibleName(), kLongName);
    // The steps change the language alone, then the size alone, then both, and last shrink the
    // window from the widest to the narrowest.
    const struct {
        QSize size;
        const char* language;
    } rooms[] = {{{393, 852}, "en"}, {{393, 852}, "zh"}, {{960, 600}, "zh"}, {{1920, 1080}, "en"}, {{320, 568}, "en"}};
    for (const auto& room : rooms) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3")
                         .arg(room.size.width())
                         .arg(room.size.height())
                         .arg(QString::fromLatin1(room.language))
                         .toStdString());
        showAs(room.size, QString::fromLatin1(room.language));
        EXPECT_TRUE(stock->text().endsWith(kEllipsis)) << stock->text().toStdString();
        // Without its last character, the "…", the text must be an unaltered beginning of the
        // name: "Brightwave Med…" would leave "Brightwave Med".
        EXPECT_TRUE(kLongName.startsWith(stock->text().chopped(1)));
        // Measured in the label's own font against the width inside its margins. A text still cut
        // for the 1920 window would be caught here at 320 if it no longer fits.
        EXPECT_LE(stock->fontMetrics().horizontalAdvance(stock->text()), stock->contentsRect().width());
        EXPECT_EQ(clippedIn(shown), "");
    }
    closeDialog();
}

} // namespace
} // namespace veldrun
