#include "veldrun_client/src/widget/form_field.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDropEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace veldrun {

namespace {

// Whether `c` breaks a one-line field's line or is a control character
// the field shows as a space: a line break, a tab, any other C0 control.
bool breaksOneLine(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x85 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool holdsOneLine(const QString& text)
{
    return std::none_of(text.begin(), text.end(), breaksOneLine);
}

// `text` on one line: each line break (CR LF counts as one), tab or other
// control character becomes a space.
QString onOneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (!breaksOneLine(c)) {
            out.append(c);
            continue;
        }
        out.append(QLatin1Char(' '));
        if (c == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n')) {
            ++at;
        }
    }
    return out;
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

// Where an event may put text in: it replaces [start, end) of the text (the
// selection, or nothing at the cursor), with `put` where the event names it
// (a drop, the input method).
struct EditPlace {
    qsizetype start = 0;
    qsizetype end = 0;
    std::optional<QString> put;
};

// The ends `after` keeps of `before` when it is `before` with `place`
// replaced; none when it is not.
std::optional<KeptEnds> keptAround(const QString& after, const QString& before, const EditPlace& place)
{
    const qsizetype tail = before.size() - place.end;
    const qsizetype putEnd = after.size() - tail;
    if (place.start < 0 || place.start > place.end || tail < 0 || putEnd < place.start) {
        return std::nullopt;
    }
    const QStringView was(before);
    const QStringView now(after);
    if (now.left(place.start) != was.left(place.start) || now.mid(putEnd) != was.mid(place.end)) {
        return std::nullopt;
    }
    if (place.put && now.mid(place.start, putEnd - place.start) != *place.put) {
        return std::nullopt;
    }
    return KeptEnds{place.start, tail};
}

// The places where `event` may put text in `field`, the likeliest first.
std::vector<EditPlace> editPlaces(QLineEdit& field, const QEvent& event)
{
    const qsizetype size = field.text().size();
    const qsizetype cursor = field.cursorPosition();
    const bool selected = field.hasSelectedText();
    const qsizetype selStart = selected ? field.selectionStart() : cursor;
    const qsizetype selEnd = selected ? field.selectionEnd() : cursor;
    std::vector<EditPlace> places;
    if (event.type() == QEvent::Drop) {
        const auto& drop = static_cast<const QDropEvent&>(event);
        const qsizetype at = field.cursorPositionAt(drop.position().toPoint());
        std::optional<QString> put;
        if (drop.mimeData() != nullptr && drop.mimeData()->hasText()) {
            put = drop.mimeData()->text();
        }
        places.push_back({at, at, put});
    } else if (event.type() == QEvent::InputMethod) {
        // The input method's text replaces the selection, or the span it
        // names around the cursor.
        const auto& input = static_cast<const QInputMethodEvent&>(event);
        if (!selected) {
            const qsizetype start = std::clamp<qsizetype>(cursor + input.replacementStart(), 0, size);
            const qsizetype end = std::clamp<qsizetype>(start + input.replacementLength(), start, size);
            places.push_back({start, end, input.commitString()});
        } else if (input.replacementLength() == 0) {
            places.push_back({selStart, selEnd, input.commitString()});
        }
    }
    places.push_back({selStart, selEnd, std::nullopt});
    if (selected) {
        places.push_back({cursor, cursor, std::nullopt});
    }
    return places;
}

// The longest start of `put`, in whole characters of its own, with which
// `before` + start + `after` holds at most `limit` characters; empty when
// none does. Only `put` is cut: a character of `before` or `after` that its
// last character joins (a flag's other half, a joiner, a combining mark)
// stays whole in either case.
QString fittingStart(const QString& before, const QString& put, const QString& after, int limit)
{
    // Joined at its ends, a start counts a few characters fewer than its
    // own: a longer one never fits.
    constexpr int kJoinedAtTheEnds = 8;
    const qsizetype room =
        qsizetype{limit} - characterCount(before) - characterCount(after) + kJoinedAtTheEnds;
    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, put);
    for (qsizetype end = finder.toNextBoundary(); end > 0 && std::ssize(ends) < room; end = finder.toNextBoundary()) {
        ends.push_back(end);
    }
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        const QString start = put.left(*end);
        if (characterCount(before + start + after) <= limit) {
            return start;
        }
    }
    return {};
}

