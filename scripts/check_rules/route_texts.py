"""route_texts: route texts are spelt only in AppLocations and the shell.

The paths are read from the string literals of core/app_locations.{h,cpp} (up
to a "?" or "#", less a closing "/"), so a new location is covered as soon as
it is there. A text counts when, read past a leading "#" or "/#" (a link's
hash route), it starts with such a path, or when it is the start of one that
is finished at run time (followed by "+", or "%1" for `.arg`); "/" alone is
no route text.
"""

import re

from . import tokens as tk
from .code import APP, app_sources
from .tree import Finding

LOCATIONS = (f"{APP}/core/app_locations.h", f"{APP}/core/app_locations.cpp")
ALLOWED = rf"{APP}/(core/app_locations\.(h|cpp)|app/.*)$"
RULE = "route_texts"
WHY = "a route text outside AppLocations: use its constants and builders"


class NoRoutes(Exception):
    pass


def routes(tree):
    found = set()
    for path in LOCATIONS:
        if not tree.exists(path):
            continue
        for token in tree.code(path):
            m = re.match(r"/[^?#]*", token.value) if token.kind == tk.STRING else None
            if m and m.group().rstrip("/"):
                found.add(m.group().rstrip("/"))
    if not found:
        raise NoRoutes(f"no route path in {LOCATIONS[0]} or .cpp")
    return sorted(found)


def check(tree):
    paths = routes(tree)
    findings = []
    for path in app_sources(tree, ALLOWED):
        tokens = tree.code(path)
        for i, token in enumerate(tokens):
            if token.kind != tk.STRING:
                continue
            text = re.sub(r"^/?#", "", token.value)
            placeholder = re.search(r"%\d", text)  # finished by .arg
            fixed = text[:placeholder.start()] if placeholder else text
            open_end = placeholder is not None or (i + 1 < len(tokens) and tokens[i + 1].is_punct("+"))
            if any(fixed.startswith(route) or (open_end and len(fixed) > 1 and route.startswith(fixed))
                   for route in paths):
                findings.append(Finding(path, token.line, f'"{token.value}": {WHY}', RULE))
    return findings
