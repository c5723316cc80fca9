#pragma once
// The one button of the pages: filled, outlined, text, icon or danger, in
// one of the families of looks the pages use (the bar, the sign-in forms,
// the PK arena, the chart pages, the account pages, the search, the small
// pill, the stock page's action, the trade panel's steps). A family
// fixes lengths, fonts, state tints, focus look and paint order; the button
// adds its text, glyph and colours. Texts come from the catalogue and follow
// the language; lengths follow the window's scale.

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QColor>
#include <QPainterPath>
#include <QPalette>
#include <QPushButton>

#include <array>
#include <functional>
#include <optional>

namespace veldrun {

class AppButton : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { filled, outlined, text, icon, danger };
    enum class Axis { w, h, r };

    // A colour read at each paint from the button.
    using Colour = std::function<QColor(const QWidget& button)>;
    [[nodiscard]] static Colour role(QPalette::ColorRole role);
    [[nodiscard]] static Colour fixed(QColor colour);
    // A colour the theme names, in the theme the button shows in.
    [[nodiscard]] static Colour named(ThemeColour colour);

    // One family of looks. Lengths are design units unless `lengths` says
    // logical pixels; arrays are indexed by Kind.
    struct Style {
        // Which sizing and default colours the family keeps; its paint
        // follows the fields below.
        enum class Family { bar, form, arena, training, account, search, chart, pill, stock, step };
        // What the message of an icon button becomes.
        enum class IconMessage { toolTip, text, accessibleName };

        // What a kind paints under its content: a fill, an outline, or a
        // wash on hover and press.
        enum class Ground { fill, outline, wash };
        // What a disabled button fades: its content, also its fill or
        // outline, or all of it.
        enum class Fade { content, shape, all };
        // An icon's ground: a rounded box of half its height, a circle, or
        // the box of the other kinds.
        enum class IconShape { pill, circle, box };
        // What focus adds: nothing, a ring in the ink (fills only), a
        // Highlight ring, a WindowText ring, or a wider outline.
        enum class Ring { none, ink, highlight, text, wider };
        // A wash on an outline on hover and press: none, under or over the
        // line, or painted with it as one rounded box.
        enum class LineWash { none, under, over, with };
        // The text: after the glyph in the middle, cut to the room beside
        // the glyph and centred there, or centred alone.
        enum class TextPlace { line, fitted, centred };

        Family family = Family::bar;
        IconMessage iconMessage = IconMessage::toolTip;
        // What the lengths and fonts below are in.
        Lengths lengths = Lengths::design;
        // Lengths and fonts.
        std::array<double, 5> height{}; // icon: the side
        std::array<double, 5> fontSize{};
        std::array<int, 5> weight{};
        int boldWeight = 700;
        double radius = 8;
        double fillRadius = 8; // filled and danger
        bool scaledRadius = true;
        bool roundEnds = false; // every kind's corners are half its height
        double inset = 1;
        std::array<double, 5> fixedWidth{}; // 0: as wide as the content
        std::array<double, 5> padding{};
        // The chart pages' family: the padding beside the text along this
        // axis, and, when set, the text kinds as high as their text and this
        // padding (along the height) above and below it instead of `height`.
        Axis paddingAxis = Axis::r;
        std::optional<double> paddingY;
        double glyph = 18; // before a text
        double glyphGap = 4;
        bool exactGlyph = false; // the glyph at its scaled size, not rounded to a pixel
        bool regularGlyph = false; // the glyph at the regular weight, not the text's
        double iconGlyph = 24; // alone
        bool iconAlone = true; // false: an icon is drawn as a text with its glyph
        IconShape iconShape = IconShape::pill;
        TextPlace textPlace = TextPlace::line;
        double elideMargin = -1; // a too long text is cut this far from the sides; below 0: never
        bool wholeStart = false; // the glyph and the text start on a whole pixel
        // The ground and its states.
        std::array<Ground, 5> ground{Ground::fill, Ground::wash, Ground::wash, Ground::wash, Ground::fill};
        float hoverAlpha = 0.08f; // the wash
        float pressAlpha = 0.16f;
        bool washOnFocus = false;
        int pressDarker = 0; // the fill's QColor::darker factor on press; 0: none
        int hoverLighter = 0; // the fill's QColor::lighter factor on hover; 0: none
        float pressFillAlpha = 0; // the fill's alpha on press, 1 else; 0: its own
        LineWash lineWash = LineWash::none;
        float lineHoverAlpha = 0;
        float linePressAlpha = 0;
        std::optional<QPalette::ColorRole> lineRole; // the line when no colour is set
        Ring ring = Ring::none;
        float ringAlpha = 1; // of an ink or Highlight ring
        double ringWidth = 1.5;
        Fade fade = Fade::content;
        double disabledOpacity = 0.4;
    };
    // The app bar's actions, the dialogs' buttons, Retry: a pill fill, a
    // wash under a text or icon, the content faded when disabled.
    [[nodiscard]] static const Style& barStyle() { return styleOf(Style::Family::bar); }
    // The sign-in forms and the pages that borrowed them: 50 high, an
    // outline of fixed width, a Highlight ring on focus.
    [[nodiscard]] static const Style& formStyle() { return styleOf(Style::Family::form); }
    // The PK arena: an accent fill, a Mid outline washed on hover, a long
    // text cut short, all of it faded when disabled.
    [[nodiscard]] static const Style& arenaStyle() { return styleOf(Style::Family::arena); }
    // The chart pages' buttons: 34 high, 14 unless set, one colour filled
    // or outlined over a ground, a 2 px ring, no disabled look.
    [[nodiscard]] static const Style& trainingStyle() { return styleOf(Style::Family::training); }
    // The account pages' outlined actions: 50 high and wide, a thicker
    // line on focus, all of it faded when disabled.
    [[nodiscard]] static const Style& accountStyle() { return styleOf(Style::Family::account); }
    // The search pages, coloured by a theme tone: a wash circle or an
    // unscaled rounded wash, no ring.
    [[nodiscard]] static const Style& searchStyle() { return styleOf(Style::Family::search); }
    // The chart pages' back arrow: a plain circle, a 22 glyph, no ring.
    [[nodiscard]] static const Style& chartStyle() { return styleOf(Style::Family::chart); }
    // A small pill beside a value (the invitation code's Copy): 30 high and
    // as wide as its text, a WindowText ring, all of it faded when disabled.
    [[nodiscard]] static const Style& pillStyle() { return styleOf(Style::Family::pill); }
    // The stock page's Start Training: 46 high and wide, a 22 glyph before a
    // bold 16 text, a translucent white ring, no disabled look.
    [[nodiscard]] static const Style& stockStyle() { return styleOf(Style::Family::stock); }
    // The trade panel's amount steps: an 18 glyph in a 32 by 30 box washed
    // on hover, press and focus.
    [[nodiscard]] static const Style& stepStyle() { return styleOf(Style::Family::step); }
    // The style of `family`.
    [[nodiscard]] static const Style& styleOf(Style::Family family);
    // `style` with its lengths and fonts in logical pixels.
    [[nodiscard]] static Style logical(Style style)
    {
        style.lengths = Lengths::logical;
        return style;
    }

