/*
 * Asks NetworkImageLoader for the picture of each row that a model gains or changes, and repaints
 * the view when a load finishes. One listener object per call does this; the view owns it, so it
 * ends with the view. No picture passes through here: load only starts the fetch, and the repaint
 * makes the view draw its rows again.
 */
#include "veldrun_client/src/widget/row_pictures.h"

#include "veldrun_client/src/widget/network_image_loader.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QPointer>

#include <algorithm>

namespace veldrun {

namespace {

class RowPictures : public QObject {
public:
    RowPictures(QAbstractItemView* view, QAbstractItemModel* model, int addressRole)
        : QObject(view), view_(view), model_(model), role_(addressRole)
    {
        // Pictures of new rows, and of rows a reload changed.
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { load(first, last); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& first, const QModelIndex& last) { load(first.row(), last.row()); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { load(0, model_->rowCount() - 1); });
        // A finished load repaints the whole viewport, whichever address it was for.
        connect(&NetworkImageLoader::instance(), &NetworkImageLoader::finished, view->viewport(),
                qOverload<>(&QWidget::update));
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == view_ && event->type() == QEvent::LanguageChange) {
            view_->viewport()->update();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void load(int first, int last)
    {
        // The view may outlive its model; the QPointer is null from then on.
        if (model_.isNull()) {
            return;
        }
        // Held to the rows there are now: a reset to an empty model passes last = -1, and the loop
        // does not run.
        for (int row = std::max(0, first); row <= last && row < model_->rowCount(); ++row) {
            const QString address = model_->index(row, 0).data(role_).toString();
            if (!address.isEmpty()) {
                NetworkImageLoader::instance().load(address);
            }
        }
    }

    QAbstractItemView* view_;
    QPointer<QAbstractItemModel> model_;
    int role_;
};

} // namespace

void showRowPictures(QAbstractItemView* view, QAbstractItemModel* model, int addressRole)
{
    new RowPictures(view, model, addressRole);
}

} // namespace veldrun