// The rules of a one-line field's typing (`holdOneLine`, `limitTyping`).
// The line edit asks it about each change before it takes it. What an edit
// puts in goes in on one line: a line break, a tab or another control
// character becomes a space, as the field shows it. With a limit, within it
// any edit passes; over it, only the texts the field already held pass (a
// text set on it, an Undo or Redo back to one) and edits that only take
// characters away; an edit that puts characters in keeps the start of what
// it put in that fits within the limit, or is refused when nothing fits.
//
// What an edit put in is read from where the event that made it could put
// text: the selection or the cursor before it, a drop's place, the input
// method's span. A comparison of the texts alone can't tell a paste that
// starts or ends like the text around it from a shorter one: it is the
// fallback for an edit made from code, where no event names the place.
//
// The line edit takes a text its validator changed as a text set on it, which
// ends its undo history. So the rules refuse the whole edit, and once the
// user's event has been handled they make the edit again with what goes in,
// as an edit of the user's own: Undo takes it back whole. The field's context
// menu acts after its own event, in an event of the menu's: those are handled
// alike.
class FieldTyping : public QValidator {
public:
    static constexpr int kNoLimit = std::numeric_limits<int>::max();

    explicit FieldTyping(QLineEdit* field)
        : QValidator(field), field_(field), held_(field->text()), newest_(held_)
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

    // The field's rules: one line, and `limit` characters at most.
    static FieldTyping* of(QLineEdit* field)
    {
        if (auto* typing = dynamic_cast<FieldTyping*>(const_cast<QValidator*>(field->validator()))) {
            return typing;
        }
        auto* typing = new FieldTyping(field);
        field->setValidator(typing);
        // A text set before is shown on one line from now on.
        if (!holdsOneLine(field->text())) {
            field->setText(onOneLine(field->text()));
        }
        return typing;
    }

    void setLimit(int characters) { limit_ = characters; }

