"""C++ read as tokens: comments dropped, string literals joined, includes kept.

A token is an identifier, a number, a string (its text in `value`), a
character literal, a punctuator, an include (its header in `value`) or a
preprocessor directive's name. Each carries the line it starts on.
"""

import re
from dataclasses import dataclass

IDENT = "ident"
NUMBER = "number"
STRING = "string"
CHAR = "char"
PUNCT = "punct"
INCLUDE = "include"
DIRECTIVE = "directive"


@dataclass
class Token:
    kind: str
    text: str
    line: int
    value: str = ""  # a string's contents, an include's header

    def __repr__(self):
        return f"{self.kind}:{self.text!r}@{self.line}"

    def is_ident(self, *names):
        return self.kind == IDENT and (not names or self.text in names)

    def is_punct(self, *texts):
        return self.kind == PUNCT and (not texts or self.text in texts)


_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?"}
# Alternatives by group number; a spliced line ("\" at its end) is space.
_TOKEN = re.compile(r"""
    ^[ \t]*\#[ \t]*include[ \t]*(?:<([^>\n]*)>|"([^"\n]*)")[^\n]*
  | ^[ \t]*\#[ \t]*([A-Za-z_]*)
  | ([ \t\r\f\v]+|\\?\n|//(?:[^\n\\]|\\.)*|/\*.*?(?:\*/|\Z))
  | ((?:u8|u|U|L)?R"([^()\\ \n]{0,16})\((.*?)\)\6"(?:_\w*)?)
  | ((?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"?(?:_\w*)?)
  | ((?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*'?)
  | ([A-Za-z_][A-Za-z0-9_]*)
  | (\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z]|[0-9A-Za-z_.])*)
  | (\.\.\.|::|->|\#\#|&&|\|\||==|!=|<=|>=|\+=|-=|\+\+|--|<<|.)
""", re.X | re.S | re.M)
_ANGLED, _QUOTED, _DIRECTIVE, _SPACE, _RAW, _RAW_VALUE, _STRING, _STRING_VALUE, _CHAR, _IDENT, _NUMBER, _PUNCT = \
    1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13
_KINDS = {_CHAR: CHAR, _IDENT: IDENT, _NUMBER: NUMBER, _PUNCT: PUNCT}


def _unescape(text):
    if "\\" not in text:
        return text
    return re.sub(r"\\(.)", lambda m: _ESCAPES.get(m.group(1), "" if m.group(1) == "\n" else "\\" + m.group(1)),
                  text, flags=re.S)


def tokenize(text):
    """The tokens of a C++ source text."""
    tokens = []
    line = 1
    for m in _TOKEN.finditer(text):
        group = m.lastindex
        if group == _SPACE:
            if "\n" in m.group():
                line += m.group().count("\n")
            continue
        if group in (_ANGLED, _QUOTED):
            tokens.append(Token(INCLUDE, "<" if group == _ANGLED else '"', line, m.group(group)))
        elif group == _DIRECTIVE:
            tokens.append(Token(DIRECTIVE, m.group(group), line))
        elif group in (_RAW, _RAW_VALUE):
            tokens.append(Token(STRING, m.group(_RAW), line, m.group(_RAW_VALUE)))
            line += m.group().count("\n")
        elif group in (_STRING, _STRING_VALUE):
            tokens.append(Token(STRING, m.group(_STRING), line, _unescape(m.group(_STRING_VALUE))))
            line += m.group().count("\n")
        else:
            tokens.append(Token(_KINDS[group], m.group(), line))
    return tokens


# Calls that only wrap a literal: the literal is what they make.
STRING_WRAPPERS = {
    "QStringLiteral", "QByteArrayLiteral", "QLatin1String", "QLatin1StringView", "QLatin1Literal",
    "QStringView", "QUtf8StringView", "QAnyStringView", "QString", "QByteArray", "fromLatin1",
    "fromUtf8", "fromLocal8Bit", "fromStdString", "string", "string_view", "tr", "translate",
}


