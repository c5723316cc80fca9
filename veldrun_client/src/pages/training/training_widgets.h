#pragma once
// Pieces shared by the training pages: the app bar and plain charts.

#include "veldrun_client/src/widget/page_text.h"

#include <QWidget>

class QChart;
class QChartView;
class QHBoxLayout;

namespace veldrun {

class PageContext;
class PageLabel;

// The bar on top of a training page: a back arrow on pushed pages (it pops),
// the bold title (centred or at the start) and actions at the end.
class TrainingAppBar : public QWidget {
    Q_OBJECT
public:
    TrainingAppBar(const PageContext& context, Message title, bool back, bool centred, QWidget* parent);

    void addAction(QWidget* action);
    // A title that is not a catalogue text (a name from the service).
    void setPlainTitle(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTitle();

    PageLabel* title_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
    bool centred_;
};

// A chart without legend, background or margins; a frameless, transparent,
// antialiased view of it.
void makePlain(QChart* chart);
void makePlain(QChartView* view);

} // namespace veldrun
