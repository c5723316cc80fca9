#pragma once
// The reply input at the bottom of a ticket: a field of one to three lines
// with the hint "Enter reply content..." and a send button, or a small
// spinner in its place while a reply is on its way. Enter sends, Shift+Enter
// starts a new line.

#include <QPlainTextEdit>
#include <QWidget>

namespace veldrun {

class AppButton;
class PageContext;
class FieldFrame;
class LoadingWidget;

class ReplyEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3;

    explicit ReplyEdit(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();
};

class ReplyBar : public QWidget {
    Q_OBJECT
public:
    ReplyBar(const PageContext& context, QWidget* parent);

    [[nodiscard]] ReplyEdit* edit() const { return edit_; }
    [[nodiscard]] AppButton* sendButton() const { return send_; }
    [[nodiscard]] LoadingWidget* spinner() const { return spinner_; }
    void setSending(bool sending);
    [[nodiscard]] bool isSending() const { return sending_; }

signals:
    void sendRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReplyEdit* edit_ = nullptr;
    FieldFrame* frame_ = nullptr;
    AppButton* send_ = nullptr;
    LoadingWidget* spinner_ = nullptr;
    bool sending_ = false;
};

} // namespace veldrun
