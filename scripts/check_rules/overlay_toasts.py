"""overlay_toasts: toasts go through the feedback, never on the overlay itself,
and of the notifiers and utilities (provider/) only those that tell the user
themselves reach the feedback."""

import re

from . import tokens as tk
from .code import app_sources, declarations, receiver
from .tree import Finding

FEEDBACK = r"veldrun_client/src/widget/overlay_ui_feedback\.cpp$"
RULE = "toasts"
WHY = "a toast straight on the overlay: toasts go through the feedback (showToast(context, text))"
PROVIDER = r"veldrun_client/src/provider/"
# The notifiers that tell the user themselves, and the utilities that report
# their own actions; pages decide every other toast.
TOASTERS = r"veldrun_client/src/provider/(auth_notifier|system_config_notifier|pk_notifier|pk_rooms|share_util|common_util)\.(h|cpp)$"
WHO = ("a toast from a notifier that does not tell the user itself (only the authentication, configuration and PK "
       "notifiers and ShareUtil/CommonUtil do): the page decides")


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
                findings.append(Finding(path, token.line, WHY, RULE))
        if re.match(PROVIDER, path) and not re.match(TOASTERS, path):
            for token in tokens:
                if token.is_ident("showToast", "UiFeedback", "toastFailure", "toastThrown"):
                    findings.append(Finding(path, token.line, WHO, RULE))
                    break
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
