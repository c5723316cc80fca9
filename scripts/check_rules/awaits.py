"""awaits: the forms GCC 12 mishandles around `co_await`, and state changed
through `patchState`.

A statement here is what lies between two of ";" and a block's "{" and "}"
outside brackets (a braced value such as `LoadOutcome{}` ends none), so a
lambda's body is its own statements. Found:
- two `co_await` in one statement, or one inside a `?:`;
- an awaited call taking a temporary: an argument that is a string literal,
  a braced list, a lambda that captures, a constructor (a call of a name
  that starts with a capital), or a call of anything but a task maker; a
  task maker is a function the app or toolkit declares answering a `Task`
  (`apiX`, `whileMounted`, `settledCall`, a notifier's load) and may sit
  inside the await when its own arguments are named values (`std::move(x)`
  passes a name on, `p.get()` and `p.data()` answer a pointer p holds);
  `toolkit::guarded`'s error handler is taken by value and may be anything;
- a state type's `copyWith` (`XState copyWith(`): state is changed with
  `patchState`.
"""

from . import tokens as tk
from .code import APP, app_sources
from .tree import Finding

RULE = "async"
# Calls that only pass a name on, or answer a pointer its owner holds
# (`reply.get()`, `dialog.data()`): nothing to destroy.
PASSERS = {"move", "forward", "ref", "cref", "as_const", "get", "data"}
# Where the task makers are declared.
MAKER_FOLDERS = (APP, "toolkit/src")
# Words before a "{" that opens a block, not a braced value.
BLOCK_AFTER = {"else", "do", "try", "const", "noexcept", "override", "final", "mutable", "volatile"}
DECLARES_BLOCK = {"class", "struct", "union", "enum", "namespace"}


def check(tree):
    findings = []
    makers = task_makers(tree)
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
                temporary = _temporary_argument(tokens, i + 1, end, makers)
                if temporary is not None:
                    findings.append(Finding(path, temporary.line, "an awaited call takes a temporary "
                                            f"({temporary.text}): make it a named local first", RULE))
        for i, token in enumerate(tokens[1:], 1):
            if token.is_ident("copyWith") and tokens[i - 1].kind == tk.IDENT and tokens[i - 1].text.endswith("State"):
                findings.append(Finding(path, token.line, f"{tokens[i - 1].text}::copyWith: a notifier changes its "
                                        "state with patchState", "state_changes"))
    return findings


def task_makers(tree):
    """The names of the functions the app and toolkit declare answering a
    task: `Task<…> name(` and `Task<…> Owner::name(`."""
    names = set()
    for path in tree.sources(*MAKER_FOLDERS):
        tokens = tree.tokens(path)
        for i, token in enumerate(tokens):
            if not (token.is_ident("Task") and i + 1 < len(tokens) and tokens[i + 1].is_punct("<")):
                continue
            j = _after_template(tokens, i + 1)
            while j + 1 < len(tokens) and tokens[j].kind == tk.IDENT and tokens[j + 1].is_punct("::"):
                j += 2
            if j + 1 < len(tokens) and tokens[j].kind == tk.IDENT and tokens[j + 1].is_punct("("):
                names.add(tokens[j].text)
    return names


def _after_template(tokens, opening):
    """The index after the ">" that closes the "<" at tokens[opening]."""
    depth = 0
    for j in range(opening, len(tokens)):
        if tokens[j].is_punct("<"):
            depth += 1
        elif tokens[j].is_punct(">"):
            depth -= 1
            if depth == 0:
                return j + 1
        elif tokens[j].is_punct(";", "{", "}"):
            break
    return len(tokens)


def statements(tokens):
    """(start, end) of each statement: runs between ";" at a block's level
    and a block's braces; a braced value (`T{}`, `= {…}`, `f({…})`) and the
    brackets around it end none."""
    found = []
    start = 0
    stack = []  # "(", "[", "block" or "value", innermost last
    for i, token in enumerate(tokens):
        if token.is_punct("(", "["):
            stack.append(token.text)
        elif token.is_punct(")", "]"):
            while stack and stack[-1] in ("block", "value"):
                stack.pop()  # an unclosed brace inside: read on
            if stack:
                stack.pop()
        elif token.is_punct("{"):
            block = _opens_block(tokens, i, start, stack)
            stack.append("block" if block else "value")
            if block:
                found.append((start, i))
                start = i + 1
        elif token.is_punct("}"):
            while stack and stack[-1] in ("(", "["):
                stack.pop()
            kind = stack.pop() if stack else "block"
            if kind == "block":
                found.append((start, i))
                start = i + 1
        elif token.is_punct(";") and (not stack or stack[-1] == "block"):
            found.append((start, i))
            start = i + 1
    found.append((start, len(tokens)))
    return [(s, e) for s, e in found if s < e]


