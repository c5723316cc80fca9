#pragma once
// The stock search as the search page and the stock picker run it: typing
// restarts a pause, and when it ends the field's text is searched with
// `stockSearch` (the service's first page, at most ten stocks). What a
// search shows is the owner's own view state, held here for its list model
// (the product keeps it in the page, not in a feature's notifier). A search
// that throws fails like one the service refused. Where the two callers
// differ, their mode says so.

#include "veldrun_client/src/model/market/stock_info_model.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;

namespace toolkit {
class PageTimer;
template <class S>
class Notifier;
} // namespace toolkit

namespace veldrun {

template <class T>
class ApiResult;
template <class T>
class PageModel;
class PageContext;

class StockSearch : public QObject {
public:
    struct State {
        bool searching = false;
        std::vector<StockInfoModel> stocks;
        // Why the last search failed; none when it worked.
        std::optional<QString> failure;
    };
    enum class Mode {
        // The search page: the empty text shows no stocks, without a
        // request; a pause that ends on the text searched last searches
        // nothing; a failed search keeps the stocks shown; a reply shows
        // while no later search has started.
        searchPage,
        // The stock picker: the empty text is searched too; a failed search
        // shows no stocks; a reply shows only while its text is still the
        // field's.
        picker,
    };
    using Request = std::function<QCoro::Task<ApiResult<PageModel<StockInfoModel>>>(const QString& text)>;

    // Searches `field`'s text `pause` after its last change; `request`
    // stands in for `stockSearch`.
    StockSearch(const PageContext& context, QLineEdit* field, Mode mode, std::chrono::milliseconds pause,
                QObject* parent, Request request = {});
    ~StockSearch() override;

    // The field changed: the pause starts again.
    void restart();
    // Searches `text` now (Retry).
    void searchNow(const QString& text);
    // No pause ends and no reply shows any more (the owner closes).
    void stop();

    // The text searched last ("" at start).
    [[nodiscard]] const QString& query() const { return query_; }
    [[nodiscard]] const State& state() const;
    // Changes with every search's start and end, for the owner's list model.
    [[nodiscard]] toolkit::Notifier<State>& results() const { return *results_; }

private:
    QCoro::Task<void> run(QString text);
    [[nodiscard]] bool isCurrent(const QString& text) const;

    const PageContext& context_;
    QLineEdit* field_;
    Mode mode_;
    std::chrono::milliseconds pauseLength_;
    Request request_;
    toolkit::Notifier<State>* results_ = nullptr;
    std::unique_ptr<toolkit::PageTimer> pause_;
    QString query_;
    bool stopped_ = false;
};

} // namespace veldrun
