#pragma once
// Tab 2 of the stock page: the AI assistant's three items.

#include "veldrun_client/src/provider/llm_notifier.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace veldrun {

class PageContext;
class SectionCard;

// Tab 2: the three AI items; a click says `reportWanted`.
class AIAgentSection : public QWidget {
    Q_OBJECT
public:
    struct Item {
        LLMTaskType type;
        QString title;
        QString subtitle;
        char16_t glyph;
        QColor color;
    };
    static const std::vector<Item>& items();

    AIAgentSection(const PageContext& context, QWidget* parent);

signals:
    void reportWanted(const QString& title, LLMTaskType type, const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitRows();

    const PageContext& context_;
    std::vector<SectionCard*> rows_;
};
} // namespace veldrun
