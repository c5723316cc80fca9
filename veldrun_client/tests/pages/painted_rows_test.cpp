// The list pages as a user sees them with long stock names, in English and
// Chinese, in the narrow design window and the default one: no painted text
// is cut, unless its design cuts it on one line with an ellipsis, and the
// names rows show whole are there whole.
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/pages/history/training_history_page.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/pages/profile/profile_widgets.h"
#include "veldrun_client/src/pages/search/stock_search_delegate.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/tests/pages/search/search_page_fixture.h"
#include "veldrun_client/tests/support/clipped_texts.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

namespace veldrun {
namespace {
namespace painted_rows {

// What a long name becomes: the code's stock, renamed.
const QString kLongSuffix = QStringLiteral(" Advanced Materials and Precision Engineering Holdings Group");
const QString kLongChinese = QStringLiteral("蓝岭新能源科技集团股份有限公司控股子公司");
const QString kLongStrategy = QStringLiteral("Momentum Breakout with Volume Confirmation and Trailing Exit");

class PaintedRowsTest;

struct ListPage {
    const char* name;
    // Opens the page as a user does and waits until its rows are in.
    std::function<void(PaintedRowsTest&)> open;
    // Its rows show the stock name whole (else cut on one line by design,
    // or no stock names at all).
    bool namesWhole = false;
    // Brings its rows into view after a resize; none: they are at the top.
    std::function<void(PaintedRowsTest&)> reveal = {};
};

void PrintTo(const ListPage& page, std::ostream* out)
{
    *out << page.name;
}

class PaintedRowsTest : public testing::SearchPageFixture, public ::testing::WithParamInterface<ListPage> {
public:
    using SearchPageFixture::advance;
    using SearchPageFixture::click;
    using SearchPageFixture::context;
    using SearchPageFixture::find;
    using SearchPageFixture::go;
    using SearchPageFixture::push;
    using SearchPageFixture::waitUntil;
    [[nodiscard]] service_double::ServiceState& service() { return double_.state(); }

    void SetUp() override
    {
        // Made-up picture addresses of the double do not resolve.
        QLoggingCategory::setFilterRules(QStringLiteral("veldrun.networkimage.warning=false"));
        SearchPageFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const QString& code : double_.state().stockCodes()) {
            const bool chinese = code == QStringLiteral("688111.VX");
            ASSERT_TRUE(double_.state().renameStock(code, chinese ? kLongChinese : longName(code)));
        }
    }
    void TearDown() override
    {
        switchTo("en");
        SearchPageFixture::TearDown();
        QLoggingCategory::setFilterRules(QString());
    }

    void renameStrategies()
    {
        for (const QString& id : double_.state().strategyIds()) {
            ASSERT_TRUE(double_.state().renameStrategy(id, kLongStrategy));
        }
    }
    // Scrolls the page to the first visible widget named `name`.
    void reveal(const QString& name)
    {
        QWidget* item = find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        QScrollArea* area = nullptr;
        for (QWidget* up = item->parentWidget(); area == nullptr && up != nullptr; up = up->parentWidget()) {
            area = qobject_cast<QScrollArea*>(up);
        }
        ASSERT_NE(area, nullptr);
        area->ensureWidgetVisible(item, 0, 0);
        settle();
    }
    void waitFor(const QString& name)
    {
        ASSERT_TRUE(waitUntil([&] { return find(name) != nullptr; })) << name.toStdString();
        ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 0; }));
        settle();
    }

    static QString longName(const QString& code)
    {
        return QStringLiteral("Stock %1%2").arg(code.left(6), kLongSuffix);
    }

    // Every reply asked for is in, and a list on the page shows its rows.
    void waitForRows()
    {
        ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 0; }));
        ASSERT_TRUE(waitUntil([&] {
            for (const ListStateView* list : app->findChildren<ListStateView*>()) {
                if (list->isVisible() && list->shown() == ListStateView::Shown::list) {
                    return true;
                }
            }
            return false;
        })) << "no list shows rows";
        QApplication::processEvents();
    }
    void searchIn(const QString& field, int pauseMs)
    {
        const int before = searchCount();
        typeText(find<QLineEdit>(field), QStringLiteral("VX"));
        advance(pauseMs);
        ASSERT_TRUE(waitForRequest(kSearch, before + 1));
        waitForRows();
    }
    void switchTo(const char* language)
    {
        QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QString::fromLatin1(language))));
        QApplication::processEvents();
    }
    void settle()
    {
        // A resize or a language lays the lists out again over a few turns.
        for (int turn = 0; turn < 5; ++turn) {
            QApplication::processEvents();
        }
    }
};

