"""shadows: a soft shadow is the kit's `CardShadow`, painted by
`paintCardShadow` (widget/card_shadow.h); no piece casts one of its own.

In the app's and the toolkit's sources outside the kit's shadow files:
- Qt's effects and filters that shade or blur (`QGraphicsDropShadowEffect`,
  `QGraphicsBlurEffect`, `QPixmapDropShadowFilter`, `QPixmapBlurFilter`,
  `qt_blurImage`), their headers, and an effect of one's own named for a
  shadow or a blur (a class deriving from `QGraphicsEffect`);
- a blur by hand: a function whose name holds "blur" (called or defined);
- a shadow painted by hand: a painter's call (`drawRoundedRect`,
  `fillPath`, `setBrush`, …) given something named for a shadow, or a
  function named for a shadow that paints by itself rather than through
  `paintCardShadow`. `QPalette::Shadow`, the role, is no shadow.
The places below cast another by design, each with its reason.
"""

import re

from . import tokens as tk
from .code import APP, once_per_line

RULE = "shadows"
TOOLKIT = "toolkit/src"
KIT = rf"{APP}/widget/card_shadow\.(h|cpp)$"
# Path: why it may.
OTHERS = {
    f"{APP}/pages/pk/pk_result_page.cpp":
        "the result's title glows around its letters, a shadow of glyphs that a card's shape cannot cast",
}
QT_SHADOWS = {"QGraphicsDropShadowEffect", "QGraphicsBlurEffect", "QPixmapDropShadowFilter", "QPixmapBlurFilter",
              "qt_blurImage"}
PAINTER_CALLS = {"drawRect", "drawRects", "drawRoundedRect", "drawEllipse", "drawPath", "drawImage", "drawPixmap",
                 "drawPolygon", "drawConvexPolygon", "drawLine", "drawLines", "drawArc", "drawChord", "drawPie",
                 "fillRect", "fillPath", "setBrush", "setPen", "drawTiledPixmap"}
HOW = "the one soft shadow is CardShadow, painted by paintCardShadow (widget/card_shadow.h)"


def check(tree):
    findings = []
    for path in tree.sources(APP, TOOLKIT):
        if re.match(KIT, path) or path in OTHERS:
            continue
        tokens = tree.code(path)
        effects = tk.names_of(tokens, QT_SHADOWS)
        add = once_per_line(findings, path, RULE, HOW)

        for i, token in enumerate(tokens):
            if token.kind == tk.INCLUDE:
                header = token.value.split("/")[-1].removesuffix(".h").removesuffix("_p")
                if header in QT_SHADOWS or header in {name.lower() for name in QT_SHADOWS}:
                    add(token.line, f"includes {token.value}")
                continue
            if token.kind != tk.IDENT:
                continue
            after = tokens[i + 1] if i + 1 < len(tokens) else None
            if token.text in effects:
                add(token.line, f"{token.text}, a shadow or blur of Qt's")
            elif token.text == "QGraphicsEffect" and re.search(r"shadow|blur", _derived_by(tokens, i).lower()):
                add(token.line, f"{_derived_by(tokens, i)}, an effect of its own")
            elif "blur" in token.text.lower() and after is not None and after.is_punct("(") \
                    and not _member_of(tokens, i, effects):
                add(token.line, f"{token.text}: a blur by hand")
            elif token.text in PAINTER_CALLS and after is not None and after.is_punct("(") \
                    and i > 0 and tokens[i - 1].is_punct(".", "->") \
                    and any(_names_shadow(tokens, j) for j in range(i + 2, tk.matching(tokens, i + 1))):
                add(token.line, f"a shadow painted by hand ({token.text})")
        for start, end, name_at in _shadow_functions(tokens):
            if any(t.text in PAINTER_CALLS and k + 1 < end and tokens[k + 1].is_punct("(")
                   for k, t in enumerate(tokens[start:end], start)):
                add(tokens[name_at].line, f"{tokens[name_at].text} paints a shadow by hand")
    return findings


def _names_shadow(tokens, j):
    """Whether tokens[j] is a name for a shadow (not the palette's role)."""
    token = tokens[j]
    if token.kind != tk.IDENT or "shadow" not in token.text.lower():
        return False
    return not (token.text == "Shadow" and j >= 2 and tokens[j - 1].is_punct("::"))


def _derived_by(tokens, i):
    """The class whose head names the QGraphicsEffect at tokens[i] as a
    base, or ""."""
    j = i - 1
    while j >= 0 and tokens[j].is_ident("public", "protected", "private", "virtual"):
        j -= 1
    if j < 0 or not tokens[j].is_punct(":", ","):
        return ""
    for k in range(j - 1, max(-1, j - 12), -1):
        if tokens[k].is_ident("class", "struct") and k + 1 < len(tokens) and tokens[k + 1].kind == tk.IDENT:
            return tokens[k + 1].text
    return ""


def _member_of(tokens, i, effects):
    """Whether the call at tokens[i] is made on one of Qt's effects (their
    setters are the effect's finding)."""
    return i >= 2 and tokens[i - 1].is_punct(".", "->") and any(
        t.kind == tk.IDENT and t.text in effects for t in tokens[max(0, i - 3):i])


def _shadow_functions(tokens):
    """(body start, body end, index of the name) of each function the file
    defines whose name holds "shadow" (the kit's painter aside)."""
    found = []
    for i, token in enumerate(tokens[:-1]):
        if token.kind != tk.IDENT or "shadow" not in token.text.lower() or token.text == "paintCardShadow":
            continue
        if not tokens[i + 1].is_punct("("):
            continue
        j = tk.matching(tokens, i + 1) + 1
        while j < len(tokens) and tokens[j].is_ident("const", "override", "final", "noexcept"):
            j += 1
        if j < len(tokens) and tokens[j].is_punct("{"):
            found.append((j, tk.matching(tokens, j), i))
    return found
