"""theme_colours: a colour of the theme is read through the palette a piece
paints on, so a theme switch needs no code.

In the app's sources outside the theme files (`theme/`) and the providers
that pick the set for the app (`provider/theme_provider`,
`provider/kline_theme_provider`):
- a set named by itself (`lkLightTheme()`, `lkDarkTheme()`, `LightLKTheme`,
  `DarkLKTheme`, `lkThemeFor(…)`);
- Qt's own greys (`Qt::gray`, `Qt::darkGray`, `Qt::lightGray`);
- one of the theme's greys (the colours `theme/lk_theme.h` names for a grey:
  `grey()`, `lightGrey()`) written as a number, in any alpha: a hex literal
  (`QColor(0xFF9E9E9Eu)`, `0x9E9E9E`), red, green and blue given to a
  colour in decimal or hex parts (`QColor(158, 158, 158, 51)`,
  `QColor(0x9E, 0x9E, 0x9E, 30)`, `QColor::fromRgb(…)`, `qRgb(…)`, a
  `QColor name(…)`), or a "#RRGGBB" / "#AARRGGBB" in a string; the files
  below hold colours of their own that equal one, each with its reason.
The ways to read grey are the kit's: `setTextColor(label, &LKTheme::grey)`,
`AppButton::named(&LKTheme::grey)`, `lkThemeOf(palette).grey()`,
`themeColour(&LKTheme::grey, palette)`, and `colourOrGrey(colour, palette)`
for a colour a function without a palette answers.
"""

import re

from . import tokens as tk
from .code import app_sources, once_per_line

RULE = "theme_colours"
ALLOWED = r"veldrun_client/src/(theme/|provider/(kline_)?theme_provider\.(h|cpp)$)"
THEME = "veldrun_client/src/theme/lk_theme.h"
# Path: why a colour equal to a theme's grey there is no grey of the theme.
OWN_COLOURS = {
    "veldrun_client/src/model/training/training_rank_level.cpp":
        "the rank badges' own colours (bronze, silver), data that paints on no palette",
}
FIXED_SETS = {"lkLightTheme", "lkDarkTheme", "LightLKTheme", "DarkLKTheme", "lkThemeFor"}
QT_GREYS = {"gray", "darkGray", "lightGray"}
# Calls and types that make a colour of red, green and blue.
RGB_MAKERS = {"QColor", "fromRgb", "fromRgba", "qRgb", "qRgba"}
HEX = re.compile(r"0[xX]([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})[uUlL]*$")
HASH = re.compile(r"#([0-9A-Fa-f]{8}|[0-9A-Fa-f]{6})(?![0-9A-Fa-f])")
HOW = ("read the theme's colours through the palette painted on: setTextColor(label, &LKTheme::grey), "
       "lkThemeOf(palette).grey(), themeColour(colour, palette), colourOrGrey(colour, palette) "
       "(theme/lk_theme.h)")


def check(tree):
    greys = theme_greys(tree)
    findings = []
    for path in app_sources(tree, ALLOWED):
        tokens = tree.code(path)
        own = path in OWN_COLOURS
        sets = tk.names_of(tokens, FIXED_SETS)
        add = once_per_line(findings, path, RULE, HOW)

        for i, token in enumerate(tokens):
            if token.kind == tk.IDENT and token.text in sets:
                add(token.line, f"{token.text}: one set whatever the palette")
            elif token.kind == tk.IDENT and token.text in QT_GREYS and i >= 2 and tokens[i - 1].is_punct("::") \
                    and tokens[i - 2].is_ident("Qt"):
                add(token.line, f"Qt::{token.text}, a grey of no theme")
            elif own:
                continue
            elif token.kind == tk.NUMBER and HEX.match(token.text) and _rgb_of_hex(HEX.match(token.text)[1]) in greys:
                add(token.line, f"{token.text}, the theme's {greys[_rgb_of_hex(HEX.match(token.text)[1])]} as a number")
            elif token.kind == tk.STRING:
                for m in HASH.finditer(token.value):
                    if _rgb_of_hex(m[1]) in greys:
                        add(token.line, f'"{m[0]}", the theme\'s {greys[_rgb_of_hex(m[1])]} as a number')
            elif token.is_punct("(", "{") and _makes_a_colour(tokens, i):
                rgb = _rgb_of_arguments(tokens, i)
                if rgb in greys:
                    add(token.line, f"{'%d, %d, %d' % rgb}, the theme's {greys[rgb]} as a number")
    return findings


def theme_greys(tree):
    """{(red, green, blue): name} of the colours the theme names for a grey
    (`QColor grey() const { return QColor(0xFF9E9E9Eu); }`)."""
    if not tree.exists(THEME):
        raise FileNotFoundError(f"no {THEME} below {tree.root}: the theme's greys are read from it")
    found = {}
    for m in re.finditer(r"\b(\w*[Gg]rey\w*)\s*\(\s*\)\s*const\s*(?:override\s*)?\{\s*return\s+QColor\s*\(\s*"
                         r"0[xX]([0-9A-Fa-f]{6,8})[uU]?\s*\)", tree.text(THEME)):
        found[_rgb_of_hex(m[2])] = f"{m[1]}()"
    return found


def _rgb_of_hex(digits):
    value = int(digits, 16) & 0xFFFFFF
    return (value >> 16, (value >> 8) & 0xFF, value & 0xFF)


def _makes_a_colour(tokens, i):
    """Whether the bracket at tokens[i] opens the arguments of a colour made
    of red, green and blue: `QColor(`, `fromRgb(`, `qRgba(`, `QColor{`, or
    a `QColor name(` declaration."""
    if i < 1 or tokens[i - 1].kind != tk.IDENT:
        return False
    if tokens[i - 1].text in RGB_MAKERS:
        return True
    return i >= 2 and tokens[i - 2].is_ident("QColor")


def _rgb_of_arguments(tokens, i):
    """(red, green, blue) when the bracket at tokens[i] holds three or four
    whole numbers, else None."""
    closing = tk.matching(tokens, i)
    arguments = tokens[i + 1:closing]
    numbers = arguments[0::2]
    commas = arguments[1::2]
    if len(numbers) not in (3, 4) or not all(t.is_punct(",") for t in commas):
        return None
    values = [_whole_number(t) for t in numbers]
    return None if None in values else tuple(values[:3])


def _whole_number(token):
    """The value of a whole number literal (`158`, `0x9E`, `0236`, `0b1001'1110`, `158u`), else None."""
    if token.kind != tk.NUMBER:
        return None
    text = token.text.replace("'", "").rstrip("uUlL")
    for pattern, base in ((r"0[xX][0-9A-Fa-f]+", 16), (r"0[bB][01]+", 2), (r"0[0-7]*", 8), (r"[1-9]\d*", 10)):
        if re.fullmatch(pattern, text):
            return int(text[2:] if base in (16, 2) else text, base)
    return None
