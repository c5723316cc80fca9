#pragma once
// The stock picker of the target set-up page: a search view over the whole
// window. Typing searches 300 ms after the last change (the empty query of a
// fresh picker too); a click on a result, or Enter on the marked one, answers
// that stock, the back arrow and Esc answer nothing.

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace toolkit {
class OverlayDialog;
template <class Item>
class ListModelAdapter;
} // namespace toolkit

namespace veldrun {

class AppButton;
class ListStateView;
class PageContext;
class SearchField;
class StockInfoModel;
class StockSearch;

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
    [[nodiscard]] std::optional<std::vector<QVariantMap>> results() const;
    [[nodiscard]] ListStateView* resultsView() const { return view_; }

    // Closes the picker with `result` (an invalid value: no stock).
    void close(const QVariant& result = {});

private:
    void onQueryChanged();
    void showResults();

    const PageContext& context_;
    AppButton* back_ = nullptr;
    SearchField* field_ = nullptr;
    ListStateView* view_ = nullptr;
    QWidget* appBar_ = nullptr;
    StockSearch* search_ = nullptr;
    toolkit::ListModelAdapter<StockInfoModel>* rows_ = nullptr;
    // The dialog the picker was opened in.
    QPointer<toolkit::OverlayDialog> dialog_;
    bool closed_ = false;
};

} // namespace veldrun
