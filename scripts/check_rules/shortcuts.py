"""shortcuts: keys are bound through the kit's key file, never by hand.

Found outside the key file: a raw QShortcut, setShortcut(s), a key given to
addAction, a field's returnPressed connection, Enter given to addPageKey,
Esc named anywhere but as an addPageKey key, Esc given to addPageKey beside a
PageAppBar or by a dialog (in a member of a class derived from DialogCard or
OverlayDialog, whatever it binds it on, or on a card such a class makes or a
piece made on one, such as its own field), and
Enter compared by hand (`key == Qt::Key_Return`, `case Qt::Key_Enter:`,
`matches(QKeySequence::InsertParagraphSeparator)`) or named in a key
handler (keyPressEvent, keyReleaseEvent, event, eventFilter) outside the
kit's clickable pieces below.
"""

from . import tokens as tk
from .code import app_sources, declarations
from .tree import Finding

KEY_FILE = r"veldrun_client/src/widget/page_keys\.(cpp|h)$"
# The kit's pieces that act on a click and read Enter in their own key
# handlers; any other piece calls clickOnEnter or clickOnKey.
CLICKABLE_PIECES = (
    "veldrun_client/src/widget/card_list_delegate.cpp",
    "veldrun_client/src/widget/tab_strip.cpp",
)
KEY_HANDLERS = {"keyPressEvent", "keyReleaseEvent", "event", "eventFilter"}
BY_HAND = ("Enter read by hand: bind it with pressOnEnter or runOnEnter; a clickable piece calls clickOnEnter or "
           "clickOnKey (widget/page_keys.h)")
RULE = "keys"
ESC_RULE = "escape_key"
HOW = "bind keys with addPageKey or pressOnEnter (widget/page_keys.h)"
ENTER = "Enter goes through pressOnEnter, or runOnEnter for a field with no button (widget/page_keys.h)"
ESC = ("Esc is bound with addPageKey on a page without a bar (a page with a PageAppBar leaves it to the bar's "
       "setEscapeAction; a dialog binds none), never read in keyPressEvent")
DIALOG_ESC = ("a dialog closes on Esc through its opener (DialogCard::Open::backKeyCloses), and one that must not "
              "close says so with DialogCard::setRefusesClose")
# The kit's dialog bases; a class derived from one (or from such a class) is a dialog.
DIALOG_BASES = {"DialogCard", "OverlayDialog"}
ESC_KEYS = {"Key_Escape", "Key_Back", "Cancel"}
ENTER_KEYS = {"Key_Return", "Key_Enter", "InsertParagraphSeparator"}
ENTER_TEXTS = {"return", "enter"}
# A modifier makes another key (Ctrl+Enter); the keypad's Enter is Enter.
MODIFIERS = {"CTRL", "ALT", "META", "SHIFT", "ControlModifier", "AltModifier", "MetaModifier", "ShiftModifier",
             "InsertLineSeparator"}
KEY_TYPES = {"QKeySequence", "QKeyCombination", "Key", "StandardKey", "auto", "int"}
BEFORE = {"new", "public", "protected", "private", "virtual"}
MAKERS = {"make_unique", "make_shared", "make_unique_for_overwrite", "allocate_shared", "create"}


def check(tree):
    findings = []
    dialogs = dialog_classes(tree)
    for path in app_sources(tree, KEY_FILE):
        tokens = tree.code(path)
        shortcut = tk.names_of(tokens, {"QShortcut"})
        declared = None
        findings += _escapes(path, tokens, dialogs)
        if path not in CLICKABLE_PIECES:
            findings += _enter_by_hand(path, tokens)
        for i, token in enumerate(tokens):
            if token.kind != tk.IDENT:
                continue
            if token.text in shortcut and _makes(tokens, i):
                findings.append(Finding(path, token.line, f"a raw {token.text}: {HOW}", RULE))
            elif token.text in ("setShortcut", "setShortcuts"):
                findings.append(Finding(path, token.line, f"a key bound through {token.text}: {HOW}", RULE))
            elif token.text == "addAction" and _binds_key(tokens, i):
                findings.append(Finding(path, token.line, f"a key bound through addAction: {HOW}", RULE))
            elif token.text == "returnPressed" and _names_signal(tokens, i):
                findings.append(Finding(path, token.line, f"a returnPressed connection: {ENTER}", RULE))
            elif token.text == "addPageKey" and i + 1 < len(tokens) and tokens[i + 1].is_punct("("):
                if declared is None:
                    declared = _key_values(tokens)
                if _is_enter(_argument(tokens, i + 1, 1), declared):
                    findings.append(Finding(path, token.line, f"Enter bound through addPageKey: {ENTER}", RULE))
    return findings