    AppButton(Kind kind, Message text, QWidget* parent, const Style& style = barStyle());

    [[nodiscard]] Kind kind() const { return kind_; }
    void setKind(Kind kind);
    [[nodiscard]] const Style& style() const { return style_; }

    void setMessage(Message text);
    // A text that is not a catalogue text (a name from the service).
    void setPlainText(const QString& text);
    // The icon, or a glyph before the text.
    void setGlyph(char16_t glyph);
    [[nodiscard]] char16_t glyph() const { return glyph_; }
    void setBold(bool bold);
    // The fill (filled, danger), line and text (outlined), text (text) or
    // glyph (icon); unset: the family's colour for the kind.
    void setColour(Colour colour);
    // The text on a fill.
    void setInk(Colour ink);
    // Under an outline.
    void setGround(QColor ground);
    // The outline's width (1 unless set).
    void setLineWidth(double width);
    // The design height and font size of the text kinds.
    void setDesignSize(double height, double fontSize);
    // The icon's glyph and the room around it (search icons).
    void setIconDesign(double glyph, double padding);
    // A fixed width in design units along `axis`.
    void setFixedDesignWidth(double width, Axis axis);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // The text as painted at the button's width: elided ("…") when the
    // family cuts a text too long for it; empty for an icon alone.
    [[nodiscard]] QString paintedText() const;
    // The least width at which the text is painted whole.
    [[nodiscard]] int wholeTextWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Enter clicks it too, as Space does.
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void retranslate();
    // After a new text: the size again.
    void fitText();
    void applyMetrics();
    [[nodiscard]] std::size_t index() const { return static_cast<std::size_t>(kind_); }
    [[nodiscard]] bool isIcon() const { return kind_ == Kind::icon; }
    [[nodiscard]] bool isFill() const { return kind_ == Kind::filled || kind_ == Kind::danger; }
    [[nodiscard]] int weight() const;
    // The metrics of the style's lengths.
    [[nodiscard]] PageMetrics lengthMetrics() const;
    // The height of a button of the chart pages' family.
    [[nodiscard]] int trainingHeight(const PageMetrics& metrics) const;
    // The glyph before a text and its gap; 0 without a glyph.
    [[nodiscard]] int glyphRoom() const;
    // The width a text may take beside the glyph before it is cut.
    [[nodiscard]] int textRoom() const;
    [[nodiscard]] QColor colour() const;
    [[nodiscard]] QColor ink() const;
    [[nodiscard]] QColor lineColour() const;

    [[nodiscard]] Style::Ground ground() const { return style_.ground[index()]; }
    [[nodiscard]] QRectF box() const;
    [[nodiscard]] double cornerRadius() const;
    [[nodiscard]] QPainterPath shape() const;
    void paintGround(QPainter& painter, const QPainterPath& shape, const QColor& fore);
    void paintContent(QPainter& painter, const QColor& fore);

    Kind kind_;
    Style style_;
    Message message_ = nullptr;
    char16_t glyph_ = 0;
    bool bold_ = false;
    Colour colour_;
    Colour ink_;
    QColor ground_{Qt::transparent};
    std::optional<double> lineWidth_;
    std::optional<std::pair<double, Axis>> fixedWidth_;
};

} // namespace veldrun
