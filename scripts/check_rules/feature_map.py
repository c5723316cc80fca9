"""feature_map: the feature map (docs/guide/features.md) agrees with the router
and the code.

The router's table is every `{<route>, page<Page>` of app/app_router.cpp (the
shell's branches and routeList()); <route> is a text spelt there, a constant
of AppLocations (core/app_locations.{h,cpp}) or one of AppRouter
(app/app_router.h) standing for one; a bare name is AppRouter's. The map is
the table of that page's section "Feature map": a row's route is the first
code span starting with "/" in its first cell. One row per route, a route for
every row; then each column:
- page: the files named define the class the router builds for the route;
- notifiers: the files named define a notifier the page reaches (its files,
  or its area's and the chart kit's that it includes, name the notifier's
  holder), and any name in brackets after a file is in that file;
- service calls: each call is declared in a network table (network/<g>_api.h)
  of a group whose double file the row names, and that file registers the
  call's path; a file named in brackets exists;
- records: each is defined under the model folder named after it (else
  anywhere under model/);
- double: the files exist;
and each service call and record is named in the row's files: the page's
(and those of its area and the chart kit it includes), the notifiers' and
the files the service calls' cell names; a record may instead be what one
of the row's calls answers (named in its declaration).
An entry of the router's table that cannot be read (a route spelt other
than as a text or a constant, a page not given as `page<P>`) is a finding.
"""

import posixpath
import re

from . import guide
from . import tokens as tk
from .code import APP
from .tree import FEATURES, Finding

ROUTER = f"{APP}/app/app_router.cpp"
RULE = "feature_map"
SECTION = "Feature map"  # the map is the table of this section of FEATURES
NETWORK = f"{APP}/network"
DOUBLE = "testing/service_double/src"
BASES = ("", f"{APP}/", f"{DOUBLE}/")


TABLES = ("routeList", "shellBranches")


class MapMissing(Exception):
    pass


def check(tree):
    for path in (FEATURES, ROUTER):
        if not tree.exists(path):
            raise MapMissing(f"no {path} below {tree.root}")
    findings = []
    routes = _router_routes(tree, findings)
    rows = guide.table_rows(guide.read(tree, FEATURES), SECTION)
    if rows is None:
        raise MapMissing(f'{FEATURES} has no section "## {SECTION}"')
    mapped = set()
    for line, cells in rows:
        spans = guide.code_spans(cells[0]) if cells else []
        route = next((span for span in spans if span.startswith("/")), None)
        if route is None:
            continue
        if route in mapped:
            findings.append(Finding(FEATURES, line, f"a second row for `{route}`: one row per route", RULE))
        elif route not in routes:
            findings.append(Finding(FEATURES, line, f"the row for `{route}` names no route of {ROUTER}: drop the row, "
                                    "or spell the route as the router does", RULE))
        else:
            findings += Row(tree, line, route, routes[route][1], cells).check()
        mapped.add(route)
    for route, (line, page, spelt) in routes.items():
        if route not in mapped:
            named = f" ({spelt})" if spelt != route else ""
            findings.append(Finding(ROUTER, line, f"`{route}`{named} has no row in the feature map of {FEATURES}: add one",
                                    RULE))
    return findings


def _constants(tree, owner, paths, known):
    """`<owner>.<name>` for each `name = "…"` or `name = AppLocations::other` of the files."""
    for path in paths:
        if not tree.exists(path):
            continue
        tokens = tree.code(path)
        for i in range(len(tokens) - 2):
            if tokens[i].kind != tk.IDENT or not tokens[i + 1].is_punct("="):
                continue
            value = tokens[i + 2]
            if value.kind == tk.STRING:
                known[f"{owner}.{tokens[i].text}"] = value.value
            elif value.is_ident("AppLocations") and i + 4 < len(tokens) and tokens[i + 3].is_punct("::"):
                other = f"AppLocations.{tokens[i + 4].text}"
                if other in known:
                    known[f"{owner}.{tokens[i].text}"] = known[other]
    return known


