#include "veldrun_client/src/widget/form_field.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <optional>
#include <utility>

namespace veldrun {

namespace {

// The length in UTF-16 units of the first `count` characters of `text`.
qsizetype charactersSpan(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) {
            break;
        }
        end = next;
    }
    return end;
}

// Snaps `at` back to the start of the character it falls in.
qsizetype characterStart(const QString& text, qsizetype at)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    return finder.isAtBoundary() ? at : std::max<qsizetype>(0, finder.toPreviousBoundary());
}

// Snaps `at` on to the end of the character it falls in.
qsizetype characterEnd(const QString& text, qsizetype at)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    if (finder.isAtBoundary()) {
        return at;
    }
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? text.size() : next;
}

// The lengths, in UTF-16 units, of the start and the end `after` keeps of
// `before`, not overlapping: what lies between them in `after` was put in.
struct KeptEnds {
    qsizetype head = 0;
    qsizetype tail = 0;
};
KeptEnds keptEnds(const QString& after, const QString& before)
{
    const qsizetype shorter = std::min(after.size(), before.size());
    KeptEnds ends;
    while (ends.head < shorter && after[ends.head] == before[ends.head]) {
        ++ends.head;
    }
    while (ends.tail < shorter - ends.head
           && after[after.size() - 1 - ends.tail] == before[before.size() - 1 - ends.tail]) {
        ++ends.tail;
    }
    return ends;
}

// The limit of `limitTyping`. The line edit asks it about each change before
// it takes it. Within the limit any edit passes. Over it, only the texts the
// field already held pass (a text set on it, an Undo or Redo back to one) and
// edits that only take characters away; an edit that puts characters in keeps
// what fits within the limit, or is refused when nothing fits.
//
// The line edit takes a text its validator changed as a text set on it, which
// ends its undo history. So the limit refuses the whole edit, and once the
// user's event has been handled it makes the edit again with what fits, as an
// edit of the user's own: Undo takes it back whole.
class TypingLimit : public QValidator {
public:
    TypingLimit(QLineEdit* field, int characters)
        : QValidator(field), field_(field), limit_(characters), held_(field->text()), newest_(held_)
    {
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            held_ = text;
            // An Undo leaves a Redo to make; anything else (an edit, a set
            // text, the last Redo) is the newest text the field held.
            if (field_ && !field_->isRedoAvailable()) {
                newest_ = text;
            }
        });
        field->installEventFilter(this);
    }

    State validate(QString& text, int& position) const override
    {
        if (field_.isNull() || characterCount(text) <= limit_ || text == held_) {
            return Acceptable;
        }
        // A text set whole, or every edit undone: the field's own. An Undo or
        // Redo brings back a text the field held, which passed when it came.
        if (!field_->isUndoAvailable() || field_->isRedoAvailable() || text == newest_) {
            return Acceptable;
        }
        // What the edit put in: the text between the ends it kept of the
        // one before.
        auto [head, tail] = keptEnds(text, held_);
        if (head + tail == text.size()) {
            return Acceptable; // characters taken away only: shortened
        }
        head = characterStart(text, head);
        const qsizetype insertEnd = characterEnd(text, text.size() - tail);
        const QString before = text.left(head);
        const QString after = text.mid(insertEnd);
        const QString inserted = text.mid(head, insertEnd - head);
        for (int keep = limit_ - characterCount(before) - characterCount(after); keep > 0; --keep) {
            const QString kept = inserted.left(charactersSpan(inserted, keep));
            const QString result = before + kept + after;
            if (characterCount(result) <= limit_) {
                if (handling_ > 0) {
                    // Made again once the event is handled (`eventFilter`).
                    pending_ = result;
                    return Invalid;
                }
                // Called from code, not from an event of the user's: the
                // text is taken as set.
                text = result;
                position = static_cast<int>(before.size() + kept.size());
                return Acceptable;
            }
        }
        return Invalid;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != field_ || handling_ > 0 || !mayPutTextIn(event->type())) {
            return false;
        }
        // The field handles the event here, so that what fits of a refused
        // edit goes in before the event ends.
        const QPointer<TypingLimit> alive(this); // the event may close the field
        ++handling_;
        static_cast<QObject*>(field_.data())->event(event);
        if (alive.isNull()) {
            return true;
        }
        --handling_;
        if (pending_ && field_) {
            const QString result = *std::exchange(pending_, std::nullopt);
            const QString before = field_->text();
            const auto [head, tail] = keptEnds(result, before);
            field_->setSelection(static_cast<int>(head), static_cast<int>(before.size() - tail - head));
            field_->insert(result.mid(head, result.size() - tail - head));
        }
        return true;
    }

private:
    // The events in which the user puts text in: keys (typing, Paste, Undo,
    // Redo), the input method, a drop, the context menu's actions and the
    // middle button's paste.
    static bool mayPutTextIn(QEvent::Type type)
    {
        return type == QEvent::KeyPress || type == QEvent::InputMethod || type == QEvent::Drop
            || type == QEvent::ContextMenu || type == QEvent::MouseButtonRelease;
    }

    QPointer<QLineEdit> field_;
    int limit_;
    QString held_; // the text the field shows, before the edit asked about
    QString newest_; // the text of the field's newest edit, where Redo ends
    int handling_ = 0; // within an event of `mayPutTextIn`
    mutable std::optional<QString> pending_; // a refused edit's text, to make again
};

} // namespace

int characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        ++count;
    }
    return count;
}

void limitTyping(QLineEdit* field, int characters)
{
    field->setValidator(new TypingLimit(field, characters));
}

QColor formErrorColor()
{
    return QColor(0xFFE53935u);
}

// --- FieldComboBox -------------------------------------------------------------

FieldComboBox::FieldComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] { updateGeometry(); });
}

QString FieldComboBox::shownText() const
{
    return currentIndex() < 0 ? placeholderText() : currentText();
}

int FieldComboBox::textWidth(int width)
{
    return std::max(1, width - PageMetrics().ri(22) - PageMetrics().ri(4));
}

int FieldComboBox::heightForWidth(int width) const
{
    return std::max(sizeHint().height(), PaintedLines::height(font(), textWidth(width), shownText()));
}

void FieldComboBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int arrow = PageMetrics().ri(22);
    // Without a choice the placeholder shows, in the hint colour.
    const bool hint = currentIndex() < 0;
    painter.setPen(palette().color(hint ? QPalette::PlaceholderText : QPalette::Text));
    const int across = textWidth(width());
    const int down = PaintedLines::height(font(), across, shownText());
    PaintedLines::paint(painter, QRect(0, (height() - down) / 2, across, down), font(), Qt::AlignLeft, shownText());
    MaterialIcons::paint(painter, material_icons::expandMore,
                         QRectF(width() - arrow, (height() - arrow) / 2.0, arrow, arrow), arrow,
                         lkThemeOf(palette()).dimText());
}

// --- FieldFrame -----------------------------------------------------------------

FieldFrame::FieldFrame(QWidget* input, QWidget* parent) : FieldFrame(Look{}, parent)
{
    input->setParent(this);
    setInput(input);
    setFocusProxy(input_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(input_);
    followScale(this, [this, layout](const PageMetrics& metrics) {
        input_->setFont(sizedFont(input_->font(), metrics, 15, 400));
        const int padding = metrics.ri(kPadding);
        layout->setContentsMargins(padding, padding / 2, padding, padding / 2);
    });
}

FieldFrame::FieldFrame(const Look& look, QWidget* parent) : QWidget(parent), look_(look) {}

void FieldFrame::setInput(QWidget* input)
{
    input_ = input;
    if (auto* line = qobject_cast<QLineEdit*>(input_)) {
        line->setFrame(false);
    } else if (auto* combo = qobject_cast<QComboBox*>(input_)) {
        combo->setFrame(false);
    } else if (auto* area = qobject_cast<QAbstractScrollArea*>(input_)) {
        area->setFrameShape(QFrame::NoFrame);
        area->viewport()->setAutoFillBackground(false);
    }
    QPalette colours = input_->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    input_->setPalette(colours);
    toolkit::repaintOnFocusOf(this, input_);
    update();
}

void FieldFrame::setError(bool error)
{
    error_ = error;
    update();
}

void FieldFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = toolkit::showsFocusMark(input_);
    QColor line = error_ ? formErrorColor()
        : focused        ? palette().color(QPalette::Link)
                         : palette().color(QPalette::Mid);
    if (!focused && !error_) {
        line.setAlphaF(look_.idleLine);
    }
    const double border = line.alpha() == 0 ? 0.0 : focused ? 1.5 : 1.0;
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    const double radius = PageMetrics(look_.lengths).r(look_.radius);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, palette().color(look_.fill));
    if (border > 0) {
        painter.setPen(QPen(line, border));
        painter.drawPath(shape);
    }
    paintOver(painter, focused);
}

void FieldFrame::paintOver(QPainter& /*painter*/, bool /*focused*/) {}

// --- FormField ------------------------------------------------------------------

FormField::FormField(Message label, QWidget* input, const QString& name, QWidget* parent)
    : QWidget(parent),
      label_(label)
{
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    frame_ = new FieldFrame(input, this);
    error_ = new QLabel(this);
    error_->setObjectName(name + QStringLiteral("Error"));
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    QPalette colours;
    colours.setColor(QPalette::WindowText, formErrorColor());
    error_->setPalette(colours);
    error_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addWidget(frame_);
    layout->addWidget(error_);
    followScale(this, [this, layout](const PageMetrics& metrics) {
        title_->setFont(sizedFont(title_->font(), metrics, 14, 600));
        error_->setFont(sizedFont(error_->font(), metrics, 12, 400));
        layout->setSpacing(metrics.ri(8));
    });
    setFocusProxy(frame_);
    retranslate();
}

void FormField::setError(Message message)
{
    message_ = message;
    frame_->setError(message != nullptr);
    retranslate();
    error_->setVisible(message != nullptr);
}

void FormField::reserveErrorSpace(Message message)
{
    reserved_ = message;
    QSizePolicy policy = error_->sizePolicy();
    policy.setRetainSizeWhenHidden(message != nullptr);
    error_->setSizePolicy(policy);
    retranslate();
}

void FormField::retranslate()
{
    title_->setText(messageText(label_));
    // Hidden, the reserved message holds the place.
    error_->setText(messageText(message_ != nullptr ? message_ : reserved_));
}

void FormField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

} // namespace veldrun
