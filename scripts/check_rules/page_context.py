"""page_context: a page reaches the clock, the metrics and timers through its
context, never by itself.

In `veldrun_client/src/pages/`: Qt's clocks (`QDate::currentDate`,
`QDateTime::currentDateTime` and its epoch readings, `QTime::currentTime`)
and the standard library's (`std::chrono::steady_clock` and the other
`*_clock`s), a `PageMetrics` made on the spot (`PageMetrics()`,
`PageMetrics{}`), the root key (`globalNavigatorKey`), any `QTimer`,
`QElapsedTimer`, `QBasicTimer` or `QDeadlineTimer` (aliases too) and a
QObject timer of the page's own (`startTimer(`) are findings.
"""

from . import tokens as tk
from .code import APP
from .tree import Finding

PAGES = f"{APP}/pages"
CLOCKS = {("QDate", "currentDate"), ("QDateTime", "currentDateTime"), ("QDateTime", "currentDateTimeUtc"),
          ("QDateTime", "currentMSecsSinceEpoch"), ("QDateTime", "currentSecsSinceEpoch"), ("QTime", "currentTime")}
TIMERS = {"QTimer", "QElapsedTimer", "QBasicTimer", "QDeadlineTimer"}
STD_CLOCKS = {"steady_clock", "system_clock", "high_resolution_clock", "utc_clock", "tai_clock", "gps_clock",
              "file_clock"}
TIMER_HOW = "timers come from context.clock() (PageTimer, toolkit::startHeldBy)"
CLOCK_HOW = "the time and today's date come from context.clock()"


def check(tree):
    found = []
    for path in tree.sources(PAGES):
        findings = []
        tokens = tree.code(path)
        timers = tk.names_of(tokens, TIMERS)
        for i, token in enumerate(tokens):
            if token.kind == tk.INCLUDE:
                if token.value.split("/")[-1] in TIMERS:
                    findings.append(Finding(path, token.line, f"includes {token.value}: {TIMER_HOW}", "page_timers"))
                continue
            if token.kind != tk.IDENT:
                continue
            after = tokens[i + 1] if i + 1 < len(tokens) else None
            if token.text in timers:
                findings.append(Finding(path, token.line, f"a {token.text}: {TIMER_HOW}", "page_timers"))
            elif token.text == "startTimer" and after is not None and after.is_punct("("):
                findings.append(Finding(path, token.line, f"a QObject timer (startTimer): {TIMER_HOW}", "page_timers"))
            elif token.text in STD_CLOCKS:
                findings.append(Finding(path, token.line, f"std::chrono::{token.text}: {CLOCK_HOW}", "page_context"))
            elif (i >= 2 and tokens[i - 1].is_punct("::") and (tokens[i - 2].text, token.text) in CLOCKS):
                findings.append(Finding(path, tokens[i - 2].line, f"{tokens[i - 2].text}::{token.text}: {CLOCK_HOW}",
                                        "page_context"))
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