def _router_routes(tree, findings):
    """{route: (line, page class, as the table spells it)}"""
    known = _constants(tree, "AppLocations", (f"{APP}/core/app_locations.h", f"{APP}/core/app_locations.cpp"), {})
    _constants(tree, "AppRouter", (f"{APP}/app/app_router.h",), known)
    tokens = tree.code(ROUTER)
    routes = {}
    read = set()
    for i, token in enumerate(tokens):
        if not token.is_punct("{"):
            continue
        j = i + 1
        spelt = []
        while j < len(tokens) and (tokens[j].kind in (tk.IDENT, tk.STRING) or tokens[j].is_punct("::")):
            spelt.append(tokens[j])
            j += 1
        if not spelt or j + 3 >= len(tokens) or not (tokens[j].is_punct(",") and tokens[j + 1].is_ident("page")
                                                     and tokens[j + 2].is_punct("<")):
            continue
        page = tokens[j + 3].text
        if len(spelt) == 1 and spelt[0].kind == tk.STRING:
            route = text = spelt[0].value
        else:
            text = "".join(t.text for t in spelt)
            key = text.replace("::", ".") if "::" in text else f"AppRouter.{text}"
            if key not in known:
                findings.append(Finding(ROUTER, token.line, f"`{text}` is no route text of core/app_locations.{{h,cpp}} "
                                        "or app/app_router.h: define it there as the others are", RULE))
                continue
            route = known[key]
        routes[route] = (token.line, page, text)
        read.add(i)
    for opening in _table_entries(tokens):
        if opening not in read:
            findings.append(Finding(ROUTER, tokens[opening].line, "an entry of the router's table the check cannot "
                                    "read: write it `{route, page<Page>(context, …)}`, the route a text or a "
                                    "constant of AppLocations or AppRouter", RULE))
    if not routes:
        raise MapMissing(f"no `{{<route>, page<…>` entry in {ROUTER}")
    return routes


def _table_entries(tokens):
    """The "{" of each entry of the lists AppRouter::routeList and
    AppRouter::shellBranches return."""
    entries = []
    for i, token in enumerate(tokens[:-1]):
        if not (token.is_ident(*TABLES) and tokens[i + 1].is_punct("(") and i >= 1 and tokens[i - 1].is_punct("::")):
            continue
        body = tk.matching(tokens, i + 1) + 1
        while body < len(tokens) and not tokens[body].is_punct("{", ";"):
            body += 1
        if body >= len(tokens) or not tokens[body].is_punct("{"):
            continue  # a declaration
        end = tk.matching(tokens, body)
        for j in range(body, end - 1):
            if tokens[j].is_ident("return") and tokens[j + 1].is_punct("{"):
                k = j + 2
                last = tk.matching(tokens, j + 1)
                while k < last:
                    if tokens[k].is_punct("{"):
                        entries.append(k)
                    k = tk.matching(tokens, k) + 1 if tokens[k].is_punct("(", "[", "{") else k + 1
    return entries


def files_named(tree, span, bases=BASES):
    """The files a span of the map names ("*" any text), below the first base
    where it names any."""
    pattern = re.escape(span.rstrip("/")).replace(r"\*", "[^/]*")
    for base in bases:
        folder = posixpath.dirname(base + span.rstrip("/")) if "*" in span else None
        if folder is not None and tree.is_dir(folder):
            found = [path for path in tree.sources(folder)
                     if posixpath.dirname(path) == folder and re.fullmatch(re.escape(base) + pattern, path)]
            if found:
                return found
        elif folder is None and tree.exists(base + span):
            return tree.sources(base + span) if tree.is_dir(base + span) else [base + span]
    return []


def defined_classes(tokens):
    """{class name: names of its bases} for each class or struct defined."""
    found = {}
    for i, token in enumerate(tokens[:-2]):
        if not token.is_ident("class", "struct") or tokens[i + 1].kind != tk.IDENT:
            continue
        j = i + 2
        if tokens[j].is_ident("final"):
            j += 1
        if tokens[j].is_punct("{"):
            found[tokens[i + 1].text] = []
        elif tokens[j].is_punct(":"):
            end = j
            while end < len(tokens) and not tokens[end].is_punct("{", ";"):
                end += 1
            if end < len(tokens) and tokens[end].is_punct("{"):
                found[tokens[i + 1].text] = [t.text for t in tokens[j:end] if t.kind == tk.IDENT]
    return found