    State validate(QString& text, int& position) const override
    {
        if (field_.isNull() || text == held_) {
            return Acceptable;
        }
        const bool oneLine = holdsOneLine(text);
        if (oneLine && characterCount(text) <= limit_) {
            return Acceptable;
        }
        // A text set whole: shown whole, on one line.
        if (!field_->isUndoAvailable()) {
            position = static_cast<int>(onOneLine(text.left(position)).size());
            text = onOneLine(text);
            return Acceptable;
        }
        // Every edit undone, or an Undo or Redo: a text the field held,
        // which passed when it came.
        if (field_->isRedoAvailable() || text == newest_) {
            return Acceptable;
        }
        KeptEnds ends = keptEnds(text, held_);
        if (ends.head + ends.tail == text.size()) {
            return Acceptable; // characters taken away only: shortened
        }
        // What the edit put in: where the event could put it, else the text
        // between the ends it kept of the one before, in whole UTF-16 pairs.
        qsizetype head = -1;
        qsizetype end = -1;
        if (placesOf_ == held_) {
            for (const EditPlace& place : places_) {
                if (const auto kept = keptAround(text, held_, place)) {
                    head = kept->head;
                    end = text.size() - kept->tail;
                    break;
                }
            }
        }
        if (head < 0) {
            head = ends.head;
            end = text.size() - ends.tail;
            if (head > 0 && text[head].isLowSurrogate()) {
                --head;
            }
            if (end < text.size() && text[end].isLowSurrogate()) {
                ++end;
            }
        }
        const QString before = text.left(head);
        const QString after = text.mid(end);
        const QString put = text.mid(head, end - head);
        QString kept = onOneLine(put);
        if (characterCount(before + kept + after) > limit_) {
            kept = fittingStart(before, kept, after, limit_);
            if (kept.isEmpty()) {
                return Invalid;
            }
        }
        if (kept == put) {
            return Acceptable;
        }
        if (handling_ > 0) {
            // Made again once the event is handled (`eventFilter`).
            pending_ = Pending{held_, head, held_.size() - after.size(), kept};
            return Invalid;
        }
        // Called from code, not from an event of the user's: the text is
        // taken as set.
        text = before + kept + after;
        position = static_cast<int>(before.size() + kept.size());
        return Acceptable;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (field_.isNull() || handling_ > 0) {
            return false;
        }
        if (watched == field_ ? !mayPutTextIn(*event) : !isMenuOfField(watched, event->type())) {
            return false;
        }
        // The event is handled here, so that what goes in of a refused edit
        // goes in before the event ends.
        places_ = editPlaces(*field_, *event);
        placesOf_ = held_;
        const QPointer<FieldTyping> alive(this); // the event may close the field
        const QPointer<QObject> target(watched);
        ++handling_;
        target->event(event);
        if (alive.isNull()) {
            return true;
        }
        --handling_;
        places_.clear();
        if (event->type() == QEvent::ContextMenu && target == field_) {
            watchMenus();
        }
        if (pending_ && field_) {
            const Pending edit = *std::exchange(pending_, std::nullopt);
            if (field_->text() == edit.held) {
                field_->setSelection(static_cast<int>(edit.start), static_cast<int>(edit.end - edit.start));
                field_->insert(edit.kept);
            } else {
                // The event changed the text again after the refused edit.
                const QString result = edit.held.left(edit.start) + edit.kept + edit.held.mid(edit.end);
                const QString now = field_->text();
                const auto [head, tail] = keptEnds(result, now);
                field_->setSelection(static_cast<int>(head), static_cast<int>(now.size() - tail - head));
                field_->insert(result.mid(head, result.size() - tail - head));
            }
        }
        return true;
    }

private:
    // A refused edit, to make again: [start, end) of `held` replaced by `kept`.
    struct Pending {
        QString held;
        qsizetype start = 0;
        qsizetype end = 0;
        QString kept;
    };

    // The events in which the user puts text in: a key that types or
    // pastes, the input method, a drop, the context menu and the middle
    // button's paste. Other keys (Enter, arrows, Esc) go their way
    // untouched.
    static bool mayPutTextIn(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            return key.matches(QKeySequence::Paste) || (!key.text().isEmpty() && key.text().front().isPrint());
        }
        case QEvent::MouseButtonRelease:
            return static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton;
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

    // The events in which the field's context menu runs an action.
    bool isMenuOfField(QObject* watched, QEvent::Type type) const
    {
        return (type == QEvent::MouseButtonRelease || type == QEvent::KeyPress) && qobject_cast<QMenu*>(watched)
            && watched->parent() == field_;
    }

    // The context menu the field opened is its own child, shown after its
    // event: its actions are watched too.
    void watchMenus()
    {
        for (QMenu* menu : field_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
            menu->removeEventFilter(this);
            menu->installEventFilter(this);
        }
    }

    QPointer<QLineEdit> field_;
    int limit_ = kNoLimit;
    QString held_; // the text the field shows, before the edit asked about
    QString newest_; // the text of the field's newest edit, where Redo ends
    int handling_ = 0; // within an event of `mayPutTextIn` or of the menu
    std::vector<EditPlace> places_; // where that event may put text in
    QString placesOf_; // the text `places_` are places in
    mutable std::optional<Pending> pending_;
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

void holdOneLine(QLineEdit* field)
{
    (void)FieldTyping::of(field);
}

void limitTyping(QLineEdit* field, int characters)
{
    FieldTyping::of(field)->setLimit(characters);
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
        if (line->validator() == nullptr) {
            holdOneLine(line);
        }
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
