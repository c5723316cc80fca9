/*
 * Runs clippedTexts on real widgets placed by hand in a small window that is already shown. Each
 * test goes through a table of cases: it builds a widget named "probe", sizes and shows it, has it
 * checked alone through the `part` argument, and deletes it before the next case. The expected
 * strings match `where` exactly, suffix included, so they also pin down which of the checks found
 * the cut. Tests that switch the language load it before the text is made and go back to English
 * before they compare.
 */
#include "veldrun_client/tests/support/clipped_texts.h"

#include "toolkit/src/locale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace veldrun::testing {
namespace {

// Holds no space, so word wrapping finds no place to break it.
const QString kWord = QStringLiteral("Quorvane");

// A label, or a button, named "probe", showing `text` in `window` at its
// natural size.
QWidget* probeShowing(const QString& text, bool button, QWidget& window)
{
    // The window owns the probe as its Qt parent, so a test that stops early does not leak it.
    QWidget* probe = nullptr;
    if (button) {
        probe = new QPushButton(text, &window);
    } else {
        probe = new QLabel(text, &window);
    }
    probe->setObjectName(QStringLiteral("probe"));
    // The size hint follows the text and the font, so the text has to be set by now.
    probe->adjustSize();
    return probe;
}

// Labels placed by hand in a window, as the pages' labels end up after their
// layouts: a label named "probe" is checked alone.
TEST(ClippedTexts, NamesCutLabelsWhetherOneLineOrWrapped)
{
    QWidget window;
    window.resize(400, 300);
    // clippedTexts skips widgets that are not visible, and a child counts as visible only when its
    // window is shown too.
    window.show();
    // Sizes come from the font in use, so that the cases hold on a platform with other fonts:
    // `word + 4` leaves a little room and `word / 2` takes away about half.
    const int word = QFontMetrics(window.font()).horizontalAdvance(kWord);
    const int line = QFontMetrics(window.font()).height();
    // The two wrapped failures are kept apart so that each gives one entry. Half a word's width
    // with three lines of height fails only in width. Room for one word with a single line of
    // height makes the two words wrap onto two lines, which fails only in height.
    const struct {
        const char* name;
        QString text;
        bool wrapped;
        Qt::Alignment alignment;
        QSize size;
        QString found; // where the check names it, empty when nothing is cut
    } cases[] = {
        {"one line that fits", kWord, false, Qt::AlignLeft, {word + 4, line}, {}},
        {"one line cut at its end", kWord, false, Qt::AlignLeft, {word / 2, line}, QStringLiteral("probe QLabel")},
        {"one line cut at both ends", kWord, false, Qt::AlignCenter, {word / 2, line}, QStringLiteral("probe QLabel")},
        {"wrapped words that fit", kWord + QStringLiteral(" ") + kWord, true, Qt::AlignLeft, {word + 4, 3 * line}, {}},
        {"wrapped word wider than the label",
         kWord,
         true,
         Qt::AlignCenter,
         {word / 2, 3 * line},
         QStringLiteral("probe QLabel")},
        {"wrapped lines lower than they need",
         kWord + QStringLiteral(" ") + kWord,
         true,
         Qt::AlignLeft,
         {word + 4, line},
         QStringLiteral("probe QLabel (height)")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto* label = new QLabel(each.text, &window);
        label->setObjectName(QStringLiteral("probe"));
        label->setWordWrap(each.wrapped);
        label->setAlignment(each.alignment);
        label->setGeometry(QRect(QPoint(10, 10), each.size));
        // A child added to a window already on screen stays hidden until it is shown itself.
        label->show();
        // Naming the label as `part` keeps other widgets out of the result, while clipping is
        // still worked out up to the window.
        const std::vector<ClippedText> found = clippedTexts(window, label);
        if (each.found.isEmpty()) {
            EXPECT_TRUE(found.empty()) << describe(found).toStdString();
        } else {
            // Has to be an ASSERT: front() on an empty vector is undefined, so the test must stop
            // here when nothing was found.
            ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
            EXPECT_EQ(found.front().where, each.found);
            EXPECT_EQ(found.front().text, each.text);
            // With a word of 80 px in a label of 40 px, needed is 80 and shown is 40. Centred, the
            // text spans [-20, 60) and again 40 px of it are visible.
            EXPECT_LT(found.front().shown, found.front().needed);
        }
        // Takes the label out of the window, so that the next case starts with an empty one.
        delete label;
    }

    // A parent narrower than its label cuts the text the label would show.
    auto* narrow = new QWidget(&window);
    // The label has room for its word, so only clipping by the parent can explain an entry. With a
    // word of 80 px the label is 84 px wide and the parent 40 px; the text spans [0, 80), 0..39 is
    // shown, and the result is 40.
    narrow->setGeometry(10, 10, word / 2, line);
    auto* inside = new QLabel(kWord, narrow);
    inside->setObjectName(QStringLiteral("probe"));
    inside->setGeometry(0, 0, word + 4, line);
    // Shows the label as well, since it was not hidden explicitly.
    narrow->show();
    const std::vector<ClippedText> found = clippedTexts(window, inside);
    ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
    EXPECT_EQ(found.front().shown, word / 2);
}

// A button shows its whole label: cut or elided, it is named; a field's hint
// may end in "…".
TEST(ClippedTexts, NamesButtonsWhoseLabelIsCutOrElided)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    // `make` is a function because each kind of widget has its own constructor. A `width` of 0
    // keeps the natural size, and an empty `found` means that no entry is expected.
    const struct {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        int width;
        QString found;
    } cases[] = {
        // The arena family elides a long label.
        {"app button, room for its label",
         [](QWidget* parent) {
             return new AppButton(AppButton::Kind::filled, nullptr, parent, AppButton::arenaStyle());
         },
         0,
         {}},
        {"app button elided",
         [](QWidget* parent) {
             // At 60 px the painted string is expected to differ from the button's text, which is
             // what earns the "(elided)" suffix.
             return new AppButton(AppButton::Kind::filled, nullptr, parent, AppButton::arenaStyle());
         },
         60, QStringLiteral("probe veldrun::AppButton (elided)")},
        {"app button that never elides, too narrow",
         [](QWidget* parent) { return new AppButton(AppButton::Kind::text, nullptr, parent); }, 30,
         QStringLiteral("probe veldrun::AppButton")},
        {"push button too narrow", [](QWidget* parent) { return new QPushButton(parent); }, 30,
         QStringLiteral("probe QPushButton")},
        {"field hint ending in an ellipsis",
         [](QWidget* parent) {
             auto* field = new QLineEdit(parent);
             // Three words in a row against a width of 40 px. No entry is expected, because
             // clippedTexts measures labels and buttons, not fields.
             field->setPlaceholderText(kWord + kWord + kWord);
             return field;
         },
         40,
         {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QWidget* probe = each.make(&window);
        probe->setObjectName(QStringLiteral("probe"));
        // Buttons get two words here; the field matches neither class and keeps the hint its
        // factory gave it.
        if (auto* app = qobject_cast<AppButton*>(probe)) {
            app->setPlainText(kWord + QStringLiteral(" ") + kWord);
        } else if (auto* push = qobject_cast<QPushButton*>(probe)) {
            push->setText(kWord + QStringLiteral(" ") + kWord);
        }
        // The natural size is taken once the text is set. A narrow case then changes the width
        // alone, so the height cannot be the reason for an entry.
        probe->adjustSize();
        if (each.width > 0) {
            probe->resize(each.width, probe->height());
        }
        probe->move(10, 10);
        probe->show();
        const std::vector<ClippedText> found = clippedTexts(window, probe);
        if (each.found.isEmpty()) {
            EXPECT_TRUE(found.empty()) << describe(found).toStdString();
        } else {
            ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
            // The meta-object's class name carries the namespace, hence "veldrun::AppButton"
            // beside a bare "QPushButton".
            EXPECT_EQ(found.front().where, each.found);
        }
        delete probe;
    }
}

// An ellipsis a label or button shows is a cut by hand unless it belongs to
// a whole text of the catalogue ("Creating room...") or the kit marks the
// piece as cut by its design (an app bar's title, a name cut to its first
// characters). Whether the text fits its room does not matter.
TEST(ClippedTexts, NamesAnEllipsisThatIsNoWholeTextNorTheKitsCut)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    const QChar ellipsis(0x2026);
    // Where a whole text stands beside a cut, taking out the whole one leaves " Quo…", which must
    // still be found. The last two cases share one text and differ in the kit's mark alone, so it
    // is the mark that decides.
    const struct {
        const char* name;
        const char* language;
        // A function rather than a string, because a catalogue text has to be read after the
        // case's language is loaded, not when the table is built.
        std::function<QString()> text;
        bool button;
        bool markedByTheKit;
        bool found;
    } cases[] = {
        {"a name cut by hand", "en", [&] { return kWord.left(3) + ellipsis; }, false, false, true},
        {"a name cut by hand with dots", "en", [] { return kWord.left(3) + QStringLiteral("..."); }, false, false,
         true},
        {"a cut in the middle of a line", "en", [&] { return kWord.left(3) + ellipsis + QStringLiteral(" (688111)"); },
         false, false, true},
        {"a button's label cut by hand", "en", [&] { return kWord.left(3) + ellipsis; }, true, false, true},
        {"the kit's cut", "en", [&] { return kWord.left(3) + ellipsis; }, false, true, false},
        {"a whole text of the catalogue", "en", [] { return S::current().creatingRoom(); }, false, false, false},
        {"a whole text of the catalogue in Chinese", "zh", [] { return S::current().creatingRoom(); }, false, false,
         false},
        {"a whole text on a button", "en", [] { return S::current().loading(); }, true, false, false},
        {"a whole text beside a cut", "en",
         [&] { return S::current().creatingRoom() + QStringLiteral(" ") + kWord.left(3) + ellipsis; }, false, false,
         true},
        {"a text without one", "en", [] { return kWord; }, false, false, false},
        {"one after a space, by hand", "en", [&] { return kWord + QStringLiteral(" – ") + ellipsis; }, false, false,
         true},
        {"the kit's end still to pick", "en", [&] { return kWord + QStringLiteral(" – ") + ellipsis; }, false, true,
         false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Stays loaded until clippedTexts has run, since the check compares against the catalogue
        // in the current language: a Chinese text would not be recognised as whole against the
        // English one.
        S::load(toolkit::Locale(each.language));
        const QString text = each.text();
        // At its natural size the probe has room for its text, so an entry can only come from the
        // ellipsis.
        QWidget* probe = probeShowing(text, each.button, window);
        if (each.markedByTheKit) {
            PaintedLines::markCutByDesign(*probe);
        }
        probe->move(10, 10);
        probe->show();
        const std::vector<ClippedText> found = clippedTexts(window, probe);
        // Comes before the expectations because a failing ASSERT leaves the test at once and would
        // otherwise leave Chinese loaded for the tests after it.
        S::load(toolkit::Locale("en"));
        if (!each.found) {
            EXPECT_TRUE(found.empty()) << describe(found).toStdString();
        } else {
            ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
            // The class is read from the probe, so one expectation serves labels and buttons.
            EXPECT_EQ(found.front().where, QStringLiteral("probe %1 (cut by hand)")
                                               .arg(QString::fromLatin1(probe->metaObject()->className())));
            EXPECT_EQ(found.front().text, text);
        }
        delete probe;
    }
}

// A whole catalogue text is measured with its ellipsis: "等待对手加入……" on
// a label or button too narrow for it is cut like any text.
TEST(ClippedTexts, MeasuresAWholeTextWithItsEllipsis)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    const struct {
        const char* name;
        const char* language;
        std::function<QString()> text;
        bool button;
        bool narrow;
    } cases[] = {
        {"a Chinese progress text with room", "zh", [] { return S::current().waitingForOpponent(); }, false, false},
        {"a Chinese progress text cut", "zh", [] { return S::current().waitingForOpponent(); }, false, true},
        {"a Chinese progress text on a button, cut", "zh", [] { return S::current().loggingIn(); }, true, true},
        {"an English text ending in an ellipsis, cut", "en", [] { return S::current().refreshing(); }, false, true},
        {"an English text ending in dots, cut", "en", [] { return S::current().creatingRoom(); }, false, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The text must count as whole before it is measured, and for that the check has to read
        // the catalogue in the same language.
        S::load(toolkit::Locale(each.language));
        const QString text = each.text();
        QWidget* probe = probeShowing(text, each.button, window);
        if (each.narrow) {
            // Half the natural width: a text of 100 px in a label brought down to 50 px gives
            // needed 100 and shown 50.
            probe->resize(probe->width() / 2, probe->height());
        }
        probe->move(10, 10);
        probe->show();
        const std::vector<ClippedText> found = clippedTexts(window, probe);
        S::load(toolkit::Locale("en"));
        if (!each.narrow) {
            EXPECT_TRUE(found.empty()) << describe(found).toStdString();
        } else {
            ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
            // The missing suffix matters: "(cut by hand)" here would mean that the text's own
            // ellipsis was taken for a cut and its width not measured.
            EXPECT_EQ(found.front().where,
                      QStringLiteral("probe %1").arg(QString::fromLatin1(probe->metaObject()->className())));
            EXPECT_EQ(found.front().text, text);
            EXPECT_LT(found.front().shown, found.front().needed);
        }
        delete probe;
    }
}

} // namespace
} // namespace veldrun::testing
