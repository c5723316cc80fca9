"""cut_texts: no text is cut by hand; a cut the design asks for goes through
the kit, which the cut-text checks of the tests know.

In the app's and the toolkit's sources:
- `elidedText` and Qt's elide modes (`Qt::ElideRight`, `ElideLeft`,
  `ElideMiddle`) outside the kit's cutting pieces (`PaintedLines`, and
  `AppButton`'s painted label, which the checks name);
- an ellipsis ("…" or "...") put to a text: a literal ending in one joined
  to what is not a literal (`name.left(10) + "…"`, `text += "..."`,
  `.append("…")`), or a placeholder followed by one (`"%1…"`).
A whole text that ends in an ellipsis ("Loading…") is no cut.
"""

import re

from . import tokens as tk
from .code import APP
from .tree import Finding

RULE = "cut_texts"
TOOLKIT = "toolkit/src"
KIT = rf"{APP}/widget/(painted_lines|app_button)\.(h|cpp)$"
ELIDE_MODES = {"ElideRight", "ElideLeft", "ElideMiddle"}
ELLIPSES = ("\u2026", "...")
APPENDERS = {"append", "push_back", "prepend", "insert"}
HOW = ("a text too long wraps whole; a cut its design asks for goes through the kit: PaintedLines::elided (to a "
       "width), PaintedLines::firstCharacters (to a number of characters)")


def check(tree):
    findings = []
    for path in tree.sources(APP, TOOLKIT):
        kit = re.match(KIT, path) is not None
        tokens = tree.code(path)
        lines = set()

        def add(line, message):
            if line not in lines:
                lines.add(line)
                findings.append(Finding(path, line, f"{message}: {HOW}", RULE))

        for i, token in enumerate(tokens):
            if token.kind == tk.IDENT and not kit:
                if token.text == "elidedText":
                    add(token.line, "a text elided outside the kit (elidedText)")
                elif token.text in ELIDE_MODES and i >= 2 and tokens[i - 1].is_punct("::"):
                    add(token.line, f"Qt::{token.text}: a text elided outside the kit")
            elif token.kind == tk.STRING and not kit and _puts_an_ellipsis(tokens, i):
                add(token.line, f'"{token.value}": an ellipsis put to a text by hand')
    return findings


def _puts_an_ellipsis(tokens, i):
    """Whether the (joined) literal at tokens[i] puts an ellipsis to a text
    made at run time."""
    value = tokens[i].value
    if re.search(r"%\d+(\u2026|\.\.\.)", value):
        return True
    if not value.endswith(ELLIPSES) and not value.startswith(ELLIPSES):
        return False
    before = tokens[i - 1] if i > 0 else None
    after = tokens[i + 1] if i + 1 < len(tokens) else None
    if before is not None and before.is_punct("+", "+=", "<<"):
        return True
    if after is not None and after.is_punct("+") and value.startswith(ELLIPSES):
        return True
    # An argument of an appending call: `text.append("…")`.
    return (before is not None and before.is_punct("(") and i >= 2 and tokens[i - 2].is_ident(*APPENDERS)
            and after is not None and after.is_punct(")"))
