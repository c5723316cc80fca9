/*
 * Builds a column of clickable cards from a fixed list of items and turns a click on a card into a
 * signal carrying that item's title, type and colour. The constructor makes the cards once and
 * keeps them in rows_. After that only their width cap changes: fitRows works it out again on a
 * resize or a scale change and hands it to the cards, and the flow layout places them.
 */
#include "veldrun_client/src/pages/stock/ai_agent_section.h"

#include "toolkit/src/flow_layout.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/stock/section_card.h"
#include "veldrun_client/src/pages/stock/stock_colors.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The design width that caps a card in a wide window, before scaling.
constexpr double kAIItemWidth = 350.0;

} // namespace

// --- AI assistant ----------------------------------------------------------------

const std::vector<AIAgentSection::Item>& AIAgentSection::items()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<Item> list{
        {LLMTaskType::perspective, QStringLiteral("AI智能体 深度透视"), QStringLiteral("挖掘核心逻辑"),
         material_icons::autoAwesome, stock_colors::perspective},
        {LLMTaskType::attribution, QStringLiteral("AI智能体 今日归因"), QStringLiteral("解析异动推手"),
         material_icons::psychology, stock_colors::attribution},
        {LLMTaskType::inference, QStringLiteral("AI智能体 未来推演"), QStringLiteral("模拟走势概率"),
         material_icons::timeline, stock_colors::inference},
    };
    return list;
}

AIAgentSection::AIAgentSection(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("aiSection"));
    auto* flow = new toolkit::FlowLayout(this);
    for (const Item& item : items()) {
        auto* row = new SectionCard(context_, this);
        row->setObjectName(QStringLiteral("aiItem_") + llmTaskTypeValue(item.type));
        row->setClickable(true);
        // The glyph's colour function ignores the palette, so the icon keeps the item's colour in
        // light and dark, while the chevron's colour is read from the palette.
        auto* icon = new GlyphView(
            context_, item.glyph, 26, [color = item.color](const QPalette&) { return color; }, row);
        icon->setObjectName(QStringLiteral("aiItemIcon_") + llmTaskTypeValue(item.type));
        auto* title = new PageLabel(context_, nullptr, 15, QFont::Bold, row);
        title->setObjectName(QStringLiteral("aiItemTitle_") + llmTaskTypeValue(item.type));
        title->setPlainText(item.title);
        title->setColor(item.color);
        auto* subtitle = new PageLabel(context_, nullptr, 12, QFont::Normal, row);
        subtitle->setPlainText(item.subtitle);
        setTextColor(subtitle, &LKTheme::t2);
        auto* texts = new QVBoxLayout;
        texts->addWidget(title);
        texts->addWidget(subtitle);
        auto* chevron = new GlyphView(
            context_, material_icons::chevronRight, 20, [](const QPalette& palette) { return lkThemeOf(palette).grey(); }, row);
        auto* line = new QHBoxLayout(row);
        line->addWidget(icon);
        // The stretch of 1 gives the texts the spare width and so pushes the chevron to the card's
        // end.
        line->addLayout(texts, 1);
        line->addWidget(chevron);
        row->setPadding(14, 12, 12, 12);
        followScale(row, context_, [line, texts](const PageMetrics& metrics) {
            line->setSpacing(metrics.wi(12));
            texts->setSpacing(metrics.hi(2));
        });
        // The lambda holds its own copy of the item, so the signal does not depend on the loop
        // variable.
        connect(row, &RoundedPanel::clicked, this,
                [this, item] { emit reportWanted(item.title, item.type, item.color); });
        flow->addWidget(row);
        rows_.push_back(row);
    }
    // Set up after the loop, so that fitRows finds the cards in rows_.
    followScale(this, context_, [this, flow](const PageMetrics& metrics) {
        flow->setContentsMargins(metrics.margins(16, 12, 16, 16));
        flow->setSpacings(metrics.wi(12), metrics.hi(12));
        fitRows();
    });
}

void AIAgentSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitRows();
}

void AIAgentSection::fitRows()
{
    // Only the cap follows the window; the flow fits the rows to the width it has.
    const int widest = SectionCard::widestIn(this, context_, kAIItemWidth);
    // setWidest does nothing for an unchanged cap, so calling this on each resize does not set off
    // a new round of layout.
    for (SectionCard* row : rows_) {
        row->setWidest(widest);
    }
}

} // namespace veldrun