class Row:
    """One row of the map and the route's page class."""

    def __init__(self, tree, line, route, page, cells):
        self.tree = tree
        self.line = line
        self.route = route
        self.page = page
        self.cells = (cells + [""] * 6)[:6]
        self.findings = []
        self.declared = []  # (network table, call) of the row's calls
        self.defined = []  # the row's records found defined

    def fail(self, message):
        self.findings.append(Finding(FEATURES, self.line, f"`{self.route}`: {message}", RULE))

    def named(self, span, bases=BASES):
        files = files_named(self.tree, span, bases)
        if not files:
            self.fail(f"`{span}` names no file")
        return files

    def defines(self, files, name):
        return any(name in defined_classes(self.tree.code(path)) for path in files)

    def check(self):
        _, page_cell, notifier_cell, call_cell, record_cell, double_cell = self.cells
        page_files = []
        for span in guide.code_spans(page_cell):
            files = self.named(span)
            page_files += files
            if files and not self.defines(files, self.page):
                self.fail(f"`{span}` does not define {self.page}, the page the router builds")
        groups = []
        for span in guide.code_spans(double_cell):
            if self.named(span, (f"{DOUBLE}/",)):
                groups.append(posixpath.basename(span).removesuffix(".cpp"))
        notifier_files = self._notifiers(notifier_cell, page_files)
        call_files = self._calls(call_cell, groups)
        self._records(record_cell)
        self._used(call_cell, record_cell, page_files, notifier_files + call_files)
        return self.findings

    def _used(self, call_cell, record_cell, page_files, other_files):
        """Each call and record is named in the row's files."""
        names, _ = self._reached(page_files)
        for path in other_files:
            names |= {t.text for t in self.tree.code(path) if t.kind == tk.IDENT}
        answered = set()
        for table, call in self.declared:
            answered |= declaration_names(self.tree, table, call)
        for what, spans, known in (("call", [call for _, call in self.declared], names),
                                   ("record", self.defined, names | answered)):
            for span in spans:
                if span not in known:
                    self.fail(f"the {what} `{span}` is named in none of the row's files (its page, notifiers "
                              "and the files named beside its calls): drop it, or name the file that uses it")

    def _notifiers(self, cell, page_files):
        reached, included = self._reached(page_files)
        files = []
        every = []
        for span in guide.code_spans(cell):
            if "/" in span:
                files = self.named(span)
                every += files
                notifiers = [name for path in files for name, bases in defined_classes(self.tree.code(path)).items()
                             if any(base.endswith("Notifier") for base in bases)]
                if files and not notifiers:
                    self.fail(f"`{span}` defines no notifier")
                elif files and not (set(files) & included or (self._holders(files) | set(notifiers)) & reached):
                    self.fail(f"the page does not reach the notifier of `{span}`")
            elif files and not any(span in {t.text for t in self.tree.code(path)} for path in files):
                self.fail(f"`{span}` is not in the notifier's files")
        return every

    def _holders(self, files):
        """The holders the files declare: `Holder<…> name` or `Family<…> name`."""
        names = set()
        for path in files:
            tokens = self.tree.code(path)
            for i, token in enumerate(tokens):
                if token.is_ident("Holder", "Family") and i + 1 < len(tokens) and tokens[i + 1].is_punct("<"):
                    end = i + 1
                    depth = 0
                    while end < len(tokens):
                        depth += tokens[end].is_punct("<") - tokens[end].is_punct(">")
                        if depth == 0:
                            break
                        end += 1
                    if end + 1 < len(tokens) and tokens[end + 1].kind == tk.IDENT:
                        names.add(tokens[end + 1].text)
        return names

    def _reached(self, page_files):
        """The names in the page's files and in the files of its area and the
        chart kit that they include, one step after another; and every file
        those include."""
        area = posixpath.dirname(page_files[0]) + "/" if page_files else None
        seen = set()
        todo = list(page_files)
        names = set()
        included = set()
        while todo:
            path = todo.pop()
            if path in seen or not self.tree.exists(path):
                continue
            seen.add(path)
            names |= {t.text for t in self.tree.code(path) if t.kind == tk.IDENT}
            for include in self.tree.includes(path):
                included.add(include.path)
                if include.path.startswith((area or "//", f"{APP}/chart/")) and include.path.endswith(".h"):
                    todo += [include.path, include.path[:-2] + ".cpp"]
        return names, included

    def _calls(self, cell, groups):
        tables = [f"{NETWORK}/{group}.h" for group in groups] or \
            [path for path in self.tree.sources(NETWORK) if path.endswith("_api.h")]
        files = []
        for span in guide.code_spans(cell):
            if "/" in span:
                files += self.named(span)
                continue
            table = next((path for path in tables if self.tree.exists(path)
                          and span in {t.text for t in self.tree.code(path)}), None)
            if table is None:
                self.fail(f"`{span}` is declared in no network table of the row's groups ({', '.join(groups)})"
                          if groups else f"`{span}` is declared in no network table")
                continue
            self.declared.append((table, span))
            path = call_path(self.tree, table[:-2] + ".cpp", span)
            double = f"{DOUBLE}/detail/{posixpath.basename(table)[:-2]}.cpp"
            if path and groups and path not in registered_paths(self.tree, double):
                self.fail(f"`{span}` calls {path}, which {double} does not register")
        return files

    def _records(self, cell):
        pending = []
        for span in guide.code_spans(cell) + [""]:
            if "/" in span or not span:
                folder = f"{APP}/{span}" if span else f"{APP}/model"
                files = self.tree.sources(folder)
                if span and not files:
                    self.fail(f"`{span}` names no folder of sources")
                for record in pending:
                    if files and not any(_defines_record(self.tree.code(path), record) for path in files):
                        self.fail(f"`{record}` is not defined under `{span or 'model/'}`")
                    elif files:
                        self.defined.append(record)
                pending = []
            else:
                pending.append(span)


