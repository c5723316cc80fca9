#pragma once
// A read-only view of a report written in GitHub markdown that grows while
// its text streams in: re-rendered at most once per interval. Links do
// nothing and no outside resource (remote image, file) is ever loaded.

#include <QString>
#include <QTextBrowser>

#include <chrono>
#include <memory>

namespace toolkit {
class PageClock;
class PageTimer;
} // namespace toolkit

namespace veldrun {

class MarkdownReportView : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRenderInterval{30};

    explicit MarkdownReportView(toolkit::PageClock& clock, QWidget* parent = nullptr);
    ~MarkdownReportView() override;

    // The whole text so far; shown now when the last render is an interval
    // ago, else when the interval is over (the latest text wins).
    void setReport(const QString& markdown);
    [[nodiscard]] const QString& report() const { return report_; }
    // The text rendered last.
    [[nodiscard]] const QString& renderedReport() const { return rendered_; }
    [[nodiscard]] int renderCount() const { return renders_; }

    // Nothing: no image or file from outside the report.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void rendered();

private:
    void render();
    // Links underlined, as the only underlined text.
    void underlineLinks();

    toolkit::PageClock& clock_;
    QString report_;
    QString rendered_;
    int renders_ = 0;
    bool resting_ = false; // an interval has not passed since the last render
    std::unique_ptr<toolkit::PageTimer> rest_;
    // The timer that fired last, kept while its own callback runs.
    std::unique_ptr<toolkit::PageTimer> fired_;
};

} // namespace veldrun