def _escapes(path, tokens, dialogs):
    """Esc or the back key named anywhere but as the key of an addPageKey
    call, and an addPageKey of Esc in a file that builds a PageAppBar or on a
    dialog."""
    found = []
    inside = set()
    bar = any(t.is_ident("PageAppBar") and i >= 1 and tokens[i - 1].is_ident("new") for i, t in enumerate(tokens))
    bodies = None
    cards = None
    for i, token in enumerate(tokens):
        if token.is_ident("addPageKey") and i + 1 < len(tokens) and tokens[i + 1].is_punct("("):
            key = _argument(tokens, i + 1, 1)
            inside.update(id(t) for t in key)
            if not any(t.kind == tk.IDENT and t.text in ESC_KEYS for t in key):
                continue
            if bar:
                found.append(Finding(path, token.line, f"Esc bound beside a PageAppBar: {ESC}", ESC_RULE))
                continue
            if bodies is None:
                bodies = _dialog_bodies(tokens, dialogs)
                cards = _dialog_names(tokens, dialogs)
                cards |= _dialog_parts(tokens, cards)
            if _on_a_dialog(_argument(tokens, i + 1, 0), i, bodies, cards, dialogs):
                found.append(Finding(path, token.line, f"Esc bound by a dialog: {DIALOG_ESC}", ESC_RULE))
    for i, token in enumerate(tokens):
        if token.kind == tk.IDENT and token.text in ESC_KEYS and id(token) not in inside:
            if token.text == "Cancel" and not _standard_key(tokens, i):
                continue
            found.append(Finding(path, token.line, f"{token.text} outside addPageKey: {ESC}", ESC_RULE))
    return found


def dialog_classes(tree):
    """The app's dialog classes: the kit's bases and every class derived from
    one of them, however deep."""
    bases = {}
    for path in app_sources(tree):
        tokens = tree.code(path)
        for i, token in enumerate(tokens[:-2]):
            if token.is_ident("class", "struct") and tokens[i + 1].kind == tk.IDENT:
                j = i + 2
                while j < len(tokens) and tokens[j].is_ident("final"):
                    j += 1
                if j >= len(tokens) or not tokens[j].is_punct(":") or tokens[j - 1].is_punct("::"):
                    continue
                end = j
                while end < len(tokens) and not tokens[end].is_punct("{", ";"):
                    end += 1
                bases.setdefault(tokens[i + 1].text, set()).update(
                    _base_names(tokens[j + 1:end]))
    dialogs = set(DIALOG_BASES)
    grew = True
    while grew:
        grew = False
        for name, names in bases.items():
            if name not in dialogs and names & dialogs:
                dialogs.add(name)
                grew = True
    return dialogs


def _base_names(tokens):
    """The last name of each base in a class's base list."""
    names = []
    last = None
    depth = 0
    for token in tokens:
        if token.is_punct("<"):
            depth += 1
        elif token.is_punct(">"):
            depth -= 1
        elif depth == 0 and token.is_punct(","):
            names.append(last)
            last = None
        elif depth == 0 and token.kind == tk.IDENT and token.text not in ("public", "protected", "private",
                                                                           "virtual"):
            last = token.text
    names.append(last)
    return {name for name in names if name}


