#pragma once
// A round user picture: the picture at an http(s) address, else the first
// letter of the name (or "?"), or a person icon, on a coloured circle.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace veldrun {

class AvatarWidget : public QWidget {
    Q_OBJECT
public:
    // What shows when there is no picture (no address, or it cannot load):
    // the name's first character in upper case, or as written, or a person.
    enum class Fallback { letter, letterAsWritten, personIcon };

    // `size` is the circle's diameter and the widget's width, logical pixels.
    AvatarWidget(QString imageUrl, QString name, double size, QWidget* parent = nullptr);
    // An avatar of a design diameter (scaled as a radius), sized again when
    // the window's scale changes.
    static AvatarWidget* designSized(QString imageUrl, QString name, double designSize, QWidget* parent);

    [[nodiscard]] double diameter() const { return size_; }
    void setDiameter(double size);

    [[nodiscard]] const QString& imageUrl() const { return imageUrl_; }
    void setImageUrl(QString imageUrl);
    [[nodiscard]] const QString& name() const { return name_; }
    void setName(QString name);
    // Box height; the size unless set.
    void setBoxHeight(std::optional<double> height);
    // Circle colour; without one the theme's primary colour, or a tint of it
    // behind the person icon.
    void setBackground(std::optional<QColor> color);
    // Colour of the letter; white unless set.
    void setLetterColor(QColor color);
    void setFallback(Fallback fallback);

    // The name's first character, in upper case unless `asWritten`; "?" for
    // no name.
    [[nodiscard]] static QString letterFor(const QString& name, bool asWritten = false);
    // What is drawn now.
    [[nodiscard]] bool showsPicture() const { return !picture_.isNull(); }
    [[nodiscard]] bool showsFallback() const;
    // The letter drawn now; empty while a picture shows or loads, or with the
    // person icon.
    [[nodiscard]] QString shownLetter() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    // How an avatar is drawn (the widget's settings).
    struct Look {
        Fallback fallback = Fallback::letter;
        QString name;
        std::optional<QColor> background;
        QColor letterColor{Qt::white};
    };
    // Paints an avatar into `circle` as the widget does: `picture` cropped to
    // cover when it is not null, else the fallback once `settled` (no
    // address, or it failed), else the bare circle while it loads. For views
    // that paint avatars themselves (list delegates).
    static void paint(QPainter& painter, const QRectF& circle, const QImage& picture, bool settled, const Look& look,
                      const QPalette& palette, const QFont& font);

signals:
    // The picture finished loading, or failed (then the fallback shows).
    void pictureSettled(bool loaded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startLoad();

    QString imageUrl_;
    QString name_;
    double size_;
    std::optional<double> height_;
    std::optional<QColor> background_;
    QColor letterColor_{Qt::white};
    Fallback fallback_ = Fallback::letter;
    QImage picture_;
    bool failed_ = false;
};

} // namespace veldrun
