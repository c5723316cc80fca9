"""buttons: the app's one push button is the kit's `AppButton`
(widget/app_button.h), in pages and in the kit alike; a look that is no
push button (a segment, a tile, a toggle) is a `QAbstractButton` named for
what it is.

In the app's sources outside `AppButton`'s own files:
- one of Qt's buttons (`QPushButton`, `QToolButton`, `QCommandLinkButton`)
  made (`new QPushButton(…)`, `std::make_unique<QToolButton>(…)`, an object
  of its own, `QPushButton ok(…)`, also through an alias) or derived
  (`class X : public QPushButton`);
- a `QDialogButtonBox`, which makes Qt's push buttons;
- a stylesheet naming a button class (`"QPushButton { … }"`).
Naming one otherwise is no finding: a pointer to an `AppButton`
(`QPushButton*`), its signals (`&QPushButton::clicked`), a Qt widget's own
button looked up (`findChild<QToolButton*>`).
"""

import re

from . import tokens as tk
from .code import app_sources, once_per_line

RULE = "buttons"
ALLOWED = r"veldrun_client/src/widget/app_button\.(h|cpp)$"
QT_BUTTONS = {"QPushButton", "QToolButton", "QCommandLinkButton"}
BUTTON_BOXES = {"QDialogButtonBox"}
MAKERS = {"make_unique", "make_shared"}
ACCESS = {"public", "protected", "private", "virtual"}
STYLED = re.compile(r"\bQ(Push|Tool|CommandLink|Abstract)Button\b\s*[{:#.\[,>]")
HOW = "the app's one push button is AppButton (widget/app_button.h), with a style for what it sits in"


def check(tree):
    findings = []
    for path in app_sources(tree, ALLOWED):
        tokens = tree.code(path)
        buttons = tk.names_of(tokens, QT_BUTTONS)
        boxes = tk.names_of(tokens, BUTTON_BOXES)
        add = once_per_line(findings, path, RULE, HOW)

        for i, token in enumerate(tokens):
            if token.kind == tk.STRING and STYLED.search(token.value):
                add(token.line, f'"{STYLED.search(token.value)[0].strip()}…", a button stylesheet')
            if token.kind != tk.IDENT:
                continue
            if token.text in boxes:
                add(token.line, f"{token.text}, which makes Qt's push buttons")
            elif token.text in buttons and not _names_an_alias(tokens, i):
                what = _made_or_derived(tokens, i)
                if what:
                    add(token.line, f"{token.text} {what}")
    return findings


def _names_an_alias(tokens, i):
    """Whether tokens[i] is what `using X = …;` or `typedef … X;` stands for."""
    if i >= 3 and tokens[i - 1].is_punct("=") and tokens[i - 3].is_ident("using"):
        return True
    return i >= 1 and tokens[i - 1].is_ident("typedef")


def _made_or_derived(tokens, i):
    """How the button named at tokens[i] is made or derived, or ""."""
    j = i - 1
    while j >= 0 and tokens[j].is_punct("::"):
        j -= 1  # `new ::QPushButton`
    if j >= 0 and tokens[j].is_ident("new"):
        return "made (new)"
    if i >= 2 and tokens[i - 1].is_punct("<") and tokens[i - 2].is_ident(*MAKERS) \
            and i + 1 < len(tokens) and tokens[i + 1].is_punct(">"):
        return f"made ({tokens[i - 2].text})"
    if i >= 1 and tokens[i - 1].is_punct("<") and i + 3 < len(tokens) and tokens[i + 1].is_punct(">") \
            and tokens[i + 2].is_punct("::") and tokens[i + 3].is_ident("create"):
        return "made (create)"
    if i + 2 < len(tokens) and tokens[i + 1].kind == tk.IDENT and tokens[i + 1].text not in ("const", "final") \
            and tokens[i + 2].is_punct("(", "{", ";", ",", "=") and not (i >= 1 and tokens[i - 1].is_punct("<")):
        return "made (an object of its own)"
    if _derived(tokens, i):
        return "derived"
    return ""


def _derived(tokens, i):
    """Whether the class named at tokens[i] is a base in a class head."""
    j = i - 1
    while j >= 0 and tokens[j].is_ident(*ACCESS):
        j -= 1
    if j < 0 or not tokens[j].is_punct(":", ","):
        return False
    for k in range(j - 1, max(-1, j - 24), -1):
        if tokens[k].is_punct(";", "{", "}", "(", ")"):
            return False
        if tokens[k].is_ident("class", "struct"):
            return True
    return False
