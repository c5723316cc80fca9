#include "veldrun_client/src/widget/markdown_report_view.h"

#include "toolkit/src/page_clock.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <utility>
#include <vector>

namespace veldrun {

namespace {

// The markdown reader's feature that reads "_x_" as an underline.
constexpr int kUnderlineFeature = 0x4000;

} // namespace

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
    // The GitHub dialect but for its underline: "_x_" is emphasis, as
    // markdown readers show it, and links stay the only underlined text.
    document()->setMarkdown(rendered_, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub) &
                                           ~QTextDocument::MarkdownFeatures(kUnderlineFeature));
    underlineLinks();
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

void MarkdownReportView::underlineLinks()
{
    // The links' places first: a change of format joins and splits fragments.
    std::vector<std::pair<int, int>> links;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isAnchor()) {
                links.emplace_back(fragment.position(), fragment.position() + fragment.length());
            }
        }
    }
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QTextCursor cursor(document());
    for (const auto& [from, to] : links) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(underline);
    }
}

QVariant MarkdownReportView::loadResource(int, const QUrl&)
{
    return {};
}

} // namespace veldrun
