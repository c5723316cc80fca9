"""shortcuts: keys are bound through the kit's key file, never by hand."""

from . import tokens as tk
from .code import app_sources
from .tree import Finding

KEY_FILE = r"veldrun_client/src/widget/page_keys\.cpp$"
SECTION = "Building a page"
SECTIONS = (SECTION,)
RULE = 9
HOW = "bind keys with addPageKey or pressOnEnter (widget/page_keys.h)"
BEFORE = {"new", "public", "protected", "private", "virtual"}
MAKERS = {"make_unique", "make_shared", "make_unique_for_overwrite", "allocate_shared", "create"}


def check(tree):
    findings = []
    for path in app_sources(tree, KEY_FILE):
        tokens = tree.code(path)
        shortcut = tk.names_of(tokens, {"QShortcut"})
        for i, token in enumerate(tokens):
            if token.kind != tk.IDENT:
                continue
            if token.text in shortcut and _makes(tokens, i):
                findings.append(Finding(path, token.line, f"a raw {token.text}: {HOW}", SECTION, RULE))
            elif token.text in ("setShortcut", "setShortcuts"):
                findings.append(Finding(path, token.line, f"a key bound through {token.text}: {HOW}", SECTION, RULE))
            elif token.text == "addAction" and _binds_key(tokens, i):
                findings.append(Finding(path, token.line, f"a key bound through addAction: {HOW}", SECTION, RULE))
    return findings


def _makes(tokens, i):
    """Whether the name at tokens[i] makes an object of its type here."""
    j = i - 1
    while j >= 0 and tokens[j].is_punct("::"):  # a qualified name: new ns::QShortcut
        j -= 1
        if j >= 0 and tokens[j].kind == tk.IDENT and tokens[j].text not in BEFORE:
            j -= 1
    before = tokens[j] if j >= 0 else None
    if before is not None and before.is_ident("typedef"):
        return False
    if before is not None and before.is_ident(*BEFORE):
        return True
    if before is not None and before.is_punct("<") and j >= 1 and tokens[j - 1].text in MAKERS:
        return True
    if i + 1 < len(tokens):
        after = tokens[i + 1]
        if after.is_punct("(", "{") or (after.kind == tk.IDENT and after.text not in ("const", "volatile")):
            return True
        if after.is_punct(">") and i + 3 < len(tokens) and tokens[i + 2].is_punct("::") \
                and tokens[i + 3].text in MAKERS:
            return True  # QSharedPointer<QShortcut>::create
    return False


def _binds_key(tokens, i):
    """Whether the addAction call at tokens[i] is given a key sequence."""
    if i + 1 >= len(tokens) or not tokens[i + 1].is_punct("("):
        return False
    arguments = tokens[i + 2:tk.matching(tokens, i + 1)]
    return any(t.is_ident("QKeySequence") or (t.kind == tk.IDENT and t.text.startswith("Key_")) for t in arguments)
