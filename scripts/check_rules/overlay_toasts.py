"""overlay_toasts: toasts go through the feedback, never on the overlay itself."""

from . import tokens as tk
from .code import app_sources, declarations, receiver
from .tree import Finding

FEEDBACK = r"veldrun_client/src/widget/overlay_ui_feedback\.cpp$"
SECTION = "Errors"
SECTIONS = (SECTION,)
WHY = "a toast straight on the overlay: toasts go through the feedback (showToast(context, text))"


def check(tree):
    findings = []
    for path in app_sources(tree, FEEDBACK):
        tokens = tree.code(path)
        overlay_types = tk.names_of(tokens, {"OverlayService"})
        overlays = _overlay_variables(tokens, overlay_types)
        for i, token in enumerate(tokens):
            if not token.is_ident("showToast"):
                continue
            qualified = i >= 2 and tokens[i - 1].is_punct("::") and tokens[i - 2].text in overlay_types
            name = receiver(tokens, i)
            if qualified or (name is not None and (_named_overlay(name) or name in overlays)):
                findings.append(Finding(path, token.line, WHY, SECTION))
    return findings


def _named_overlay(name):
    return "overlay" in name.lower()


def _overlay_variables(tokens, overlay_types):
    """The file's variables and parameters that hold the overlay: of its type,
    or `auto` ones made from an expression through an overlay."""
    found = set()
    for name, type_tokens, initialiser in declarations(tokens):
        types = {t.text for t in type_tokens}
        if types & overlay_types:
            found.add(name)
        elif "auto" in types and any(t.kind == tk.IDENT and _named_overlay(t.text) for t in initialiser):
            found.add(name)
    return found
