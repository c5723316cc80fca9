/*
 * Builds a dialog with one radio row per back-test configuration and hands it back with its
 * buttons and the pending choice. The choice is a single shared string: a click on a row writes
 * it, the rows compare their id with it when they paint, and the caller reads it through the
 * returned struct. Neither button is connected here, so acting on Confirm or Cancel is the
 * caller's part. The string changes at the click already, so it counts as the user's answer only
 * once Confirm is pressed.
 */
#include "veldrun_client/src/pages/strategy/config_dialog.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/strategy/strategy_figures.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

// A radio row of the configuration dialog; `pending` is the dialog's choice.
class ConfigChoiceRow : public RoundedPanel {
public:
    // The row shares ownership of the choice, so the string lives at least as long as the row.
    // Only the exact type "FIXED" gets the fixed-window subtitle; other types get the
    // stop-profit/loss one.
    ConfigChoiceRow(const PageContext& context, const BacktestConfig& config, std::shared_ptr<QString> pending,
                    QWidget* parent)
        : RoundedPanel(context, 8, parent), id_(QString::fromStdString(config.id())),
          fixed_(config.type() == "FIXED"), pending_(std::move(pending))
    {
        setObjectName(QStringLiteral("configChoice_") + id_);
        setClickable(true);
        setFill([](const QRectF&, const QPalette&) { return QBrush(Qt::transparent); });
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    [[nodiscard]] const QString& configId() const { return id_; }
    // The row stores no state of its own for this. If the pending id matches no configuration, no
    // row is marked.
    [[nodiscard]] bool isChosen() const { return *pending_ == id_; }

    [[nodiscard]] QSize sizeHint() const override { return {280, heightForWidth(280)}; }
    // A long title or subtitle wraps and the row grows.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // Measured with the same textWidth as in paintEvent, so the lines counted here are the
        // lines painted. The sum is title, gap of 4, subtitle and a margin of 10 above and below.
        const int across = textWidth(width);
        return PaintedLines::height(titleFont(true), across, title()) + designPx(4) +
            PaintedLines::height(subtitleFont(), across, subtitle()) + 2 * designPx(10);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        RoundedPanel::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = palette().color(QPalette::Link);
        const QColor dim = lkThemeOf(palette()).dimText();
        const bool chosen = isChosen();

        const int radio = designPx(20);
        const QRectF ring(designPx(8), (height() - radio) / 2.0, radio, radio);
        painter.setPen(QPen(chosen ? primary : dim, designPx(2)));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the outline, so the ring is drawn one pixel inside its box to keep
        // the outer half of the stroke within it.
        painter.drawEllipse(ring.adjusted(1, 1, -1, -1));
        if (chosen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(primary);
            const double dot = radio * 0.45;
            painter.drawEllipse(QRectF(ring.center().x() - dot / 2, ring.center().y() - dot / 2, dot, dot));
        }

        const int across = textWidth(width());
        const int titleHeight = PaintedLines::height(titleFont(chosen), across, title());
        const int subtitleHeight = PaintedLines::height(subtitleFont(), across, subtitle());
        // Centred with the title's current weight. A title that wraps only when semibold leaves
        // spare room in the unchosen row, which is split above and below.
        const int top = (height() - titleHeight - designPx(4) - subtitleHeight) / 2;
        painter.setPen(chosen ? primary : palette().color(QPalette::WindowText));
        PaintedLines::paint(painter, QRect(textLeft(), top, across, titleHeight), titleFont(chosen), Qt::AlignLeft, title());
        painter.setPen(dim);
        PaintedLines::paint(painter, QRect(textLeft(), top + titleHeight + designPx(4), across, subtitleHeight),
                            subtitleFont(), Qt::AlignLeft, subtitle());
    }

private:
    // Margin, ring and gap: 8 + 20 + 16 = 44 in design sizes. The first two repeat the ring's
    // place in paintEvent and must change with it.
    [[nodiscard]] static int textLeft() { return designPx(8) + designPx(20) + designPx(16); }
    [[nodiscard]] static int textWidth(int width) { return std::max(1, width - textLeft() - designPx(8)); }
    // The row's height is taken in the chosen (widest) font: it does not
    // grow when chosen.
    [[nodiscard]] QFont titleFont(bool chosen) const { return designFont(font(), 15, chosen ? 600 : 400); }
    [[nodiscard]] QFont subtitleFont() const { return designFont(font(), 12, 400); }
    [[nodiscard]] QString title() const { return getLocalizedConfigLabel(id_); }
    [[nodiscard]] QString subtitle() const
    {
        return fixed_ ? S::current().fixedWindow() : S::current().stopProfitLoss();
    }

    QString id_;
    bool fixed_;
    std::shared_ptr<QString> pending_;
};

} // namespace

ConfigDialog buildConfigDialog(const PageContext& context, const std::vector<BacktestConfig>& configs,
                               const QString& selectedId)
{
    // Held by the rows, the click handlers and the returned struct, so the choice can still be
    // read from the struct after the dialog is gone.
    auto pending = std::make_shared<QString>(selectedId);
    auto* dialog = new AlertDialog(context, &S::selectBacktestConfig, nullptr);
    dialog->setObjectName(QStringLiteral("backtestConfigDialog"));
    dialog->setTitleIcon(new GlyphView(context, material_icons::tune, 22,
                                       [](const QPalette& palette) { return palette.color(QPalette::Link); },
                                       dialog));

    auto* list = new QVBoxLayout;
    list->setSpacing(0);
    std::vector<ConfigChoiceRow*> choices;
    bool first = true;
    for (const BacktestConfig& config : configs) {
        // A divider goes before each row but the first, so three configurations get two dividers
        // and an empty list gets none.
        if (!first) {
            auto* divider = new QWidget(dialog);
            divider->setFixedHeight(1);
            divider->setAutoFillBackground(true);
            divider->setBackgroundRole(QPalette::Midlight);
            list->addWidget(divider);
        }
        first = false;
        auto* row = new ConfigChoiceRow(context, config, pending, dialog);
        list->addWidget(row);
        choices.push_back(row);
    }
    // Connected in a second pass because each handler copies the list of rows, which is complete
    // only now. All rows are repainted on a click, since the one that loses the mark has to redraw
    // as well.
    for (ConfigChoiceRow* row : choices) {
        QObject::connect(row, &RoundedPanel::clicked, dialog, [row, pending, choices] {
            *pending = row->configId();
            for (ConfigChoiceRow* other : choices) {
                other->update();
            }
        });
    }
    dialog->addContent(list);

    AppButton* cancel = dialog->addButton(&S::cancel, QStringLiteral("cancelButton"));
    cancel->setColour(AppButton::named(&LKTheme::dimText));
    AppButton* confirm =
        dialog->addButton(&S::confirmSelection, QStringLiteral("confirmSelectionButton"), std::nullopt,
                          AlertDialog::Role::main);
    return {.card = dialog, .cancel = cancel, .confirm = confirm, .pending = pending};
}

} // namespace veldrun
