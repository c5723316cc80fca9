"""theme_colours: a colour of the theme is read through the palette a piece
paints on, so a theme switch needs no code.

In the app's sources outside the theme files (`theme/`) and the providers
that pick the set for the app (`provider/theme_provider`,
`provider/kline_theme_provider`): a set named by itself (`lkLightTheme()`,
`lkDarkTheme()`, `LightLKTheme`, `DarkLKTheme`, `lkThemeFor(…)`) and Qt's own
greys (`Qt::gray`, `Qt::darkGray`, `Qt::lightGray`) are findings. The ways
to read grey are the kit's: `setTextColor(label, &LKTheme::grey)`,
`AppButton::named(&LKTheme::grey)`, `lkThemeOf(palette).grey()`,
`themeColour(&LKTheme::grey, palette)`, and `colourOrGrey(colour, palette)`
for a colour a function without a palette answers.
"""

from . import tokens as tk
from .code import app_sources
from .tree import Finding

RULE = "theme_colours"
ALLOWED = r"veldrun_client/src/(theme/|provider/(kline_)?theme_provider\.(h|cpp)$)"
FIXED_SETS = {"lkLightTheme", "lkDarkTheme", "LightLKTheme", "DarkLKTheme", "lkThemeFor"}
QT_GREYS = {"gray", "darkGray", "lightGray"}
HOW = ("read the theme's colours through the palette painted on: setTextColor(label, &LKTheme::grey), "
       "lkThemeOf(palette).grey(), themeColour(colour, palette), colourOrGrey(colour, palette) "
       "(theme/lk_theme.h)")


def check(tree):
    findings = []
    for path in app_sources(tree, ALLOWED):
        tokens = tree.code(path)
        sets = tk.names_of(tokens, FIXED_SETS)
        lines = set()
        for i, token in enumerate(tokens):
            if token.kind != tk.IDENT or token.line in lines:
                continue
            if token.text in sets:
                lines.add(token.line)
                findings.append(Finding(path, token.line, f"{token.text}: one set whatever the palette: {HOW}",
                                        RULE))
            elif token.text in QT_GREYS and i >= 2 and tokens[i - 1].is_punct("::") and tokens[i - 2].is_ident("Qt"):
                lines.add(token.line)
                findings.append(Finding(path, token.line, f"Qt::{token.text}, a grey of no theme: {HOW}", RULE))
    return findings
