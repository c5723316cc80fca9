/*
 * Shows an app bar with a title and the same title centred below it, and lets the arrow or Esc ask
 * the router to go back; the context must outlive the page.
 */
#include "veldrun_client/src/pages/pk/pk_stand_in_page.h"

#include "toolkit/src/router.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"

#include <QShortcut>
#include <QVBoxLayout>

namespace veldrun {

PkStandInPage::PkStandInPage(const PageContext& context, Message title, QWidget* parent) : QWidget(parent)
{
    auto* bar = new PkAppBar(context, title, this);
    PkButton* back = bar->addBackButton();
    connect(back, &QPushButton::clicked, this, [&context] { context.router().maybePop(); });
    auto* text = new AuthText(context, title, 18, 600, this);
    text->setAlignment(Qt::AlignCenter);
    text->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(text, 1);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc works only while the focus is on the page or a child, so the page accepts focus by
    // click.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, back, &QPushButton::click);
    setFocusPolicy(Qt::ClickFocus);
}

} // namespace veldrun
