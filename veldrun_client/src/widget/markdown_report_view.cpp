#include "veldrun_client/src/widget/markdown_report_view.h"

#include "toolkit/src/page_clock.h"

#include <QUrl>

namespace veldrun {

MarkdownReportView::MarkdownReportView(toolkit::PageClock& clock, QWidget* parent) : QTextBrowser(parent), clock_(clock)
{
    setObjectName(QStringLiteral("markdownReportView"));
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

MarkdownReportView::~MarkdownReportView() = default;

void MarkdownReportView::setReport(const QString& markdown)
{
    report_ = markdown;
    if (!resting_) {
        render();
    }
}

void MarkdownReportView::render()
{
    rendered_ = report_;
    ++renders_;
    setMarkdown(rendered_);
    resting_ = true;
    fired_ = std::move(rest_);
    rest_ = clock_.startOnce(kRenderInterval, [this] {
        resting_ = false;
        if (report_ != rendered_) {
            render();
        }
    });
    emit rendered();
}

QVariant MarkdownReportView::loadResource(int, const QUrl&)
{
    return {};
}

} // namespace veldrun