def _opens_block(tokens, i, start, stack):
    """Whether the "{" at tokens[i] opens a block (a body, a nested block)
    rather than a braced value."""
    if stack and stack[-1] == "value":
        return False  # {{a, b}, {c}}
    if i == 0:
        return True
    before = tokens[i - 1]
    if before.is_punct(")", "]", ";", "{", "}", ":") and not (before.is_punct(":") and _in_conditional(tokens, start, i)):
        return True  # a body, a lambda's, a nested block, `case x: {`
    if before.kind == tk.IDENT and before.text in BLOCK_AFTER:
        return True
    # `class X : Base {`, `namespace x {`, `enum class E {`
    if any(tokens[k].kind == tk.IDENT and tokens[k].text in DECLARES_BLOCK for k in range(start, i)):
        return True
    # A trailing return type: `[](…) -> T {`, `auto f() -> T {`
    k = i - 1
    while k > start and (tokens[k].kind == tk.IDENT or tokens[k].is_punct("::", "<", ">", "*", "&", ",")):
        k -= 1
    return tokens[k].is_punct("->") and k > 0 and (tokens[k - 1].is_punct(")") or tokens[k - 1].kind == tk.IDENT)


def _in_conditional(tokens, start, i):
    """Whether a ":" right before tokens[i] is the one of a `?:`."""
    depth = 0
    for k in range(i - 1, start - 1, -1):
        if tokens[k].is_punct(")", "]", "}"):
            depth += 1
        elif tokens[k].is_punct("(", "[", "{"):
            depth -= 1
        elif depth == 0 and tokens[k].is_punct("?"):
            return True
    return False


def _temporary_argument(tokens, i, end, makers):
    """The first argument token of the awaited call at tokens[i:] that makes
    a temporary, or None."""
    calls, _ = _chain(tokens, i, end)
    return _chain_temporary(tokens, calls, makers)


def _chain(tokens, i, end):
    """The calls of the chain of names and calls at tokens[i:end]
    (`a::f(x)`, `context->scope().notifier(h)->load(y)`): the index of each
    call's "(", in order, and the index after the chain."""
    calls = []
    j = i
    if j < end and tokens[j].is_punct("::"):
        j += 1
    while j < end and tokens[j].kind == tk.IDENT:
        j += 1
        if j < end and tokens[j].is_punct("<"):
            after = _after_template(tokens, j)
            if after < end and tokens[after].is_punct("("):
                j = after  # f<T>(…)
        while j < end and tokens[j].is_punct("("):
            calls.append(j)
            j = tk.matching(tokens, j) + 1
        if j < end and tokens[j].is_punct("::", ".", "->"):
            j += 1
            continue
        break
    return calls, j


def _chain_temporary(tokens, calls, makers):
    """What makes a temporary among the arguments of a chain's calls: the
    last call's, and those of the calls it is made on."""
    for opening in reversed(calls):
        callee = _callee(tokens, opening)
        found = _first_temporary(tokens, opening, callee, makers)
        if found is not None:
            return found
    return None


def _callee(tokens, opening):
    """The name of the call whose "(" is tokens[opening] (before any
    template arguments)."""
    k = opening - 1
    if k >= 0 and tokens[k].is_punct(">"):
        depth = 0
        while k >= 0:
            depth += tokens[k].is_punct(">") - tokens[k].is_punct("<")
            if depth == 0:
                break
            k -= 1
        k -= 1
    return tokens[k].text if k >= 0 and tokens[k].kind == tk.IDENT else ""


def _first_temporary(tokens, opening, callee, makers):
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
        calls, after = _chain(tokens, argument[0], argument[-1] + 1)
        if calls and after == argument[-1] + 1:
            # The argument is what the chain's last call answers.
            name = _callee(tokens, calls[-1])
            if name[:1].isupper():
                return tokens[calls[-1] - 1]  # a type's constructor
            if not (name in PASSERS or (name in makers and _named_arguments(tokens, calls[-1]))):
                return tokens[calls[-1] - 1]
            found = _chain_temporary(tokens, calls, makers)
            if found is not None:
                return found
            continue
        calls = [k for k in argument if tokens[k].is_punct("(") and k > 0 and tokens[k - 1].kind == tk.IDENT]
        if calls:
            return tokens[calls[0] - 1]  # a call's answer inside a longer expression
        if any(tokens[k].is_punct("{") for k in argument):
            return tokens[next(k for k in argument if tokens[k].is_punct("{"))]
    return None


def _named_arguments(tokens, opening):
    """Whether the call's arguments hold no literal text and no braced list."""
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
