/*
 * Shows one centred line of text that comes from a callback, which runs at construction and again
 * on each language change, so the title follows the language.
 */
#include "veldrun_client/src/pages/branch_placeholder_page.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace veldrun {

BranchPlaceholderPage::BranchPlaceholderPage(Title title, QWidget* parent) : QWidget(parent), title_(std::move(title))
{
    setObjectName(QStringLiteral("branchPlaceholderPage"));
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    QFont font = label_->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    label_->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    // Needs label_, which it writes to.
    retranslate();
}

QString BranchPlaceholderPage::title() const
{
    return label_->text();
}

void BranchPlaceholderPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void BranchPlaceholderPage::retranslate()
{
    // Calling an empty std::function would throw, so a page without a callback shows an empty
    // title.
    label_->setText(title_ ? title_(S::current()) : QString());
}

} // namespace veldrun