def _defines_record(tokens, name):
    if name in defined_classes(tokens):
        return True
    return any(t.is_ident("VELDRUN_RECORD") and tokens[i + 2].text == name for i, t in enumerate(tokens[:-2]))


def declaration_names(tree, table, call):
    """The names in the declaration of `call` in a network table."""
    tokens = tree.code(table)
    names = set()
    start = 0
    for i, token in enumerate(tokens):
        if token.is_punct(";", "{", "}"):
            start = i + 1
        elif token.is_ident(call) and i + 1 < len(tokens) and tokens[i + 1].is_punct("("):
            names |= {t.text for t in tokens[start:i] if t.kind == tk.IDENT}
    return names


def call_path(tree, path, call):
    """The service path a call of the network table sends to ("{}" for a
    segment from outside), or None when it cannot be read."""
    if not tree.exists(path):
        return None
    tokens = tree.code(path)
    for i, token in enumerate(tokens[:-1]):
        if not (token.is_ident(call) and tokens[i + 1].is_punct("(")):
            continue
        body = tk.matching(tokens, i + 1) + 1
        while body < len(tokens) and not tokens[body].is_punct("{", ";"):
            body += 1
        if body >= len(tokens) or not tokens[body].is_punct("{"):
            continue
        inside = tokens[body:tk.matching(tokens, body)]
        for j, t in enumerate(inside):
            if t.is_ident("pathWith") and j + 2 < len(inside) and inside[j + 2].kind == tk.STRING:
                args = inside[j + 1:tk.matching(inside, j + 1)]
                strings = [a.value for a in args if a.kind == tk.STRING]
                return strings[0] + "/{}" + (strings[1] if len(strings) > 1 else "")
            if t.kind == tk.STRING and t.value.startswith("/"):
                return t.value
    return None


def registered_paths(tree, path):
    """The paths a double's file registers (`router.add(method, path, …)`),
    each "{name}" segment read as "{}"."""
    if not tree.exists(path):
        return set()
    tokens = tree.code(path)
    constants = {tokens[i].text: tokens[i + 2].value for i in range(len(tokens) - 2)
                 if tokens[i].kind == tk.IDENT and tokens[i + 1].is_punct("=") and tokens[i + 2].kind == tk.STRING}
    found = set()
    for i, token in enumerate(tokens[:-2]):
        if not (token.is_ident("add") and tokens[i + 1].is_punct("(")):
            continue
        args = tokens[i + 2:tk.matching(tokens, i + 1)]
        comma = next((k for k, t in enumerate(args) if t.is_punct(",")), None)
        if comma is None:
            continue
        text = ""
        for t in args[comma + 1:]:
            if t.is_punct(","):
                break
            if t.kind == tk.STRING:
                text += t.value
            elif t.kind == tk.IDENT:
                text += constants.get(t.text, "")
        found.add(re.sub(r"\{[^}/]*\}", "{}", text))
    return found
