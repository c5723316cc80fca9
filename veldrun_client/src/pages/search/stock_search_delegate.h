#pragma once
// The stock picker of the target set-up page: a search view over the whole
// window. Typing searches 300 ms after the last change (the empty query of a
// fresh picker too); a click on a result answers that stock, the back arrow
// and Esc answer nothing.

#include <QVariantMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace toolkit {
class PageTimer;
}

namespace veldrun {

class AppButton;
class PageContext;
class SearchField;
class SearchResultsView;

class StockSearchDelegate : public QWidget {
    Q_OBJECT
public:
    static inline const QString tag = QStringLiteral("stockSearchDelegate");
    static constexpr int kDebounceMs = 300;

    explicit StockSearchDelegate(const PageContext& context, QWidget* parent = nullptr);
    ~StockSearchDelegate() override;

    // Opens a picker over the window while `owner` is shown; the chosen
    // stock as {"ts_code", "name", "symbol"}, or nothing.
    static QCoro::Task<std::optional<QVariantMap>> pick(const PageContext& context, QWidget* owner);

    [[nodiscard]] QString query() const;
    // The stocks shown, or nothing while a search runs.
    [[nodiscard]] const std::optional<std::vector<QVariantMap>>& results() const { return results_; }
    [[nodiscard]] SearchResultsView* resultsView() const { return view_; }

    // Closes the picker with `result` (an invalid value: no stock).
    void close(const QVariant& result = {});

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onQueryChanged();
    QCoro::Task<void> fetch(QString query);
    void showResults(std::optional<std::vector<QVariantMap>> results);

    const PageContext& context_;
    AppButton* back_ = nullptr;
    SearchField* field_ = nullptr;
    SearchResultsView* view_ = nullptr;
    QWidget* appBar_ = nullptr;
    std::unique_ptr<toolkit::PageTimer> debounce_;
    std::optional<std::vector<QVariantMap>> results_;
    bool closed_ = false;
    bool focused_ = false;
};

} // namespace veldrun
