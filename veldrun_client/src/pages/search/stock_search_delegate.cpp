/*
 * Builds a full-window stock search and hands the chosen stock back to an awaiting caller. A
 * change in the field restarts the search's pause; the search publishes its state, from which the
 * row adapter takes the stocks and the list view takes its spinner or failure. A click on a row
 * closes the dialog with that stock as a map, and pick() resumes with it. Every way of closing
 * stops the search, so nothing is searched or shown after the answer.
 */
#include "veldrun_client/src/pages/search/stock_search_delegate.h"

#include "toolkit/src/dialog_result.h"
#include "toolkit/src/list_model_adapter.h"
#include "toolkit/src/notifier.h"
#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/pages/search/search_field.h"
#include "veldrun_client/src/pages/search/search_palette.h"
#include "veldrun_client/src/pages/search/search_row_delegate.h"
#include "veldrun_client/src/pages/search/stock_search.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

#include <chrono>

namespace veldrun {

namespace {

// The map is the picker's answer and also what results() lists. The set-up page reads "name" and
// "ts_code" by these exact keys, so a renamed key would leave its tile blank.
QVariantMap pickerStockMap(const StockInfoModel& stock)
{
    return {{QStringLiteral("ts_code"), QString::fromStdString(stock.code())},
            {QStringLiteral("name"), QString::fromStdString(stock.name())},
            {QStringLiteral("symbol"), QString::fromStdString(stock.symbol())}};
}

// A result row: the name over the code.
QVariant pickerRowData(const StockInfoModel& stock, int role)
{
    const QString name = QString::fromStdString(stock.name());
    const QString code = QString::fromStdString(stock.code());
    switch (role) {
    case Qt::DisplayRole:
        return name;
    case kSearchSubtitleRole:
        return code;
    // The tooltip joins both lines, name first, with a line break between them.
    case Qt::ToolTipRole:
        return name + QLatin1Char('\n') + code;
    default:
        return {};
    }
}

} // namespace

StockSearchDelegate::StockSearchDelegate(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("stockSearchDelegate"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    useSearchPalette(this);

    appBar_ = new QWidget(this);
    appBar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    back_ = searchIconButton(material_icons::arrowBack, 24, AppButton::role(QPalette::WindowText), &S::back, appBar_);
    back_->setObjectName(QStringLiteral("pickerBackButton"));
    connect(back_, &QAbstractButton::clicked, this, [this] { close(); });
    field_ = new SearchField(context_, QStringLiteral("pickerInput"), &S::searchStockCodeOrSymbol, appBar_);
    auto* bar = new QHBoxLayout(appBar_);
    bar->addWidget(back_);
    bar->addWidget(field_, 1);

    // Every search, the empty query of a fresh picker too; a failed one
    // shows no stocks, and a reply shows only while its query is still typed.
    search_ = new StockSearch(context_, field_->lineEdit(), StockSearch::Mode::picker,
                              std::chrono::milliseconds(kDebounceMs), this);
    rows_ = new toolkit::ListModelAdapter<StockInfoModel>(
        search_->results(), [](const StockSearch::State& s) { return s.stocks; }, &pickerRowData, this);
    connect(&search_->results(), &toolkit::NotifierBase::changed, this, &StockSearchDelegate::showResults);
    view_ = buildSearchList(context_, SearchRowStyle::plain, &S::noResults, rows_, field_->lineEdit(), this);
    view_->setObjectName(QStringLiteral("pickerResults"));
    // Retry searches the text typed now, not the one that failed: in picker mode a reply whose
    // text differs from the field's is dropped.
    connect(view_, &ListStateView::retryRequested, this, [this] { search_->searchNow(query()); });
    connect(view_->list()->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The row is checked against the model as it is now, since at() needs a row that still
        // exists.
        if (index.isValid() && index.row() < rows_->rowCount()) {
            close(pickerStockMap(rows_->at(index.row())));
        }
    });

    stackUnderBar(this, appBar_, view_);
    // On the search look's ground, not the window's.
    setBackgroundRole(QPalette::Base);

    appBar_->layout()->setContentsMargins(4, 8, 16, 8);
    static_cast<QBoxLayout*>(appBar_->layout())->setSpacing(4);

    connect(field_->lineEdit(), &QLineEdit::textChanged, this, &StockSearchDelegate::onQueryChanged);
    setFocusProxy(field_->lineEdit());
    // Nothing found yet: the spinner until the first answer.
    view_->setLoading(true);
    // No text has changed yet, so the first search is started by hand: after the pause it runs
    // with the empty text. Until then the search's own state is not searching and holds no stocks,
    // which is why the spinner is set directly on the view just before.
    onQueryChanged();
}

StockSearchDelegate::~StockSearchDelegate() = default;

// Tells "still searching" from "found nothing": the first gives no value, the second an empty
// vector. It goes by what the view shows, so a fresh picker gives no value during its first pause
// too. After a failed search the vector is empty.
std::optional<std::vector<QVariantMap>> StockSearchDelegate::results() const
{
    if (view_->shown() == ListStateView::Shown::spinner) {
        return std::nullopt;
    }
    std::vector<QVariantMap> stocks;
    for (const StockInfoModel& stock : search_->state().stocks) {
        stocks.push_back(pickerStockMap(stock));
    }
    return stocks;
}

// The caller is suspended until the dialog finishes. The picker lives inside the card, so after
// the await only the result is used, not the picker.
QCoro::Task<std::optional<QVariantMap>> StockSearchDelegate::pick(const PageContext& context, QWidget* owner)
{
    auto* card = new DialogCard(context, DialogCard::fullWindowFrame());
    auto* picker = new StockSearchDelegate(context, card);
    card->body()->addWidget(picker);
    const QPointer<toolkit::OverlayDialog> dialog = DialogCard::open(context, card, owner, {.tag = tag, .maskOpacity = 1.0});
    if (dialog.isNull()) {
        co_return std::nullopt;
    }
    // Lets close() reach the dialog. A picker built without pick() has none, and its close() only
    // stops the search.
    picker->dialog_ = dialog;
    // However it closes (a row, the back arrow, Esc, the owner going), no
    // timer fires and no late reply is shown afterwards.
    connect(dialog.data(), &toolkit::OverlayDialog::finished, picker, [picker] {
        picker->closed_ = true;
        picker->search_->stop();
    });
    const QVariant result = co_await toolkit::dialogResult(dialog.data());
    // The back arrow closes with an invalid value, which is not a map and so becomes "no stock".
    if (result.typeId() != QMetaType::QVariantMap) {
        co_return std::nullopt;
    }
    co_return result.toMap();
}

QString StockSearchDelegate::query() const
{
    return field_->lineEdit()->text();
}

// Only the first call counts. The flag is set before the dialog is asked to close, so a second
// click, or a call made while it is closing, cannot send another result.
void StockSearchDelegate::close(const QVariant& result)
{
    if (closed_) {
        return;
    }
    closed_ = true;
    search_->stop();
    if (dialog_ != nullptr) {
        dialog_->close(result);
    }
}

// Each change starts the pause afresh: with changes at 0, 200 and 400 ms, one search runs at 700
// ms. Rows already shown stay until that search starts.
void StockSearchDelegate::onQueryChanged()
{
    field_->setClearVisible(!query().isEmpty());
    search_->restart();
}

// The spinner while a search runs; then its stocks, "No results", or why it
// failed, with Retry.
void StockSearchDelegate::showResults()
{
    const StockSearch::State& state = search_->state();
    view_->setLoading(state.searching);
    if (!state.searching) {
        view_->setFailure(state.failure);
    }
}

} // namespace veldrun
