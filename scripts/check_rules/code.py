"""What the rules on the app's code share: its sources and reading calls."""

import re

from . import tokens as tk
from .tree import Finding

APP = "veldrun_client/src"
KEYWORDS = {"return", "co_return", "co_await", "throw", "new", "delete", "case", "else", "do", "sizeof", "typename",
            "template", "operator", "using", "namespace", "goto", "public", "private", "protected"}
QUALIFIERS = {"const", "volatile", "constexpr", "static", "inline", "mutable", "thread_local", "extern"}


def app_sources(tree, allowed=None):
    """The app's sources but those matching `allowed` (a regex below the root)."""
    return [path for path in tree.sources(APP) if not (allowed and re.match(allowed, path))]


def once_per_line(findings, path, rule, how):
    """An adder of findings in `path` (`add(line, message)`) that keeps the
    first one of each line, its message followed by `how`."""
    lines = set()

    def add(line, message):
        if line not in lines:
            lines.add(line)
            findings.append(Finding(path, line, f"{message}: {how}", rule))

    return add


def receiver(tokens, i):
    """The last name of the object a member call at tokens[i] is made on
    (`x` in `a.x->f(`, `overlay` in `c.overlay().f(`), or None."""
    if i < 1 or not tokens[i - 1].is_punct(".", "->"):
        return None
    j = i - 2
    while j >= 0:
        token = tokens[j]
        if token.kind == tk.IDENT:
            return token.text
        if token.is_punct(")", "]"):
            opening = tk.matching(tokens, j)
            if opening < 0:
                return None
            if opening > 0 and tokens[opening - 1].kind == tk.IDENT and tokens[j].text == ")":
                return tokens[opening - 1].text  # a call: its name
            if tokens[j].text == "]":
                j = opening - 1
                continue
            # A parenthesised expression: its last name.
            names = [t.text for t in tokens[opening:j] if t.kind == tk.IDENT]
            return names[-1] if names else None
        return None
    return None


def declarations(tokens):
    """Each variable or parameter the file declares: (name, type tokens,
    initialiser tokens) for `T name = x;`, `T& name(x)`, `auto* name{x}`,
    `T name,` / `T name)` (a parameter)."""
    found = []
    for i in range(1, len(tokens) - 1):
        name = tokens[i]
        after = tokens[i + 1]
        if name.kind != tk.IDENT or name.text in KEYWORDS or not after.is_punct("=", "(", "{", ",", ")", ";"):
            continue
        j = i - 1
        while j >= 0 and (tokens[j].is_punct("*", "&", "&&") or tokens[j].is_ident("const", "volatile")):
            j -= 1
        if j < 0 or not (tokens[j].is_punct(">") or (tokens[j].kind == tk.IDENT and tokens[j].text not in KEYWORDS)):
            continue
        type_tokens = _type_before(tokens, j)
        if not type_tokens:
            continue
        initialiser = []
        if after.is_punct("="):
            initialiser = _until_end(tokens, i + 2)
        elif after.is_punct("(", "{"):
            initialiser = tokens[i + 2:tk.matching(tokens, i + 1)]
        found.append((name.text, type_tokens, initialiser))
    return found


def _type_before(tokens, j):
    """The type tokens ending at tokens[j], back to where the declaration
    starts; none when they hold no name but qualifiers."""
    depth = 0  # of template brackets, read backwards
    start = j
    while start >= 0:
        token = tokens[start]
        if token.is_punct(">"):
            depth += 1
        elif token.is_punct("<"):
            depth -= 1
            if depth < 0:
                break
        elif depth == 0 and not (token.is_punct("::") or (token.kind == tk.IDENT and token.text not in KEYWORDS)):
            break
        start -= 1
    type_tokens = tokens[start + 1:j + 1]
    names = [t for t in type_tokens if t.kind == tk.IDENT and t.text not in QUALIFIERS]
    return type_tokens if names else []


def _until_end(tokens, start):
    """The tokens from `start` to the end of the expression (";" or "," at its
    level, or the bracket that closes it)."""
    depth = 0
    end = start
    while end < len(tokens):
        token = tokens[end]
        if token.is_punct("(", "[", "{"):
            depth += 1
        elif token.is_punct(")", "]", "}"):
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and token.is_punct(";", ","):
            break
        end += 1
    return tokens[start:end]
