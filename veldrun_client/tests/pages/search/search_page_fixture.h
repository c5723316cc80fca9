#pragma once
// The stock search and target set-up pages against the double, signed in,
// with helpers to type, move the page clock and read the search requests.

#include "testing/service_double/src/service_state.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/pages/search/search_row_delegate.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>

namespace veldrun::testing {

class SearchPageFixture : public PageFixture {
protected:
    static inline const QString kSearch = QStringLiteral("/api/v1/search");
    static inline const QString kStart = QStringLiteral("/api/v1/training/start");

    static StockInfoModel stock(const std::string& name, const std::string& code,
                                std::optional<std::string> market = std::string("Main Board"))
    {
        return StockInfoModel({.name = name,
                               .code = code,
                               .symbol = code.substr(0, code.find('.')),
                               .industry = {},
                               .area = {},
                               .market = std::move(market)});
    }

    [[nodiscard]] int searchCount() const { return static_cast<int>(double_.requestsTo(kSearch).size()); }
    [[nodiscard]] int startCount() const { return static_cast<int>(double_.requestsTo(kStart).size()); }
    // The "query" of the n-th search request (from 0), "<none>" without one.
    [[nodiscard]] QString searchQuery(int index) const
    {
        const auto requests = double_.requestsTo(kSearch);
        if (index < 0 || index >= static_cast<int>(requests.size())) {
            return QStringLiteral("<none>");
        }
        return requests[static_cast<std::size_t>(index)].queryValue(QStringLiteral("query")).value_or("<none>");
    }
    [[nodiscard]] QString lastStartValue(const QString& name) const
    {
        const auto request = double_.lastRequestTo(kStart);
        return request ? request->queryValue(name).value_or(QStringLiteral("<none>")) : QStringLiteral("<no request>");
    }

    // Moves the page clock and runs what that starts now; a request it sends
    // is waited for with waitForRequest, an absence with allRepliesIn().
    void advance(int ms)
    {
        clock->advance(std::chrono::milliseconds(ms));
        QCoreApplication::processEvents();
    }
    // Types into the line edit without moving the clock.
    void typeText(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(type(edit, text));
    }
    static int rowCount(const ListStateView* view) { return view->list()->view()->model()->rowCount(); }
    // Row `index` of a result list: its title, or its subtitle.
    static QString rowText(const ListStateView* view, int index, int role = Qt::DisplayRole)
    {
        const QAbstractItemModel* rows = view->list()->view()->model();
        return rows->index(index, 0).data(role).toString();
    }
    static QString rowSubtitle(const ListStateView* view, int index)
    {
        return rowText(view, index, kSearchSubtitleRole);
    }
    // Clicks row `index` of a result list.
    void clickRow(ListStateView* view, int index)
    {
        ASSERT_NE(view, nullptr);
        ASSERT_LT(index, rowCount(view));
        QListView* list = view->list()->view();
        ASSERT_TRUE(clickAt(list->viewport(), list->visualRect(list->model()->index(index, 0)).center()));
    }
    static QStringList rowTitles(const ListStateView* view)
    {
        QStringList titles;
        for (int i = 0; i < rowCount(view); ++i) {
            titles.push_back(rowText(view, i));
        }
        return titles;
    }

    void storeHistory(const std::vector<StockInfoModel>& history)
    {
        ASSERT_TRUE(QCoro::waitFor(CacheUtil::instance().set(QString::fromLatin1(cache_keys::searchHistoryStocks), history)));
    }
    [[nodiscard]] std::optional<QString> storedHistoryText() const
    {
        return CacheUtil::instance().get<QString>(QString::fromLatin1(cache_keys::searchHistoryStocks));
    }
};

} // namespace veldrun::testing
