"""page_context: a page reaches the clock, the metrics and timers through its
context, never by itself.

In `veldrun_client/src/pages/`: Qt's clocks (`QDate::currentDate`,
`QDateTime::currentDateTime` and its epoch readings, `QTime::currentTime`), a
`PageMetrics` made on the spot (`PageMetrics()`, `PageMetrics{}`), the root
key (`globalNavigatorKey`), and any `QTimer` or `QElapsedTimer` (aliases
too) are findings.
"""

from . import tokens as tk
from .code import APP
from .tree import Finding

PAGES = f"{APP}/pages"
CLOCKS = {("QDate", "currentDate"), ("QDateTime", "currentDateTime"), ("QDateTime", "currentDateTimeUtc"),
          ("QDateTime", "currentMSecsSinceEpoch"), ("QDateTime", "currentSecsSinceEpoch"), ("QTime", "currentTime")}
TIMERS = {"QTimer", "QElapsedTimer", "QBasicTimer"}


def check(tree):
    found = []
    for path in tree.sources(PAGES):
        findings = []
        tokens = tree.code(path)
        timers = tk.names_of(tokens, TIMERS)
        for i, token in enumerate(tokens):
            if token.kind == tk.INCLUDE:
                if token.value.split("/")[-1] in TIMERS:
                    findings.append(Finding(path, token.line, f"includes {token.value}: timers come from "
                                            "context.clock() (PageTimer, toolkit::startHeldBy)", "page_timers"))
                continue
            if token.kind != tk.IDENT:
                continue
            after = tokens[i + 1] if i + 1 < len(tokens) else None
            if token.text in timers:
                findings.append(Finding(path, token.line, f"a {token.text}: timers come from context.clock() "
                                        "(PageTimer, toolkit::startHeldBy)", "page_timers"))
            elif (i >= 2 and tokens[i - 1].is_punct("::") and (tokens[i - 2].text, token.text) in CLOCKS):
                findings.append(Finding(path, tokens[i - 2].line, f"{tokens[i - 2].text}::{token.text}: the time and "
                                        "today's date come from context.clock()", "page_context"))
            elif (token.text == "PageMetrics" and after is not None and after.is_punct("(", "{")
                  and i + 2 < len(tokens) and tokens[i + 2].is_punct(")", "}")):
                findings.append(Finding(path, token.line, "a PageMetrics made on the spot: lengths come from "
                                        "context.metrics()", "page_context"))
            elif token.text == "globalNavigatorKey":
                findings.append(Finding(path, token.line, "the root key in a page: the page reaches the router, "
                                        "feedback, clock and metrics through its context", "page_context"))
        lines = set()
        for finding in findings:
            if finding.line not in lines:
                lines.add(finding.line)
                found.append(finding)
    return found
