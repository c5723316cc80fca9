"""The guide read as Markdown: its lines outside code blocks and their code spans."""

import re

from .tree import GUIDE


def spans(text):
    """Each code span of the guide outside fenced blocks: (line it starts on,
    its text, the heading it is under). A span may run on into the next line."""
    found = []
    fenced = False
    carried = ""
    heading = ""
    start = 0
    for number, line in enumerate(text.split("\n"), 1):
        if re.match(r"^[ \t]*```", line):
            fenced = not fenced
            continue
        if fenced:
            continue
        if re.match(r"^#+ ", line):
            heading = line.lstrip("#").strip()
            carried = ""
        if not carried:
            start = number
            rest = line
        else:
            rest = carried + " " + line
        carried = ""
        while True:
            m = re.match(r"^[^`]*`([^`]*)`(.*)$", rest)
            if not m:
                break
            found.append((start, m.group(1), heading))
            rest = m.group(2)
            start = number
        m = re.match(r"^[^`]*(`.*)$", rest)
        if m:
            carried = m.group(1)
        else:
            start = number
    return found


def table_rows(text, section):
    """The rows of the tables of the section `## <section>`: (line, cells),
    None when there is no such section."""
    rows = None
    inside = False
    for number, line in enumerate(text.split("\n"), 1):
        if re.match(r"^#+ ", line):
            inside = re.fullmatch(rf"## {re.escape(section)}\s*", line) is not None
            if inside:
                rows = []
            continue
        if inside and line.startswith("|"):
            rows.append((number, [cell.strip() for cell in line.strip().strip("|").split("|")]))
    return rows


def code_spans(cell):
    """The code spans of a table cell, in order."""
    return cell.split("`")[1:-1:2]


def read(tree, page=GUIDE):
    if not tree.exists(page):
        raise FileNotFoundError(f"no {page} below {tree.root}")
    return tree.text(page)
