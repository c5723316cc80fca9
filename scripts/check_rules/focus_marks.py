"""focus_marks: a focus mark shows once the keyboard is used, not whenever a
piece has the keyboard; a text input shows its focus however it got it.

In the app's and the toolkit's sources, a painting function (its name starts
with `paint` or `draw`) that reads `hasFocus()` is a finding: it asks
`toolkit::showsFocusMark(widget)`; one that reads `State_HasFocus` without
asking `toolkit::keyboardMarksShown()` in the same body is a finding too.
A text field's painter asks `showsFocusMark(input)` as well: it answers true
whenever a text input has the keyboard, so one rule holds for every field.

Every text field's border is the kit's frame (`FieldFrame`): asking
`showsFocusMark` of another widget than `this` (a frame asking of its input)
is a finding anywhere else, and in the frame's file too when that file never
calls `toolkit::repaintOnFocusOf`: nothing repaints a frame when its input
gains or loses the keyboard, and a paint made afresh (a test's `grab()`) hides
what the screen keeps showing.
"""

from . import tokens as tk
from .code import APP
from .tree import Finding

TOOLKIT = "toolkit/src"
MARKS = (f"{TOOLKIT}/keyboard_marks.h", f"{TOOLKIT}/keyboard_marks.cpp")  # where the marks are kept
FRAME = f"{APP}/widget/form_field.cpp"  # the one frame of a text field
HOW = "a focus mark shows once the keyboard is used: toolkit::showsFocusMark(widget), or keyboardMarksShown() beside " \
      "State_HasFocus in a delegate; a text input's border is the kit's FieldFrame, which asks " \
      "showsFocusMark(input) and so shows it however the input got the keyboard (toolkit/src/keyboard_marks.h)"
FRAME_HOW = "a text field's border is the kit's FieldFrame (widget/form_field.h), which asks showsFocusMark(input) " \
            "and repaints through toolkit::repaintOnFocusOf(frame, input)"
QUALIFIERS = ("const", "override", "final", "noexcept")


def check(tree):
    found = []
    for path in tree.sources(APP, TOOLKIT):
        if path in MARKS:
            continue
        tokens = tree.code(path)
        for start, end in _painting_bodies(tokens):
            asks = any(t.is_ident("keyboardMarksShown") for t in tokens[start:end])
            lines = set()
            for i in range(start, end):
                token = tokens[i]
                if token.line in lines:
                    continue
                if token.is_ident("hasFocus") and i + 1 < end and tokens[i + 1].is_punct("("):
                    lines.add(token.line)
                    found.append(Finding(path, token.line, f"hasFocus() in a painter: {HOW}", "focus_marks"))
                elif token.is_ident("State_HasFocus") and not asks:
                    lines.add(token.line)
                    found.append(Finding(path, token.line, f"State_HasFocus alone in a painter: {HOW}",
                                         "focus_marks"))
        found += _field_frames(path, tokens)
    return found


def _field_frames(path, tokens):
    """Where the file asks showsFocusMark of another widget: outside the kit's
    frame, a border of its own; in it, one that nothing repaints."""
    others = []
    for i, token in enumerate(tokens[:-1]):
        if token.is_ident("showsFocusMark") and tokens[i + 1].is_punct("("):
            end = tk.matching(tokens, i + 1)
            argument = tokens[i + 2:end]
            if not (len(argument) == 1 and argument[0].is_ident("this")):
                others.append(token.line)
    if not others:
        return []
    if path != FRAME:
        return [Finding(path, line, f"a text field's focus border outside the kit's frame: {FRAME_HOW}", "focus_marks")
                for line in others]
    repaints = any(t.is_ident("repaintOnFocusOf") and i + 1 < len(tokens) and tokens[i + 1].is_punct("(")
                   for i, t in enumerate(tokens))
    if repaints:
        return []
    return [Finding(path, line, "a frame that paints its input's focus but is never repainted when the focus moves: "
                    f"{FRAME_HOW}", "focus_marks") for line in others]


def _painting_bodies(tokens):
    """(start, end) of the body of each function the file defines whose name
    starts with paint or draw (lambdas inside included)."""
    bodies = []
    for i, token in enumerate(tokens[:-1]):
        if token.kind != tk.IDENT or not token.text.startswith(("paint", "draw")):
            continue
        if not tokens[i + 1].is_punct("("):
            continue
        j = tk.matching(tokens, i + 1) + 1
        while j < len(tokens) and tokens[j].is_ident(*QUALIFIERS):
            j += 1
        if j < len(tokens) and tokens[j].is_punct("{"):
            bodies.append((j, tk.matching(tokens, j)))
    return bodies
