/*
 * Presents the trial mode to a visitor: an introduction, a card of features, a start button and a
 * link to sign in. The body is built as one column and put in a scroll area under an app bar
 * without a back arrow. Start goes to the same random training as the welcome dialog of the
 * training centre, and the link goes to the sign-in page. The texts are fixed here and do not come
 * from the message catalogue.
 */
#include "veldrun_client/src/pages/trial/trial_play_page.h"

#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// Every length and font size of this page is in logical pixels, whatever
// the window's scale.
const QColor kTrialGreen{0xFF4CAF50u};
// Corners of 30: a pill at the start button's height.
constexpr double kStartRadius = 30;
// The start button: 60 beside its text, 16 above and below.
constexpr int kStartPaddingX = 60;
constexpr int kStartPaddingY = 16;

// A fixed text in a size and weight.
PageLabel* trialText(const PageContext& context, const QString& text, double size, int weight, QWidget* parent)
{
    // No catalogue message is given; the text is set on the next line instead, so it is the same
    // in every language.
    auto* label = new PageLabel(context, nullptr, size, weight, parent, Lengths::logical);
    label->setPlainText(text);
    return label;
}

// One line of the feature card: a green check, then the text.
QWidget* featureLine(const PageContext& context, const QString& text, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* icon = new GlyphView(
        context, material_icons::checkCircle, 20, [](const QPalette&) { return kTrialGreen; }, line, Lengths::logical);
    auto* label = trialText(context, text, 16, 400, line);
    label->setWordWrap(true);
    auto* row = new QHBoxLayout(line);
    row->addWidget(icon);
    // The stretch gives the label all the width beside the check, and a long text wraps within it.
    row->addWidget(label, 1);
    // With no spacing in the card's layout, these margins alone separate the lines: 8 below one
    // and 8 above the next make 16.
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    return line;
}

} // namespace

TrialPlayPage::TrialPlayPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("trialPlayPage"));

    auto* bar = new PageAppBar(context_, nullptr, this);
    bar->setTitleText(QStringLiteral("试玩模式"));
    bar->setBackVisible(false);

    // Building the body also assigns start_, so this has to run before Enter is tied to that
    // button.
    auto* scroll = scrollColumn(buildBody(),
                                {.name = QStringLiteral("trialPlayScroll"), .ground = QPalette::Window, .clearContent = true},
                                this);

    stackUnderBar(this, bar, scroll);

    // Enter starts the trial.
    pressOnEnter(this, start_);
}

// The column: the icon, the title and text, the feature card, the start
// button and the sign-in link.
QWidget* TrialPlayPage::buildBody()
{
    // Made without a parent, as it is handed on to the scroll column; everything inside it is a
    // child of this widget.
    auto* body = new QWidget;
    auto* icon = new GlyphView(
        context_, material_icons::playCircleOutline, 100, [](const QPalette&) { return training_colors::step; }, body,
        Lengths::logical);
    auto* title = trialText(context_, QStringLiteral("体验专业的K线训练"), 24, 700, body);
    title->setObjectName(QStringLiteral("trialPlayTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    auto* text =
        trialText(context_, QStringLiteral("在试玩模式中，您可以体验基础的K线训练功能，熟悉平台操作。"), 16, 400, body);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    setTextColor(text, &LKTheme::grey);
    auto* card = buildFeatureCard(body);

    AppButton::Style pill = AppButton::logical(AppButton::trainingStyle());
    pill.fillRadius = kStartRadius;
    // The padding adds 120 to the width of the text and 32 to its height.
    pill.padding.fill(kStartPaddingX);
    pill.paddingY = kStartPaddingY;
    pill.fontSize.fill(18);
    start_ = new AppButton(AppButton::Kind::filled, nullptr, body, pill);
    start_->setObjectName(QStringLiteral("trialStartButton"));
    start_->setPlainText(QStringLiteral("开始试玩"));
    start_->setColour(AppButton::fixed(training_colors::step));
    // The button keeps the size its text and padding ask for, however wide the column gets.
    start_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(start_, &QPushButton::clicked, this,
            [this] { context_.router().go(AppLocations::tryKlineTrain(TrainType::random)); });
    // A blue link at size 16.
    AppButton::Style link = AppButton::logical(AppButton::formStyle());
    // Only the entry for text buttons is changed, the kind made on the next line.
    link.fontSize[static_cast<std::size_t>(AppButton::Kind::text)] = 16;
    auto* login = new AppButton(AppButton::Kind::text, nullptr, body, link);
    login->setObjectName(QStringLiteral("trialLoginButton"));
    login->setPlainText(QStringLiteral("已有账号？立即登录"));
    connect(login, &QPushButton::clicked, this, [this] { context_.router().go(AppLocations::login); });

    auto* column = new QVBoxLayout(body);
    // The default spacing would be added to each gap below, so it is switched off and the gaps
    // alone set the distances.
    column->setSpacing(0);
    const auto gap = [&](int height) { column->addSpacing(height); };
    // Adds to the top margin of 16, so the icon starts 48 below the top of the body.
    gap(32);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    gap(24);
    // Title and text take the full width so that they can wrap, and centre their lines themselves;
    // the icon and buttons are centred by the layout at their own size.
    column->addWidget(title);
    gap(16);
    column->addWidget(text);
    gap(48);
    addPanel(column, card);
    gap(48);
    column->addWidget(start_, 0, Qt::AlignHCenter);
    gap(16);
    column->addWidget(login, 0, Qt::AlignHCenter);
    // Takes up the height left over in a tall window, so the content stays together at the top
    // instead of spreading out.
    column->addStretch(1);
    column->setContentsMargins(16, 16, 16, 16);
    return body;
}

// What the trial offers, one checked line each.
RoundedPanel* TrialPlayPage::buildFeatureCard(QWidget* parent)
{
    auto* card = new RoundedPanel(context_, 12, parent, Lengths::logical);
    card->setObjectName(QStringLiteral("trialFeatureCard"));
    // Elevation 4: black at 18 %, 3 down, blurred over 8.
    card->setShadow(QColor(0, 0, 0, 46), 3, 8);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setSpacing(0);
    cardLayout->addWidget(trialText(context_, QStringLiteral("试玩功能包括："), 18, 700, card));
    // Together with the 8 above the first line this leaves 20 under the heading.
    cardLayout->addSpacing(12);
    for (const char* feature : {"基础K线识别训练", "简单的趋势判断", "实时成绩反馈"}) {
        // The features are narrow strings, so they are converted as UTF-8; the source and the
        // compiler's execution character set have to agree on that for the Chinese text to come
        // out right.
        cardLayout->addWidget(featureLine(context_, QString::fromUtf8(feature), card));
    }
    // The last line brings 8 of its own, so its content ends 28 above the card's edge.
    cardLayout->setContentsMargins(20, 20, 20, 20);
    return card;
}

} // namespace veldrun