def _dialog_bodies(tokens, dialogs):
    """(start, end) of each body whose `this` is a dialog: a dialog class's
    own body, and the bodies of its members defined outside it
    (`EditProfileDialog::EditProfileDialog(…) : DialogCard(…) { … }`)."""
    bodies = []
    for i, token in enumerate(tokens[:-2]):
        if token.is_ident("class", "struct") and tokens[i + 1].kind == tk.IDENT and tokens[i + 1].text in dialogs:
            j = i + 2
            while j < len(tokens) and not tokens[j].is_punct("{", ";"):
                j += 1
            if j < len(tokens) and tokens[j].is_punct("{"):
                bodies.append((j, tk.matching(tokens, j)))
        elif token.kind == tk.IDENT and token.text in dialogs and tokens[i + 1].is_punct("::") \
                and (i == 0 or not tokens[i - 1].is_punct("::")):
            j = i + 2
            if j < len(tokens) and tokens[j].is_punct("~"):
                j += 1
            if j + 1 >= len(tokens) or tokens[j].kind != tk.IDENT or not tokens[j + 1].is_punct("("):
                continue
            body = _body_after(tokens, tk.matching(tokens, j + 1) + 1)
            if body is not None:
                bodies.append((body, tk.matching(tokens, body)))
    return bodies


def _body_after(tokens, j):
    """The index of the "{" opening the function body that follows a
    parameter list ending before tokens[j], past qualifiers and a
    constructor's initialisers; None for a declaration or a call."""
    while j < len(tokens) and (tokens[j].is_ident("const", "override", "final", "noexcept")):
        j += 1
    if j < len(tokens) and tokens[j].is_punct(":"):
        j += 1
        while j < len(tokens):
            while j < len(tokens) and (tokens[j].kind == tk.IDENT or tokens[j].is_punct("::")):
                j += 1
            if j < len(tokens) and tokens[j].is_punct("<"):
                depth = 0
                while j < len(tokens):
                    depth += 1 if tokens[j].is_punct("<") else -1 if tokens[j].is_punct(">") else 0
                    j += 1
                    if depth == 0:
                        break
            if j >= len(tokens) or not tokens[j].is_punct("(", "{"):
                return None
            j = tk.matching(tokens, j) + 1
            if j < len(tokens) and tokens[j].is_punct(","):
                j += 1
                continue
            break
    return j if j < len(tokens) and tokens[j].is_punct("{") else None


def _dialog_names(tokens, dialogs):
    """The names the file declares for a dialog: of a dialog type, or made
    with `new` of one (`auto* card = new DialogCard(…)`)."""
    names = set()
    for name, type_tokens, initialiser in declarations(tokens):
        made = initialiser[1].text if len(initialiser) >= 2 and initialiser[0].is_ident("new") else None
        if any(t.kind == tk.IDENT and t.text in dialogs for t in type_tokens) or made in dialogs:
            names.add(name)
    return names


def _dialog_parts(tokens, cards):
    """The names the file gives a piece made on a dialog's card (`auto*
    field = new QLineEdit(card)`, `field_ = new QLineEdit(card)`)."""
    parts = set()
    for k in range(len(tokens) - 3):
        if tokens[k].kind == tk.IDENT and tokens[k + 1].is_punct("=") and tokens[k + 2].is_ident("new") \
                and _made_on(tokens, k + 2, cards):
            parts.add(tokens[k].text)
    return parts


def _made_on(tokens, at, cards):
    """Whether the `new T(first, …)` at tokens[at] makes a piece whose first
    argument (its parent) is one of `cards`."""
    j = at + 1
    while j < len(tokens) and (tokens[j].kind == tk.IDENT or tokens[j].is_punct("::")):
        j += 1
    if j >= len(tokens) or not tokens[j].is_punct("(", "{"):
        return False
    first = _argument(tokens, j, 0)
    return len(first) == 1 and first[0].kind == tk.IDENT and first[0].text in cards


def _on_a_dialog(target, i, bodies, cards, dialogs):
    """Whether the first argument of the addPageKey at tokens[i] is a dialog
    or a piece of one: anything a dialog's own body binds (`this`, its
    field), a name declared for a dialog or for a piece made on one, a
    piece reached through one (`card->field()`), or one made there."""
    if any(start < i < end for start, end in bodies):
        return True
    if target and target[0].kind == tk.IDENT and target[0].text in cards:
        return True
    if len(target) >= 2 and target[0].is_ident("new"):
        return target[1].text in dialogs or _made_on(target, 0, cards)
    return False


