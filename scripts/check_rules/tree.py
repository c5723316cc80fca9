"""The tree a check reads, its sources and what a check finds."""

import os
import posixpath
import re
from dataclasses import dataclass

from . import tokens as tk

GUIDE = "docs/CODING.md"  # the rules page, whose rules the findings name
GUIDE_PAGES = "docs/guide"  # the reference pages beside it
FEATURES = f"{GUIDE_PAGES}/features.md"  # the feature map
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp")
# Include paths written from the root; any other quoted include may be the
# includer's neighbour.
ROOT_FOLDERS = ("lumo_kline/", "toolkit/", "veldrun_client/", "testing/", "bench/")


@dataclass(frozen=True)
class Finding:
    path: str
    line: int  # 0: a folder or a file as a whole
    message: str
    rule: str  # a key of rules.RULES

    @property
    def section(self):
        from .rules import RULES
        return RULES[self.rule][0]

    @property
    def number(self):
        from .rules import RULES
        return RULES[self.rule][1]

    def __str__(self):
        from .rules import where
        place = f"{self.path}:{self.line}" if self.line else self.path
        return f"{place}: {self.message} ({where(self.rule)})"


@dataclass(frozen=True)
class Include:
    line: int
    written: str  # as the source spells it
    path: str  # resolved below the root when it is the includer's neighbour, else as written

    def __str__(self):
        return self.written if self.path == self.written else f"{self.written} ({self.path})"


class Tree:
    """A source tree below `root`; files are read once."""

    def __init__(self, root):
        self.root = os.path.abspath(root)
        self._texts = {}
        self._tokens = {}
        self._joined = {}
        self._includes = {}

    def guide_pages(self):
        """The rules page, then the reference pages, by name."""
        folder = os.path.join(self.root, GUIDE_PAGES)
        pages = sorted(name for name in os.listdir(folder) if name.endswith(".md")) if os.path.isdir(folder) else []
        return [GUIDE] + [f"{GUIDE_PAGES}/{name}" for name in pages]

    def exists(self, path):
        return os.path.exists(os.path.join(self.root, path))

    def is_dir(self, path):
        return os.path.isdir(os.path.join(self.root, path))

    def text(self, path):
        if path not in self._texts:
            with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as f:
                self._texts[path] = f.read()
        return self._texts[path]

    def tokens(self, path):
        """The file's tokens, string literals as they are written."""
        if path not in self._tokens:
            self._tokens[path] = tk.tokenize(self.text(path))
        return self._tokens[path]

    def code(self, path):
        """The file's tokens with each string expression joined into one."""
        if path not in self._joined:
            self._joined[path] = tk.join_strings(self.tokens(path))
        return self._joined[path]

    def folders(self, folder):
        """The folders right below `folder`, by name."""
        full = os.path.join(self.root, folder)
        if not os.path.isdir(full):
            return []
        return sorted(name for name in os.listdir(full) if os.path.isdir(os.path.join(full, name)))

    def sources(self, *folders):
        """The C++ sources below the folders, sorted."""
        found = []
        for folder in folders:
            for top, dirs, files in os.walk(os.path.join(self.root, folder)):
                dirs.sort()
                for name in sorted(files):
                    if name.endswith(SOURCE_EXTENSIONS):
                        found.append(posixpath.relpath(os.path.join(top, name), self.root).replace(os.sep, "/"))
        return found

    def includes(self, path):
        """The file's includes; a quoted one is resolved as the compiler
        finds it when it is the includer's neighbour ("./x.h", "../y/z.h", a
        file beside it)."""
        if path in self._includes:
            return self._includes[path]
        here = posixpath.dirname(path)
        found = []
        for token in self.tokens(path):
            if token.kind != tk.INCLUDE:
                continue
            written = token.value
            resolved = written
            if token.text == '"' and not written.startswith(ROOT_FOLDERS) and (
                    re.match(r"\.\.?/", written) or self.exists(posixpath.join(here, written))):
                resolved = posixpath.normpath(posixpath.join(here, written))
            found.append(Include(token.line, written, resolved))
        self._includes[path] = found
        return found


def all_files(root):
    """Every file below `root`, relative, but for .git, build trees and the
    top folders .gitignore names ("/build*/", ".cache/")."""
    ignored = [r"\.git"]
    gitignore = os.path.join(root, ".gitignore")
    if os.path.exists(gitignore):
        with open(gitignore, encoding="utf-8") as f:
            for line in f:
                m = re.match(r"^/?([^/\s]+)/\s*$", line)
                if m:
                    ignored.append(re.escape(m.group(1)).replace(r"\*", ".*"))
    files = []
    for top in sorted(os.listdir(root)):
        full = os.path.join(root, top)
        if re.fullmatch("|".join(ignored), top) or os.path.exists(os.path.join(full, "CMakeCache.txt")):
            continue
        if not os.path.isdir(full):
            files.append(top)
            continue
        for folder, dirs, names in os.walk(full):
            dirs.sort()
            relative = posixpath.relpath(folder, root).replace(os.sep, "/")
            files.extend(f"{relative}/{name}" for name in sorted(names))
    return files
