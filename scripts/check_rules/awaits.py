"""awaits: the forms GCC 12 mishandles around `co_await`, and state changed
through `patchState`.

A statement here is what lies between two of ";", "{" and "}" outside
brackets, so a lambda's body is its own statements. Found:
- two `co_await` in one statement, or one inside a `?:`;
- an awaited call taking a temporary: an argument that is a string literal,
  a braced list, a lambda that captures, a constructor (a call of a name
  that starts with a capital), or a call other than a task maker, i.e. a
  call whose own arguments are named values (`apiX(id)`, `std::move(x)`); `toolkit::guarded`'s error handler is
  taken by value and may be anything;
- a state type's `copyWith` (`XState copyWith(`): state is changed with
  `patchState`.
"""

from . import tokens as tk
from .code import app_sources
from .tree import Finding

RULE = "async"
# Calls that only pass a name on, or make the task itself.
PASSERS = {"move", "forward", "ref", "cref", "as_const"}


def check(tree):
    findings = []
    for path in app_sources(tree):
        tokens = tree.code(path)
        for start, end in statements(tokens):
            awaits = [i for i in range(start, end) if tokens[i].is_ident("co_await")]
            if not awaits:
                continue
            line = tokens[awaits[0]].line
            if len(awaits) > 1:
                findings.append(Finding(path, tokens[awaits[1]].line, "two co_await in one statement: one await per "
                                        "statement", RULE))
            if any(tokens[i].is_punct("?") for i in range(start, end)):
                findings.append(Finding(path, line, "co_await in a statement with ?:: one await per statement, "
                                        "never inside ?:", RULE))
            for i in awaits:
                temporary = _temporary_argument(tokens, i + 1, end)
                if temporary is not None:
                    findings.append(Finding(path, temporary.line, "an awaited call takes a temporary "
                                            f"({temporary.text}): make it a named local first", RULE))
        for i, token in enumerate(tokens[1:], 1):
            if token.is_ident("copyWith") and tokens[i - 1].kind == tk.IDENT and tokens[i - 1].text.endswith("State"):
                findings.append(Finding(path, token.line, f"{tokens[i - 1].text}::copyWith: a notifier changes its "
                                        "state with patchState", RULE))
    return findings


def statements(tokens):
    """(start, end) of each statement: runs between ";", "{" and "}" that are
    not inside "(" or "["."""
    found = []
    start = 0
    depth = 0
    for i, token in enumerate(tokens):
        if token.is_punct("(", "["):
            depth += 1
        elif token.is_punct(")", "]"):
            depth = max(0, depth - 1)
        elif token.is_punct(";", "{", "}") and (depth == 0 or token.text != ";"):
            # A brace inside a call (a lambda's body) ends a statement too.
            found.append((start, i))
            start = i + 1
    found.append((start, len(tokens)))
    return [(s, e) for s, e in found if s < e]


def _temporary_argument(tokens, i, end):
    """The first argument token of the awaited call at tokens[i:] that makes
    a temporary, or None."""
    # The awaited expression: names, "::", ".", "->" up to the call's "(".
    j = i
    while j < end and (tokens[j].kind == tk.IDENT or tokens[j].is_punct("::", ".", "->", "(", ")")):
        if tokens[j].is_punct("("):
            break
        if tokens[j].is_punct(")"):
            return None
        j += 1
    if j >= end or not tokens[j].is_punct("("):
        return None
    return _first_temporary(tokens, j, tokens[j - 1].text if j > i else "")


def _first_temporary(tokens, opening, callee):
    closing = tk.matching(tokens, opening)
    arguments = _arguments(tokens, opening, closing)
    if callee == "guarded":
        arguments = arguments[:1]  # the error handler is taken by value
    for argument in arguments:
        if not argument:
            continue
        head = tokens[argument[0]]
        if head.is_punct("["):
            # A lambda: one that captures nothing holds nothing to destroy.
            if not tokens[argument[0] + 1].is_punct("]"):
                return head
            continue
        if head.kind == tk.STRING or head.is_punct("{"):
            return head
        calls = [k for k in argument if tokens[k].is_punct("(") and k > 0 and tokens[k - 1].kind == tk.IDENT]
        if not calls:
            if any(tokens[k].is_punct("{") for k in argument):
                return tokens[next(k for k in argument if tokens[k].is_punct("{"))]
            continue
        first = calls[0]
        name = tokens[first - 1].text
        if name[:1].isupper():
            return tokens[first - 1]  # a type's constructor
        if name in PASSERS or _makes_task(tokens, first):
            inner = _first_temporary(tokens, first, name)
            if inner is not None:
                return inner
            continue
        return tokens[first - 1]
    return None


def _makes_task(tokens, opening):
    """A call whose arguments are all named values (or none): taken to make a
    task or pass a value on, which the await may hold."""
    closing = tk.matching(tokens, opening)
    for argument in _arguments(tokens, opening, closing):
        for k in argument:
            token = tokens[k]
            if token.kind == tk.STRING or token.is_punct("{"):
                return False
    return True


def _arguments(tokens, opening, closing):
    """Index lists of each top-level argument between the brackets."""
    found = [[]]
    depth = 0
    for k in range(opening + 1, closing):
        token = tokens[k]
        if token.is_punct("(", "[", "{"):
            depth += 1
        elif token.is_punct(")", "]", "}"):
            depth -= 1
        elif token.is_punct(",") and depth == 0:
            found.append([])
            continue
        found[-1].append(k)
    return found
