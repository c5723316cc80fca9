#pragma once
// A rounded card in the card colour (the palette's base role), with an
// optional border.

#include <QColor>
#include <QWidget>

class QVBoxLayout;

namespace veldrun {

class PageContext;

class Card : public QWidget {
    Q_OBJECT
public:
    Card(const PageContext& context, QWidget* parent);

    [[nodiscard]] QVBoxLayout* body() const { return body_; }
    // Appends `row`, with a divider above all but the first.
    void addRow(QWidget* row);
    // A border of `width` logical pixels along the card's rounded edge.
    void setBorder(QColor colour, double width);
    // The corners' radius as drawn now, in pixels.
    [[nodiscard]] double radius() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PageContext& context_;
    QVBoxLayout* body_ = nullptr;
    int rows_ = 0;
    QColor border_;
    double borderWidth_ = 0;
};

} // namespace veldrun
