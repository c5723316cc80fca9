#pragma once
// Pictures of a list's rows from outside addresses (avatars): the picture
// at each row's `addressRole` is loaded through NetworkImageLoader as rows
// come or change, and the rows repaint as pictures arrive and when the
// language changes (cards that paint catalogue texts). The rows' delegate
// paints what NetworkImageLoader::cached holds.

class QAbstractItemModel;
class QAbstractItemView;

namespace veldrun {

// For as long as `view` lives, from the rows that come after the call;
// `model` is the view's.
void showRowPictures(QAbstractItemView* view, QAbstractItemModel* model, int addressRole);

} // namespace veldrun
