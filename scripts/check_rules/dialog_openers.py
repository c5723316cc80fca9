"""dialog_openers: overlays open through the kit's openers, Qt's own
dialogs are not used beside them, and a dialog closes through the handle
its opener answered, never by its tag nor by a cast to OverlayDialog (of a
parent, say)."""

import posixpath
import re

from . import tokens as tk
from .code import app_sources
from .tree import Finding

OPENERS = r"veldrun_client/src/(widget/(dialog_card|alert_dialog|date_picker_dialog|dialog_manager)|core/busy_cover)\.cpp$"
RULE = "dialogs"
HOW = "open overlays with AlertDialog::open, DialogCard::open or openSheet, DatePickerDialog::pick"
BY_TAG = ("dismissDialog closes a dialog by its tag: close it through the handle its opener answered "
          "(dialog->close(result), closeDialog(handle))")
BY_CAST = ("an OverlayDialog reached by a cast: close a dialog through the handle its opener answered "
           "(dialog->close(result), closeDialog(handle))")
CASTS = {"qobject_cast", "dynamic_cast", "static_cast", "reinterpret_cast", "dynamic_pointer_cast",
         "static_pointer_cast", "qSharedPointerCast", "qSharedPointerObjectCast"}
INDICATOR_DIALOGS = r"veldrun_client/src/widget/(kline/|dialog_manager\.)"
MANAGER = "DialogManager is for the chart's indicator dialogs (widget/kline/): " + HOW
QT_DIALOGS = {"QDialog", "QMessageBox", "QInputDialog", "QFileDialog", "QColorDialog", "QFontDialog", "QProgressDialog",
              "QErrorMessage", "QWizard", "QPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog"}


def check(tree):
    findings = []
    for path in app_sources(tree):
        opener = re.match(OPENERS, path) is not None
        tokens = tree.code(path)
        dialogs = tk.names_of(tokens, QT_DIALOGS)
        overlay_dialogs = tk.names_of(tokens, {"OverlayDialog"})
        for i, token in enumerate(tokens):
            if token.kind == tk.INCLUDE:
                header = posixpath.basename(token.value)
                if header in QT_DIALOGS or header.removesuffix(".h") in {d.lower() for d in QT_DIALOGS}:
                    findings.append(Finding(path, token.line, f"includes {token.value}: Qt's own dialogs are not "
                                            f"the app's: {HOW}", RULE))
            elif token.kind != tk.IDENT:
                continue
            elif token.text == "DialogManager" and not re.match(INDICATOR_DIALOGS, path):
                findings.append(Finding(path, token.line, MANAGER, RULE))
            elif token.text in CASTS and not opener and _casts_to(tokens, i, overlay_dialogs):
                findings.append(Finding(path, token.line, BY_CAST, RULE))
            elif token.text == "dismissDialog":
                findings.append(Finding(path, token.line, BY_TAG, RULE))
            elif token.text == "showDialog" and not opener:
                findings.append(Finding(path, token.line, f"showDialog outside the kit's openers: {HOW}",
                                        RULE))
            elif token.text in dialogs and not (i > 0 and tokens[i - 1].is_ident("using", "typedef")):
                findings.append(Finding(path, token.line, f"a {token.text} beside the kit: {HOW}", RULE))
    return findings



def _casts_to(tokens, i, types):
    """Whether the cast at tokens[i] (`qobject_cast<T*>`) names one of `types`."""
    if i + 1 >= len(tokens) or not tokens[i + 1].is_punct("<"):
        return False
    depth = 0
    for token in tokens[i + 1:]:
        depth += token.is_punct("<") - token.is_punct(">")
        if depth == 0 or token.is_punct(";", "(", "{"):
            return False
        if token.kind == tk.IDENT and token.text in types:
            return True
    return False