def join_strings(tokens):
    """The tokens with each string expression as one string token.

    A literal inside a wrapper call (QStringLiteral("…"), QLatin1String("…"),
    QString::fromUtf8("…") …) stands for itself, and literals side by side or
    joined by "+" make one. The joined token starts on the first one's line;
    its `text` is how the first was written.
    """
    out = []
    i = 0
    while i < len(tokens):
        literal, after = _wrapped_literal(tokens, i)
        if literal is None:
            out.append(tokens[i])
            i += 1
            continue
        value = literal.value
        while True:
            j = after + 1 if after < len(tokens) and tokens[after].is_punct("+") else after
            nxt, nxt_after = _wrapped_literal(tokens, j)
            if nxt is None:
                break
            value += nxt.value
            after = nxt_after
        out.append(Token(STRING, literal.text, literal.line, value))
        i = after
    return out


def _wrapped_literal(tokens, i):
    """The literal at tokens[i], bare or wrapped, and the index after it."""
    if i >= len(tokens):
        return None, i
    if tokens[i].kind == STRING:
        return tokens[i], i + 1
    if tokens[i].text not in STRING_WRAPPERS or i + 1 >= len(tokens) or not tokens[i + 1].is_punct("("):
        return None, i
    # The wrapper's one argument: literals, side by side.
    j = i + 2
    parts = []
    while j < len(tokens) and tokens[j].kind == STRING:
        parts.append(tokens[j])
        j += 1
    if not parts or j >= len(tokens) or not tokens[j].is_punct(")"):
        return None, i
    value = "".join(p.value for p in parts)
    return Token(STRING, parts[0].text, tokens[i].line, value), j + 1


def aliases(tokens):
    """The names a file declares for others: {alias: the last name it stands for}.

    `using X = a::Y;`, `typedef a::Y X;` and `namespace x = a::y;`; an alias
    of an alias stands for what that one stands for.
    """
    found = {}
    for i, token in enumerate(tokens):
        if token.is_ident("using", "namespace") and i + 2 < len(tokens) and tokens[i + 1].kind == IDENT \
                and tokens[i + 2].is_punct("="):
            target = _last_name(tokens, i + 3)
            if target:
                found[tokens[i + 1].text] = target
        elif token.is_ident("typedef"):
            end = i + 1
            while end < len(tokens) and not tokens[end].is_punct(";", "{"):
                end += 1
            if end < len(tokens) and tokens[end].is_punct(";") and tokens[end - 1].kind == IDENT:
                target = _last_name(tokens, i + 1, end - 1)
                if target:
                    found[tokens[end - 1].text] = target
    for name in list(found):
        seen = {name}
        while found[name] in found and found[name] not in seen:
            seen.add(found[name])
            found[name] = found[found[name]]
    return found


def _last_name(tokens, start, end=None):
    """The last name of the qualified name starting at `start` (before `end`)."""
    end = len(tokens) if end is None else end
    name = None
    i = start
    while i < end:
        token = tokens[i]
        if token.is_ident("const", "volatile", "typename", "class", "struct"):
            pass
        elif token.kind == IDENT:
            name = token.text
        elif not token.is_punct("::"):
            break
        i += 1
    return name


def names_of(tokens, wanted):
    """`wanted` and every alias the file declares for one of them."""
    names = set(wanted)
    for alias, target in aliases(tokens).items():
        if target in wanted:
            names.add(alias)
    return names


_PAIRS = {"(": ")", "[": "]", "{": "}", ")": "(", "]": "[", "}": "{"}


def matching(tokens, i):
    """The index of the bracket that pairs with the one at tokens[i]: the
    closing one after an opening one (len(tokens) when none), the opening
    one before a closing one (-1 when none)."""
    this = tokens[i].text
    other = _PAIRS[this]
    step = 1 if this in "([{" else -1
    depth = 0
    j = i
    while 0 <= j < len(tokens):
        if tokens[j].is_punct(this):
            depth += 1
        elif tokens[j].is_punct(other):
            depth -= 1
            if depth == 0:
                return j
        j += step
    return j
