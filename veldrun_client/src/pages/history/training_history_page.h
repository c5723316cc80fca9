#pragma once
// "/training-history": the user's past sessions, twenty a page, under a
// filter bar (search text applied on Enter, Reset, the training kind, a date
// range). A row opens its review; a pull reloads with the shown filters;
// near the end the next page of the rows shown is loaded, with their filters.

#include "toolkit/src/list_model_adapter.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/model/training/training_session_model.h"
#include "veldrun_client/src/provider/learn_statistics_notifier.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"

#include <QAbstractButton>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;

namespace veldrun {

class AppButton;
class ListLoads;
class ListStateView;
class PageAppBar;
class PageContext;
class TrainingHistoryDelegate;

// "2024-1-5 ~ 2024-2-13": no leading zeros.
[[nodiscard]] QString historyRangeText(const DateRange& range);

// The filters as they go to the service: the trimmed text (none when empty),
// the kind's value and the range's days as "yyyy-MM-dd".
[[nodiscard]] TrainingHistoryFilter historyFilter(const QString& text, std::optional<TrainType> kind,
                                                  const std::optional<DateRange>& range);

// The date-range button: the range or its hint on one line, cut with an
// ellipsis when narrow, and a calendar icon at the end.
class HistoryRangeButton : public QAbstractButton {
    Q_OBJECT
public:
    HistoryRangeButton(const PageContext& context, QWidget* parent);

    // A picked range reads in the text colour, the hint in grey.
    void setPicked(bool picked);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] int textWidth(int width) const;

    const PageContext& context_;
    bool picked_ = false;
};

class TrainingHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit TrainingHistoryPage(const PageContext& context, QWidget* parent = nullptr);
    ~TrainingHistoryPage() override;

    // The filters the bar shows.
    [[nodiscard]] TrainingHistoryFilter filter() const;
    [[nodiscard]] ListStateView* body() const { return body_; }
    [[nodiscard]] const std::optional<TrainType>& kind() const { return kind_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildFilters();
    void buildList();
    void applyFilters();
    void resetFilters();
    void chooseKind(int index);
    QCoro::Task<> pickRange();
    void retranslate();
    void showRange();
    void openSession(const QModelIndex& index);

    const PageContext& context_;
    toolkit::ListModelAdapter<TrainingSessionModel>* model_ = nullptr;
    PageAppBar* bar_ = nullptr;
    QLineEdit* search_ = nullptr;
    QAction* searchIcon_ = nullptr;
    AppButton* reset_ = nullptr;
    QComboBox* kindBox_ = nullptr;
    HistoryRangeButton* rangeButton_ = nullptr;
    ListStateView* body_ = nullptr;
    ListLoads* loads_ = nullptr;
    TrainingHistoryDelegate* rows_ = nullptr;
    std::optional<TrainType> kind_;
    std::optional<DateRange> range_;
};

} // namespace veldrun
