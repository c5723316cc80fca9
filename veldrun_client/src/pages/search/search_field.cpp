/*
 * Lays out a one-line input box from a line edit and a clear button, and paints the search icon
 * and the hint itself. The constructor builds the children, puts them in a row and calls
 * applyMetrics() last to size them. Each change of the text repaints the box, and paintOver()
 * decides from the current text whether the hint shows. When the clear button is visible is left
 * to the owner, through setClearVisible().
 */
#include "veldrun_client/src/pages/search/search_field.h"

#include "veldrun_client/src/pages/search/search_palette.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace veldrun {

namespace {

constexpr double kFieldHeight = 40;
constexpr double kFieldRadius = 10;
constexpr double kFieldIconSize = 20;
constexpr double kFieldFontSize = 14;
constexpr double kHintFontSize = 13;
constexpr double kClearIconSize = 16;

} // namespace

SearchField::SearchField(const PageContext& context, const QString& name, Message hint, QWidget* parent)
    : FieldFrame(Look{.radius = kFieldRadius, .lengths = Lengths::logical, .fill = QPalette::Window, .idleLine = 0},
                 parent),
      context_(context),
      hint_(hint)
{
    setObjectName(name + QStringLiteral("Box"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(name);
    setInput(edit_);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The hint is painted by the box, at its own size.
    connect(edit_, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));

    clear_ = searchIconButton(material_icons::cancel, kClearIconSize, AppButton::named(&LKTheme::t2), nullptr,
                              this, 6);
    clear_->setObjectName(name + QStringLiteral("Clear"));
    // The button takes no focus, so a click on it does not first pull the focus out of the edit.
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->hide();
    connect(clear_, &QAbstractButton::clicked, edit_, [this] {
        edit_->clear();
        edit_->setFocus(Qt::OtherFocusReason);
    });

    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->addWidget(edit_, 1);
    row->addWidget(clear_);
    // Must follow the layout and the edit, because it sets the margins of the one and the font of
    // the other.
    applyMetrics();
}

void SearchField::setClearVisible(bool visible)
{
    clear_->setVisible(visible);
}

QSize SearchField::sizeHint() const
{
    const PageMetrics metrics = searchMetrics();
    return {metrics.wi(240), metrics.hi(kFieldHeight)};
}

// The left margin is 10 + 20 + 8 = 38 design units: the gap before the icon, the icon and the gap
// after it. paintOver() draws the icon at the same 10, so the two must change together.
void SearchField::applyMetrics()
{
    const PageMetrics metrics = searchMetrics();
    setFixedHeight(metrics.hi(kFieldHeight));
    // Room for the search icon before the text.
    layout()->setContentsMargins(metrics.wi(10 + kFieldIconSize + 8), 0, metrics.wi(4), 0);
    edit_->setFont(sizedFont(font(), metrics, kFieldFontSize, 400));
    edit_->setTextMargins(0, metrics.hi(10) / 4, 0, metrics.hi(10) / 4);
    updateGeometry();
}

void SearchField::paintOver(QPainter& painter, bool /*focused*/)
{
    const PageMetrics metrics = searchMetrics();
    // The icon and the hint in the secondary text colour.
    const QColor grey = lkThemeOf(palette()).t2();
    const double icon = metrics.r(kFieldIconSize);
    MaterialIcons::paint(painter, material_icons::search, QRectF(metrics.w(10), (height() - icon) / 2, icon, icon),
                         qRound(icon), grey);
    // A null hint is allowed and paints nothing. The message is looked up at each paint, so a
    // repaint shows it in the current language.
    if (edit_->text().isEmpty() && hint_ != nullptr) {
        const QFont font = sizedFont(this->font(), metrics, kHintFontSize, 400);
        painter.setFont(font);
        painter.setPen(grey);
        const QRect box = edit_->geometry().adjusted(2, 0, 0, 0);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         PaintedLines::elided(QFontMetrics(font), (S::current().*hint_)(), box.width()));
    }
}

} // namespace veldrun
