"""guide_paths: every path the guide's pages name is in the tree.

A path is a code span written only with letters, digits and "_-./*<>{},"
that holds a "/", ends in a file's extension (".h", ".md" … below) or is a
dot file (".clang-format"; ".h", ".hpp" and ".cpp" alone are words). Not
looked up: spans starting with "/" (route texts, absolute paths), "<" (system
headers) or "build/" (the build tree). In a path "*" stands for any text,
"<name>" for any one name, and "{h,cpp}" names each choice; a path must
match a file, or a folder holding one. A path with a line number
("x.cpp:42") fails: lines move.

A relative path is looked for below, in turn: the root, veldrun_client/,
veldrun_client/src/, then the folders of the paths found earlier in the same
section (each, and the folders above it). A bare file name may be anywhere.
A file the build generates counts when its folder holds a generator (a .py
file) that names it.
"""

import os
import posixpath
import re

from . import guide
from .tree import Finding, all_files

RULE = "guide_paths"
EXTENSIONS = "h|hpp|cpp|inl|md|sh|py|json|txt|cmake|png|svg|qrc|yml|yaml|in|ini"
PATH = r"[A-Za-z0-9_./*<>{},-]+"
FIXED_BASES = ("", "veldrun_client/", "veldrun_client/src/")


def is_path(span):
    return (re.fullmatch(PATH, span) is not None
            and ("/" in span or re.search(rf"\.({EXTENSIONS})$", span) or re.fullmatch(r"\.[a-z][a-z-]*", span))
            and not re.fullmatch(r"\.(h|hpp|cpp|inl)", span)
            and not span.startswith(("/", "<", "build/")))


def check(tree):
    files = all_files(tree.root)
    findings = []
    for page in tree.guide_pages():
        findings += _check_page(tree, files, page)
    return findings


def _check_page(tree, files, page):
    text = guide.read(tree, page)
    findings = []
    context = []
    heading = None
    for line, span, under in guide.spans(text):
        if under != heading:
            heading, context = under, []
        numbered = re.fullmatch(rf"({PATH}):\d+(-\d+)?", span)
        if numbered and is_path(numbered.group(1)):
            findings.append(Finding(page, line, f"`{span}` names a line, and lines move: name the file "
                                    "(and what in it) instead", RULE))
        elif is_path(span):
            missing, found_in = _look_up(tree, files, span, context)
            findings += [Finding(page, line, f"`{span}`{named} names nothing in the tree: name the file where "
                                 "it is now", RULE) for named in missing]
            context = _bases(found_in) + [base for base in context if base not in _bases(found_in)]
    return findings


def choices(span):
    m = re.fullmatch(r"(.*)\{([^}]*)\}(.*)", span)
    return [m.group(1) + choice + m.group(3) for choice in m.group(2).split(",")] if m else [span]


def pattern_of(path):
    """A path of the guide as a regex: "*" any text, "<name>" any one name."""
    pattern = re.escape(path.rstrip("/")).replace(r"\*", "[^/]*")
    return re.sub(r"\\?<[^>/]*\\?>", "[^/]+", pattern)


def _look_up(tree, files, span, context):
    """What of the span names nothing (" (choice)" or ""), and what was found."""
    missing = []
    found_in = []
    for path in choices(span):
        pattern = pattern_of(path)
        if "/" not in path:
            found = any(re.search(rf"(^|/){pattern}$", f) for f in files)
        else:
            found = False
            for base in list(FIXED_BASES) + context:
                if re.search(r"[*<]", path):
                    found = any(re.match(rf"{re.escape(base)}{pattern}(/.*)?$", f) for f in files)
                else:
                    found = tree.exists(base + path) or _generated(tree, base + path)
                if found:
                    found_in.append(base + path)
                    break
        if not found:
            missing.append("" if path == span else f" ({path})")
    return missing, found_in


def _generated(tree, path):
    """Whether the folder of `path` holds a generator that names the file."""
    folder = posixpath.dirname(path)
    name = re.escape(posixpath.basename(path))
    if not tree.is_dir(folder):
        return False
    for generator in sorted(os.listdir(os.path.join(tree.root, folder))):
        if generator.endswith(".py") and re.search(rf"[\"']{name}[\"']", tree.text(posixpath.join(folder, generator))):
            return True
    return False


def _bases(found_in):
    """The folders of what was found, and the folders above them."""
    bases = []
    for path in found_in:
        folder = path.rstrip("/") if path.endswith("/") else posixpath.dirname(path)
        while folder and not re.search(r"[*<]", folder):
            bases.append(folder + "/")
            folder = posixpath.dirname(folder)
    return bases