def _enter_by_hand(path, tokens):
    """Enter compared with a key, or named in a key handler."""
    handlers = _handler_bodies(tokens)
    found = []
    lines = set()
    for i, token in enumerate(tokens):
        if not (token.kind == tk.IDENT and token.text in ENTER_KEYS) or token.line in lines:
            continue
        if _compared(tokens, i) or any(start < i < end for start, end in handlers):
            lines.add(token.line)
            found.append(Finding(path, token.line, f"{token.text}: {BY_HAND}", RULE))
    return found


def _handler_bodies(tokens):
    """(start, end) of the body of each key handler the file defines."""
    bodies = []
    for i, token in enumerate(tokens[:-1]):
        if token.kind != tk.IDENT or token.text not in KEY_HANDLERS or not tokens[i + 1].is_punct("("):
            continue
        j = tk.matching(tokens, i + 1) + 1
        while j < len(tokens) and (tokens[j].is_ident("const", "override", "final", "noexcept")):
            j += 1
        if j < len(tokens) and tokens[j].is_punct("{"):
            bodies.append((j, tk.matching(tokens, j)))
    return bodies


def _compared(tokens, i):
    """Whether the key named at tokens[i] (qualified or not) is compared:
    `x == Qt::Key_Return`, `Qt::Key_Enter != x`, `case Qt::Key_Enter:`,
    `e->matches(QKeySequence::InsertParagraphSeparator)`."""
    start = i
    while start >= 2 and tokens[start - 1].is_punct("::") and tokens[start - 2].kind == tk.IDENT:
        start -= 2
    before = tokens[start - 1] if start >= 1 else None
    after = tokens[i + 1] if i + 1 < len(tokens) else None
    if before is not None and (before.is_punct("==", "!=") or before.is_ident("case")):
        return True
    if after is not None and after.is_punct("==", "!="):
        return True
    return (before is not None and before.is_punct("(") and start >= 2 and tokens[start - 2].is_ident("matches"))


def _standard_key(tokens, i):
    """Whether the `Cancel` at tokens[i] is QKeySequence::Cancel (not a
    button or a word)."""
    return i >= 2 and tokens[i - 1].is_punct("::") and tokens[i - 2].is_ident("QKeySequence", "StandardKey")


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


def _names_signal(tokens, i):
    """Whether the returnPressed at tokens[i] names the signal to connect:
    `&QLineEdit::returnPressed`, `SIGNAL(returnPressed())`."""
    if i >= 1 and tokens[i - 1].is_punct("::"):
        return True
    return i >= 2 and tokens[i - 1].is_punct("(") and tokens[i - 2].is_ident("SIGNAL", "SLOT")


def _argument(tokens, opening, index):
    """The tokens of argument `index` of the call whose "(" is tokens[opening]."""
    closing = tk.matching(tokens, opening)
    arguments = [[]]
    j = opening + 1
    while j < closing:
        token = tokens[j]
        if token.is_punct("(", "[", "{"):
            end = tk.matching(tokens, j)
            arguments[-1].extend(tokens[j:end + 1])
            j = end + 1
            continue
        if token.is_punct(","):
            arguments.append([])
        else:
            arguments[-1].append(token)
        j += 1
    return arguments[index] if index < len(arguments) else []


def _key_values(tokens):
    """The keys the file names: {name: its initialiser's tokens}."""
    found = {}
    for name, type_tokens, initialiser in declarations(tokens):
        types = {t.text for t in type_tokens if t.kind == tk.IDENT}
        if initialiser and types & KEY_TYPES and not initialiser[0].is_ident("new"):
            found[name] = initialiser
    return found


def _is_enter(key, declared, seen=()):
    """Whether the key tokens are Enter or Return without a modifier; a name
    declared in the file is read through its initialiser."""
    if len(key) == 1 and key[0].kind == tk.IDENT and key[0].text in declared and key[0].text not in seen:
        return _is_enter(declared[key[0].text], declared, (*seen, key[0].text))
    names = {t.text for t in key if t.kind == tk.IDENT}
    texts = [t.value.strip().lower() for t in key if t.kind == tk.STRING]
    if names & MODIFIERS or any("+" in text for text in texts):
        return False
    return bool(names & ENTER_KEYS) or any(text in ENTER_TEXTS for text in texts)
