"""cut_texts: no text is cut by hand; a cut the design asks for goes through
the kit, which the cut-text checks of the tests know.

In the app's and the toolkit's sources, outside the kit's cutting pieces
(`PaintedLines`, and `AppButton`'s painted label, which the checks name) and
the places below, each with its reason:
- `elidedText` and Qt's elide modes (`Qt::ElideRight`, `ElideLeft`,
  `ElideMiddle`);
- an ellipsis ("…" or "...") the code writes: a literal ending or starting
  in one joined to what is not a literal (`name.left(10) + "…"`,
  `text += "..."`, `.append("…")`), one standing alone (`QStringLiteral("…")`,
  kept to be joined later), one beside a placeholder (`"%1…"`, `"…%1"`), or
  the character (`QChar(0x2026)`, `u'…'`).
A whole text that ends in an ellipsis ("Loading…") is no cut.
Nor is a field's text: a field's limit is the kit's `limitTyping`, never
`setMaxLength` (it cuts a text set on the field, a stored name or a link's
code, and counts UTF-16 units).
"""

import re

from . import tokens as tk
from .code import APP, once_per_line

RULE = "cut_texts"
TOOLKIT = "toolkit/src"
KIT = rf"{APP}/widget/(painted_lines|app_button)\.(h|cpp)$"
# Path: why it may write an ellipsis.
OTHERS = {
    f"{APP}/widget/date_picker_dialog.cpp":
        "the range picker's headline shows \"…\" for the end still to pick, no cut (its label marked for the checks)",
}
ELIDE_MODES = {"ElideRight", "ElideLeft", "ElideMiddle"}
ELLIPSES = ("\u2026", "...")
APPENDERS = {"append", "push_back", "prepend", "insert"}
HOW = ("a text too long wraps whole; a cut its design asks for goes through the kit: PaintedLines::elided (to a "
       "width), PaintedLines::firstCharacters (to a number of characters)")


def check(tree):
    findings = []
    for path in tree.sources(APP, TOOLKIT):
        kit = re.match(KIT, path) is not None
        other = path in OTHERS
        tokens = tree.code(path)
        add = once_per_line(findings, path, RULE, HOW)

        for i, token in enumerate(tokens):
            if token.kind == tk.IDENT and not kit:
                if token.text == "elidedText":
                    add(token.line, "a text elided outside the kit (elidedText)")
                elif token.text in ELIDE_MODES and i >= 2 and tokens[i - 1].is_punct("::"):
                    add(token.line, f"Qt::{token.text}: a text elided outside the kit")
                elif token.text == "setMaxLength":
                    add(token.line, "setMaxLength cuts the text set on a field: its limit is limitTyping "
                                    "(widget/form_field.h)")
            elif token.kind == tk.STRING and not kit and not other and _puts_an_ellipsis(tokens, i):
                add(token.line, f'"{token.value}": an ellipsis put to a text by hand')
            elif token.kind in (tk.CHAR, tk.NUMBER) and not kit and not other and _is_the_character(tokens, i):
                add(token.line, f"{token.text}: an ellipsis put to a text by hand")
    return findings


def _puts_an_ellipsis(tokens, i):
    """Whether the (joined) literal at tokens[i] puts an ellipsis to a text
    made at run time."""
    value = _written(tokens[i].value)
    if re.search(r"%\d+(\u2026|\.\.\.)|(\u2026|\.\.\.)%\d", value):
        return True
    if value.strip() and not value.replace("\u2026", "").replace("...", "").strip():
        return True  # an ellipsis alone, to be joined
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


def _written(value):
    """A literal's text with the ellipsis's escapes read."""
    return re.sub(r"\\(u2026|U00002026)", "\u2026", value)


def _is_the_character(tokens, i):
    """Whether tokens[i] writes the ellipsis as a character: `u'…'`,
    `'\\u2026'`, `0x2026`, `QChar(8230)`."""
    token = tokens[i]
    if token.kind == tk.CHAR:
        return "\u2026" in _written(token.text)
    if re.fullmatch(r"0[xX]0*2026[uUlL]*", token.text):
        return True
    return re.fullmatch(r"8230[uUlL]*", token.text) is not None and i >= 2 and tokens[i - 1].is_punct("(") \
        and tokens[i - 2].is_ident("QChar", "fromUcs2", "fromUcs4")
