#pragma once
// A title over a subtitle, as the search look's rows and tiles paint them.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace veldrun {

// `title` over `subtitle`, the pair centred vertically in its box. The
// title wraps whole; so does the subtitle, unless it is one line cut with
// an ellipsis (`subtitleCut`).
struct TitleLines {
    QString title;
    QFont titleFont;
    QColor titleColor;
    QString subtitle;
    QFont subtitleFont;
    QColor subtitleColor;
    bool subtitleCut = false;

    // The height of both `width` wide.
    [[nodiscard]] int height(int width) const;
    void paint(QPainter& painter, const QRectF& box) const;
};

} // namespace veldrun
