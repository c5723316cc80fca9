"""focus_marks: a focus mark shows once the keyboard is used, not whenever a
piece has the keyboard; a text input shows its focus however it got it.

In the app's and the toolkit's sources, a painting function (its name starts
with `paint` or `draw`) that reads `hasFocus()` is a finding: it asks
`toolkit::showsFocusMark(widget)`; one that reads `State_HasFocus` without
asking `toolkit::keyboardMarksShown()` in the same body is a finding too.
A text field's painter asks `showsFocusMark(input)` as well: it answers true
whenever a text input has the keyboard, so one rule holds for every field.
"""

from . import tokens as tk
from .code import APP
from .tree import Finding

TOOLKIT = "toolkit/src"
MARKS = f"{TOOLKIT}/keyboard_marks.cpp"
HOW = "a focus mark shows once the keyboard is used: toolkit::showsFocusMark(widget), or keyboardMarksShown() beside " \
      "State_HasFocus in a delegate; a text input's border too asks showsFocusMark(input), which shows it " \
      "however the input got the keyboard (toolkit/src/keyboard_marks.h)"
QUALIFIERS = ("const", "override", "final", "noexcept")


def check(tree):
    found = []
    for path in tree.sources(APP, TOOLKIT):
        if path == MARKS:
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
    return found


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