std::vector<ListPage> listPages()
{
    return {
        {"training_history",
         [](PaintedRowsTest& t) {
             t.push(AppLocations::trainingHistory);
             t.waitForRows();
         },
         true},
        // The filters show a kind and a range: the range wraps in its half.
        {"training_history_filtered",
         [](PaintedRowsTest& t) {
             t.push(AppLocations::trainingHistory);
             t.waitForRows();
             auto* kind = t.find<QComboBox>(QStringLiteral("historyKind"));
             ASSERT_NE(kind, nullptr);
             kind->setCurrentIndex(kind->count() - 1);
             emit kind->activated(kind->count() - 1);
             ASSERT_TRUE(t.click(QStringLiteral("historyRange")));
             DateRangePickerDialog* picker = nullptr;
             ASSERT_TRUE(PaintedRowsTest::waitUntil([&] {
                 picker = t.find<DateRangePickerDialog>(DateRangePickerDialog::tag);
                 return picker != nullptr;
             }));
             // The latest two months the picker offers.
             const QDate last = picker->calendar()->maximumDate();
             for (const QDate day : {std::max(picker->calendar()->minimumDate(), last.addMonths(-2)), last}) {
                 picker->calendar()->setCurrentPage(day.year(), day.month());
                 emit picker->calendar()->clicked(day);
             }
             ASSERT_TRUE(picker->confirmButton()->isEnabled()) << last.toString(Qt::ISODate).toStdString();
             ASSERT_TRUE(t.click(picker->confirmButton()));
             // The picker's exit runs on the page clock.
             ASSERT_TRUE(PaintedRowsTest::waitUntil([&] {
                 t.advance(100);
                 return t.find<DateRangePickerDialog>(DateRangePickerDialog::tag) == nullptr;
             }));
             ASSERT_TRUE(PaintedRowsTest::waitUntil([] { return httpClient().awaitedReplies() == 0; }));
             t.settle();
         }},
        {"training_centre",
         [](PaintedRowsTest& t) {
             t.go(AppLocations::trainingCenter);
             ASSERT_TRUE(PaintedRowsTest::waitUntil([&] { return t.find(QStringLiteral("trainingHistoryItem")) != nullptr; }));
             ASSERT_TRUE(PaintedRowsTest::waitUntil([] { return httpClient().awaitedReplies() == 0; }));
         },
         true,
         // The recent sessions are at the page's end.
         [](PaintedRowsTest& t) { t.reveal(QStringLiteral("trainingHistoryItem")); }},
        {"search_results",
         [](PaintedRowsTest& t) {
             t.push(AppLocations::search);
             t.searchIn(QStringLiteral("searchInput"), 500);
         },
         true},
        {"stock_picker",
         [](PaintedRowsTest& t) {
             t.go(AppLocations::trainingCenter);
             t.push(QStringLiteral("/target-train-config/custom"));
             ASSERT_TRUE(t.click(QStringLiteral("stockTile")));
             // Painted whole once it has come in.
             ASSERT_TRUE(PaintedRowsTest::waitUntil([&] {
                 const toolkit::OverlayDialog* dialog = t.context().overlay().dialog(StockSearchDelegate::tag);
                 return dialog != nullptr && !dialog->isEntering();
             }));
             t.searchIn(QStringLiteral("pickerInput"), 300);
         },
         true},
        {"watchlist",
         [](PaintedRowsTest& t) {
             t.go(AppLocations::watchlist);
             t.waitForRows();
         }},
        {"all_signals",
         [](PaintedRowsTest& t) {
             t.push(AppLocations::allSignals);
             t.waitForRows();
         }},
        {"all_strategies",
         [](PaintedRowsTest& t) {
             t.push(AppLocations::allStrategies);
             t.waitForRows();
         }},
        {"tickets",
         [](PaintedRowsTest& t) {
             t.push(AppLocations::tickets);
             t.waitForRows();
         }},
        {"pk_history",
         [](PaintedRowsTest& t) {
             t.push(AppLocations::pkHistory);
             t.waitForRows();
         }},
        // Pages with painted pieces besides rows: the lab's grid and
        // signal cards, the profile's rows, the lobby's tiles.
        {"strategy_lab",
         [](PaintedRowsTest& t) {
             t.renameStrategies();
             t.go(AppLocations::home);
             t.waitFor(QStringLiteral("signalCard"));
             t.waitFor(QStringLiteral("strategyCard"));
         }},
        {"strategy_lab_signals",
         [](PaintedRowsTest& t) {
             t.renameStrategies();
             t.go(AppLocations::home);
             t.waitFor(QStringLiteral("signalCard"));
         },
         false,
         // The recent signals are under the grid.
         [](PaintedRowsTest& t) { t.reveal(QStringLiteral("signalCard")); }},
        {"strategy_config_dialog",
         [](PaintedRowsTest& t) {
             const QString id = t.service().strategyIds().value(0);
             t.push(AppLocations::strategyDetail(id, kLongStrategy));
             t.waitFor(QStringLiteral("backtestConfigButton"));
             ASSERT_TRUE(t.click(QStringLiteral("backtestConfigButton")));
             t.waitFor(QStringLiteral("backtestConfigDialog"));
         }},
        {"profile",
         [](PaintedRowsTest& t) {
             t.go(AppLocations::profile);
             t.waitFor(QStringLiteral("languageRow"));
         }},
        {"pk_lobby",
         [](PaintedRowsTest& t) {
             t.go(AppLocations::pk);
             t.waitFor(QStringLiteral("pkStake_100"));
         }},
        {"invited_users",
         [](PaintedRowsTest& t) {
             t.service().addInvitedUsers(service_double::ServiceState::traderEmail(), 3);
             t.push(AppLocations::invitedUsers);
             t.waitForRows();
         }},
    };
}

QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

TEST_P(PaintedRowsTest, NoPaintedTextIsCutUnlessItsDesignCutsIt)
{
    const ListPage& page = GetParam();
    page.open(*this);
    ASSERT_FALSE(HasFatalFailure());
    const QSize windows[] = {{393, 852}, {1200, 852}};
    for (const char* language : {"en", "zh"}) {
        switchTo(language);
        for (const QSize& window : windows) {
            app->resize(window);
            settle();
            if (page.reveal) {
                page.reveal(*this);
            }
            const std::string where = std::string(language) + " at " + std::to_string(window.width());
            const std::vector<testing::ClippedText> cut = testing::cutPaintedTexts(*app);
            EXPECT_TRUE(cut.empty()) << where << ":\n" << testing::describe(cut).toStdString();
            if (page.namesWhole) {
                // Lines of a wrapped name come as pieces.
                const QString painted = withoutSpaces(testing::paintedTexts(app.get()).join(QString()));
                const QStringList codes = service().stockCodes();
                EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [&](const QString& code) {
                    return painted.contains(withoutSpaces(longName(code)));
                }))
                    << where << ": no long name shows whole in\n" << painted.toStdString();
            }
        }
    }
}

// The painted pieces in a box narrower than their text: it wraps whole and
// the piece grows, where the pages above leave them room enough.
TEST_F(PaintedRowsTest, NarrowPiecesWrapTheirTextWhole)
{
    struct Piece {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        QString text;
        int width;
    };
    const PageContext& context = this->context();
    const QString range = QStringLiteral("2024-10-20 ~ 2024-12-17");
    const std::vector<Piece> pieces = {
        {"profile row",
         [&](QWidget* parent) { return new MenuRow(context, material_icons::timeline, &S::enableDarkMode, parent); },
         S::current().enableDarkMode(), 150},
        {"date-range button",
         [&](QWidget* parent) {
             auto* button = new HistoryRangeButton(context, parent);
             button->setText(range);
             return button;
         },
         range, 110},
        {"drop-down",
         [&](QWidget* parent) {
             auto* box = new FieldComboBox(parent);
             box->addItem(range);
             return box;
         },
         range, 130},
        {"lobby tile",
         [&](QWidget* parent) { return new PkChoiceTile(context, PkChoiceTile::Kind::stake, 1000000, parent); },
         QStringLiteral("1000000 ") + S::current().dia(), 70},
        {"even tabs",
         [&](QWidget* parent) {
             return new TabStrip({QString(QStringLiteral("Bullish Signals")), QString(range)}, parent);
         },
         range, 200},
    };
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* widget = piece.make(&window);
        layout->addWidget(widget);
        layout->addStretch(1);
        window.resize(piece.width, 400);
        window.show();
        settle();
        const std::vector<testing::ClippedText> cut = testing::cutPaintedTexts(window);
        EXPECT_TRUE(cut.empty()) << testing::describe(cut).toStdString();
        EXPECT_TRUE(withoutSpaces(testing::paintedTexts(&window).join(QString())).contains(withoutSpaces(piece.text)))
            << testing::paintedTexts(&window).join(QLatin1Char('|')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(ListPages, PaintedRowsTest, ::testing::ValuesIn(listPages()),
                         [](const ::testing::TestParamInfo<ListPage>& info) { return std::string(info.param.name); });

} // namespace painted_rows
} // namespace
} // namespace veldrun
