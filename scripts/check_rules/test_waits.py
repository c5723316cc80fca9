"""test_waits: a test waits for the event it needs, never a fixed time, with
the one wait until a condition holds, and a test that proves a Qt timer does
nothing gives that timer its turn.

In the tests' sources (each library's `tests/`, `testing/test_main/`,
`testing/service_double/tests/`):
- a fixed wait: `QTest::qWait(…)` (not `qWaitFor`), `QThread::sleep`,
  `msleep` or `usleep`, `std::this_thread::sleep_for` or `sleep_until`, a
  bare `sleep`, `usleep` or `nanosleep`; an event loop that only a timer
  ends (`QTimer::singleShot(ms, &loop, &QEventLoop::quit)` with nothing
  else quitting `loop`); a loop that runs the event loop until a clock
  says so and asks nothing else (`while (!deadline.hasExpired())
  processEvents();`). A line that must keep one says why in its comment:
  `// fixed wait: <reason>`.
- another wait until a condition holds than the one, `waitUntil`
  (testing/test_main/wait_until.h; a service fixture's own is the same):
  `QTest::qWaitFor(…)`, a bare `qWaitFor(…)` or its using-declaration; and a
  loop of a test's own that runs the event loop (`processEvents`,
  `sendPostedEvents`) and does nothing else but read a condition: a wait
  loop (`while (!done()) processEvents();`, a counted loop that also reads a
  condition or breaks on one), or a loop that lets the layout settle (a
  counted loop of turns, `for (int i = 0; i < 5; ++i) processEvents();`,
  one that watches places until they hold, or one that also runs a layout's
  own passes, `layout()->activate()`), whose one way is `settleLayout`
  (the page fixture's, on `testing::settleLayout` of
  testing/test_main/settle_layout.h). The shared waits of
  testing/test_main/ are those ways. A loop that acts on each turn (a key
  pressed, a size set) and a loop over a table's cases are neither.
- an absence read too early: in a test of a Qt timer (the file or a
  fixture of its own it includes names `isPolling`, `setPollInterval`,
  `kFastPoll`, `kPollInterval`, `kStartupDelay`, `waitPastQtTimers` or
  `allRepliesInAfter`, or the file makes the app, `MyApp`), a check after a
  bare `allRepliesIn()` that reads again a count taken earlier in the body
  (`EXPECT_EQ(checks(), seen)`, `requestsSince(before, …)`), or reads the
  double's log empty (`double_.requests().empty()`), with neither a
  page-clock `advance` nor a Qt timer's turn between. `allRepliesIn()`
  fires no timer that is not due: wait with `allRepliesInAfter(interval)`
  (or `waitPastQtTimers`).
"""

import re

from . import tokens as tk
from .tree import Finding

FIXED = "fixed_waits"
ONE_WAIT = "one_wait"
WAIT_LOOP = "wait_loop"
SETTLE_LOOP = "settle_loop"
ABSENCE = "qt_timer_absence"
TEST_FOLDERS = ("veldrun_client/tests", "lumo_kline/tests", "toolkit/tests", "testing/test_main",
                "testing/service_double/tests")
MARK = re.compile(r"//.*\bfixed wait: *\S")
FIXED_HOW = ("wait for the event the test needs (waitUntil, QSignalSpy::wait, waitForRequest, "
             "allRepliesIn; a Qt timer's turn: waitPastQtTimers), or say why the line keeps a fixed time "
             "(// fixed wait: <reason>)")
ONE_WAIT_HOW = "the tests' one wait until a condition holds is waitUntil (testing/test_main/wait_until.h)"
SETTLE_HOW = ("the tests' one way to let the layout settle is settleLayout(widget) (the page fixture's, or "
              "testing::settleLayout of testing/test_main/settle_layout.h)")
# Where the shared waits live: their own loops are the one ways.
SHARED_WAITS = "testing/test_main/"
CONTROL_WORDS = {"for", "return", "sizeof", "static_cast", "const_cast", "reinterpret_cast", "decltype",
                 "SCOPED_TRACE"}
# What a loop of a test's own runs the event loop with.
LOOP_EVENT_RUNS = {"processEvents", "sendPostedEvents"}
# A layout's own passes (`layout()->activate()`), which a settle loop may
# run besides the event loop: no action of a test's.
LAYOUT_PASSES = {"layout", "activate", "invalidate"}
# Reads of a place, which a settle loop watches.
PLACE_READ = re.compile(r"[Pp]lace|^(geometry|frameGeometry|rect|contentsRect|pos|size|sizeHint|mapTo|mapToGlobal|"
                        r"mapFrom|mapFromGlobal|width|height|x|y)$")
ABSENCE_HOW = ("allRepliesIn() fires no timer that is not due: an absence after a Qt timer's turn waits with "
               "allRepliesInAfter(interval) or waitPastQtTimers")
SLEEPS = {("QTest", "qWait"), ("QThread", "sleep"), ("QThread", "msleep"), ("QThread", "usleep"),
          ("this_thread", "sleep_for"), ("this_thread", "sleep_until")}
BARE_SLEEPS = {"qWait", "sleep", "usleep", "nanosleep", "msleep", "sleep_for", "sleep_until"}
CLOCK_READS = {"hasExpired", "elapsed", "remainingTime", "nsecsElapsed", "remainingTimeNSecs",
               "currentMSecsSinceEpoch", "currentDateTime", "now", "count", "time_since_epoch", "msecsTo",
               "steadyClockMs"}
EVENT_RUNS = {"processEvents", "qWait", "exec", "sendPostedEvents"}
# Names of the Qt timers a test may run (the PK room poll, the app's
# start-up calls' delay) and of the waits that give one its turn; a test
# file that makes the app itself (MyApp) waits on its start-up delay.
QT_TIMER_NAMES = {"isPolling", "setPollInterval", "kFastPoll", "kPollInterval", "kStartupDelay",
                  "waitPastQtTimers", "allRepliesInAfter"}
APP = "MyApp"
# Shared support, included everywhere: what it names says nothing of a test.
SUPPORT = ("veldrun_client/tests/support/", "testing/")
WAITS = {"allRepliesIn", "allRepliesInAfter", "waitUntil", "waitForRequest", "waitForRequests", "waitPastQtTimers",
         "wait", "waitFor", "waitForRows", "finish", "noRequestInFlight"}
INTEGERS = {"int", "size_t", "qsizetype", "unsigned", "long", "qint64", "quint64", "int64_t", "uint64_t"}
COUNTS = re.compile(r"count|Count|size|checks|Checks|requests|Requests|times|Times")
CHECKS = re.compile(r"^(EXPECT|ASSERT)_")


def check(tree):
    findings = []
    for path in tree.sources(*TEST_FOLDERS):
        tokens = tree.code(path)
        marked = {number for number, line in enumerate(tree.text(path).split("\n"), 1) if MARK.search(line)}
        for line, what in _fixed_waits(tokens):
            if line not in marked:
                findings.append(Finding(path, line, f"{what}: {FIXED_HOW}", FIXED))
        for line, what in _other_waits(tokens):
            findings.append(Finding(path, line, f"{what}: {ONE_WAIT_HOW}", ONE_WAIT))
        if not path.startswith(SHARED_WAITS):
            for line, settles in _own_loops(tokens):
                if settles:
                    findings.append(Finding(path, line, f"a loop that lets the layout settle: {SETTLE_HOW}",
                                            SETTLE_LOOP))
                else:
                    findings.append(Finding(path, line, f"a wait loop of the test's own: {ONE_WAIT_HOW}",
                                            WAIT_LOOP))
        if _tests_a_qt_timer(tree, path):
            for line, what in _early_absences(tokens):
                findings.append(Finding(path, line, f"{what}: {ABSENCE_HOW}", ABSENCE))
    return findings


def _fixed_waits(tokens):
    found = []
    lines = set()

    def add(line, what):
        if line not in lines:
            lines.add(line)
            found.append((line, what))

    for i, token in enumerate(tokens):
        if token.kind != tk.IDENT or i + 1 >= len(tokens):
            continue
        after = tokens[i + 1]
        qualified = i >= 2 and tokens[i - 1].is_punct("::")
        if after.is_punct("(") and qualified and (tokens[i - 2].text, token.text) in SLEEPS:
            add(token.line, f"{tokens[i - 2].text}::{token.text}, a fixed wait")
        elif after.is_punct("(") and not qualified and token.text in BARE_SLEEPS \
                and not (i > 0 and tokens[i - 1].is_punct(".", "->")) and not _declares(tokens, i):
            add(token.line, f"{token.text}, a fixed wait")
        elif token.text == "singleShot" and after.is_punct("("):
            loop = _quits_a_loop(tokens, i + 1)
            if loop is not None and not _quit_otherwise(tokens, i, loop):
                add(token.line, f"an event loop ({loop}) that only a timer ends, a fixed wait")
        elif token.is_ident("while") and after.is_punct("("):
            closing = tk.matching(tokens, i + 1)
            if _only_a_clock(tokens[i + 2:closing]) and _runs_events_around(tokens, i, closing):
                add(token.line, "a loop that runs events until a clock says so, a fixed wait")
    return found


def _other_waits(tokens):
    """Each `QTest::qWaitFor(`, bare `qWaitFor(` or `using QTest::qWaitFor`."""
    found = []
    for i, token in enumerate(tokens):
        if not token.is_ident("qWaitFor") or (i > 0 and tokens[i - 1].is_punct(".", "->")):
            continue
        using = i >= 3 and tokens[i - 1].is_punct("::") and tokens[i - 3].is_ident("using")
        called = i + 1 < len(tokens) and tokens[i + 1].is_punct("(")
        if (using or called) and not _declares(tokens, i):
            found.append((token.line, "QTest::qWaitFor, another wait until"))
    return found


def _own_loops(tokens):
    """(line, settles) of each loop that runs the event loop and does
    nothing else but read a condition and run a layout's passes; `settles`
    for a loop of turns, one that watches places or one that lays out, else
    it waits for a condition."""
    found = []
    for i, token in enumerate(tokens):
        loop = _loop_at(tokens, i)
        if loop is None:
            continue
        kind, condition, body = loop
        calls = _calls(body)
        if not any(name in LOOP_EVENT_RUNS for name in calls):
            continue
        others = [name for name in calls
                  if name not in LOOP_EVENT_RUNS and name not in LAYOUT_PASSES and not PLACE_READ.search(name)]
        if kind == "for" and any(t.is_punct(":") for t in _top_level(condition)):
            continue  # a loop over cases
        if kind == "while" and _only_a_clock(condition):
            continue  # a fixed wait, found as one
        if others:
            continue  # it acts on each turn
        watches = any(t.kind == tk.IDENT and PLACE_READ.search(t.text) for t in condition + body)
        counted = kind == "for" and _counts_only(condition) and not any(t.is_ident("break", "return") for t in body)
        lays_out = any(name in LAYOUT_PASSES for name in calls)
        found.append((token.line, counted or watches or lays_out))
    return found


def _calls(body):
    """The names a loop's body calls, but in the conditions it reads (`if
    (…)`): a check is no action."""
    calls = []
    skip_to = -1
    for j, t in enumerate(body[:-1]):
        if j <= skip_to:
            continue
        if t.is_ident("if", "while", "switch") and body[j + 1].is_punct("("):
            skip_to = tk.matching(body, j + 1)
            continue
        if t.kind == tk.IDENT and t.text not in CONTROL_WORDS and body[j + 1].is_punct("("):
            calls.append(t.text)
    return calls


def _top_level(condition):
    """The tokens of a loop's head outside any brackets."""
    top = []
    depth = 0
    for t in condition:
        if t.is_punct("(", "[", "{"):
            depth += 1
        elif t.is_punct(")", "]", "}"):
            depth -= 1
        elif depth == 0:
            top.append(t)
    return top


def _counts_only(head):
    """Whether a `for` head only counts turns: no call and no member read in
    its condition (`int i = 0; i < 5; ++i`)."""
    parts = [[]]
    for t in _top_level(head):
        if t.is_punct(";"):
            parts.append([])
        else:
            parts[-1].append(t)
    condition = parts[1] if len(parts) > 1 else parts[0]
    for j, t in enumerate(condition):
        if t.is_punct(".", "->", "!", "&&", "||"):
            return False
        if t.kind == tk.IDENT and j + 1 < len(condition) and condition[j + 1].is_punct("("):
            return False
    return True


def _loop_at(tokens, i):
    """(kind, head, body) of the loop that starts at tokens[i]; None when
    none does (the `while` that ends a `do` belongs to it)."""
    token = tokens[i]
    if token.is_ident("for", "while") and i + 1 < len(tokens) and tokens[i + 1].is_punct("("):
        if token.text == "while" and i > 0 and tokens[i - 1].is_punct("}"):
            start = tk.matching(tokens, i - 1)
            if start > 0 and tokens[start - 1].is_ident("do"):
                return None
        closing = tk.matching(tokens, i + 1)
        head = tokens[i + 2:closing]
        if closing + 1 < len(tokens) and tokens[closing + 1].is_punct("{"):
            body = tokens[closing + 2:tk.matching(tokens, closing + 1)]
        else:
            end = closing + 1
            while end < len(tokens) and not tokens[end].is_punct(";"):
                end += 1
            body = tokens[closing + 1:end + 1]
        return token.text, head, body
    if token.is_ident("do") and i + 1 < len(tokens) and tokens[i + 1].is_punct("{"):
        closing = tk.matching(tokens, i + 1)
        head = []
        if closing + 2 < len(tokens) and tokens[closing + 1].is_ident("while") and tokens[closing + 2].is_punct("("):
            head = tokens[closing + 3:tk.matching(tokens, closing + 2)]
        return "while", head, tokens[i + 2:closing]
    return None


def _declares(tokens, i):
    """Whether the name at tokens[i] is declared or defined here (a type
    before it)."""
    return i > 0 and (tokens[i - 1].kind == tk.IDENT and tokens[i - 1].text not in ("return", "co_await")
                      or tokens[i - 1].is_punct("*", "&", ">"))


def _quits_a_loop(tokens, opening):
    """The loop a `singleShot(…, &loop, &QEventLoop::quit)` call ends, or None."""
    closing = tk.matching(tokens, opening)
    arguments = tokens[opening + 1:closing]
    names = [t.text for t in arguments if t.kind == tk.IDENT]
    if "QEventLoop" not in names or not ("quit" in names or "exit" in names):
        return None
    for j, t in enumerate(arguments[:-1]):
        if t.is_punct("&") and arguments[j + 1].kind == tk.IDENT and arguments[j + 1].text != "QEventLoop":
            return arguments[j + 1].text
    return None


def _quit_otherwise(tokens, at, loop):
    """Whether something but timers quits `loop` for the run the timer at
    tokens[at] ends (`loop.quit()` or a connection to its quit, from the
    loop's last run before to its next one)."""
    start, end = _enclosing_body(tokens, at)
    runs = [j for j in range(start, end) if _runs(tokens, j, loop)]
    start = max([j for j in runs if j < at], default=start)
    end = min([j for j in runs if j > at], default=end)
    for j in range(start, end):
        token = tokens[j]
        if token.is_ident(loop) and j + 2 < end and tokens[j + 1].is_punct(".", "->") \
                and tokens[j + 2].is_ident("quit", "exit"):
            return True
        if token.is_ident("connect") and j + 1 < end and tokens[j + 1].is_punct("("):
            arguments = tokens[j + 2:tk.matching(tokens, j + 1)]
            if any(t.is_ident(loop) for t in arguments) and any(t.is_ident("quit", "exit") for t in arguments):
                return True
    return False


def _runs(tokens, j, loop):
    """Whether tokens[j] starts `loop.exec(`."""
    return tokens[j].is_ident(loop) and j + 2 < len(tokens) and tokens[j + 1].is_punct(".", "->") \
        and tokens[j + 2].is_ident("exec")


def _enclosing_body(tokens, at):
    """(start, end) of the function body around tokens[at] (the whole file
    outside one)."""
    for start, end in _bodies(tokens):
        if start < at < end:
            return start, end
    return 0, len(tokens)


def _only_a_clock(condition):
    """Whether a loop's condition reads a clock and nothing else."""
    reads_clock = False
    for j, token in enumerate(condition):
        if token.kind != tk.IDENT:
            continue
        after = condition[j + 1] if j + 1 < len(condition) else None
        if token.text in CLOCK_READS:
            reads_clock = True
        elif after is not None and after.is_punct(".", "->", "::"):
            continue  # what a clock is read on
        elif re.match(r"k[A-Z]", token.text) or token.text in ("std", "chrono", "milliseconds", "seconds"):
            continue
        else:
            return False
    return reads_clock


def _runs_events_around(tokens, at, closing):
    """Whether the loop of the `while` at tokens[at] runs the event loop:
    in its body, or in the body of the `do` it ends."""
    if closing + 1 < len(tokens) and tokens[closing + 1].is_punct("{"):
        body = tokens[closing + 1:tk.matching(tokens, closing + 1)]
    elif closing + 1 < len(tokens) and not tokens[closing + 1].is_punct(";"):
        end = closing + 1
        while end < len(tokens) and not tokens[end].is_punct(";"):
            end += 1
        body = tokens[closing + 1:end]
    elif at > 0 and tokens[at - 1].is_punct("}"):
        body = tokens[tk.matching(tokens, at - 1):at]
    else:
        body = []
    return any(t.kind == tk.IDENT and t.text in EVENT_RUNS for t in body)


def _tests_a_qt_timer(tree, path):
    """Whether the file, or a fixture of its own it includes, names a Qt
    timer; or the file makes the app."""
    if any(t.is_ident(APP) for t in tree.code(path)):
        return True
    files = [path] + [include.path for include in tree.includes(path)
                      if include.path.startswith(TEST_FOLDERS) and not include.path.startswith(SUPPORT)
                      and tree.exists(include.path)]
    return any(t.kind == tk.IDENT and t.text in QT_TIMER_NAMES for name in files for t in tree.code(name))


def _bodies(tokens):
    """(start, end) of each outermost function body."""
    found = []
    i = 0
    while i < len(tokens):
        if tokens[i].is_punct("{") and i > 0 and (tokens[i - 1].is_punct(")") or
                                                    tokens[i - 1].is_ident("override", "const", "noexcept")):
            end = tk.matching(tokens, i)
            found.append((i, end))
            i = end + 1
            continue
        i += 1
    return found


def _early_absences(tokens):
    found = []
    for start, end in _bodies(tokens):
        counts = {}  # name: where it was taken
        moves = []  # where the page clock moved, or a Qt timer had its turn
        last_wait = None
        for k in range(start, end):
            token = tokens[k]
            if token.kind != tk.IDENT or k + 1 >= end:
                continue
            after = tokens[k + 1]
            if after.is_punct("=") and _is_a_count(tokens, k, end):
                counts[token.text] = k
            elif token.text in ("advance", "allRepliesInAfter", "waitPastQtTimers") and after.is_punct("("):
                moves.append(k)
            if token.text in WAITS and after.is_punct("("):
                last_wait = (token.text, k)
            elif CHECKS.match(token.text) and after.is_punct("(") and last_wait and last_wait[0] == "allRepliesIn":
                arguments = tokens[k + 2:tk.matching(tokens, k + 1)]
                again = [t.text for t in arguments if t.kind == tk.IDENT and t.text in counts
                         and not any(counts[t.text] < move < k for move in moves)]
                reads = any(t.kind == tk.IDENT and j + 1 < len(arguments) and arguments[j + 1].is_punct("(")
                            for j, t in enumerate(arguments))
                if again and reads:
                    found.append((token.line, f"{again[0]} read again after allRepliesIn() alone"))
                elif _reads_the_log_empty(arguments) and not any(start < move < k for move in moves):
                    found.append((token.line, "the double's log read empty after allRepliesIn() alone"))
    return found


def _is_a_count(tokens, k, end):
    """Whether `name = …` at tokens[k] declares an integer taken from a count
    (`const int seen = checks();`, `auto n = double_.requests().size();`)."""
    j = k - 1
    type_names = []
    while j >= 0 and (tokens[j].kind == tk.IDENT or tokens[j].is_punct("::")):
        type_names.append(tokens[j].text)
        j -= 1
    if not type_names:
        return False
    stop = k + 2
    while stop < end and not tokens[stop].is_punct(";"):
        stop += 1
    initialiser = tokens[k + 2:stop]
    calls = [t.text for j, t in enumerate(initialiser[:-1]) if t.kind == tk.IDENT and initialiser[j + 1].is_punct("(")]
    integer = bool(set(type_names) & INTEGERS) or (calls and calls[-1] in ("size", "count", "length"))
    return integer and any(COUNTS.search(name) for name in calls)


def _reads_the_log_empty(arguments):
    """`double_.requests().empty()`: nothing sent at all."""
    names = [t.text for t in arguments if t.kind == tk.IDENT]
    return len(names) >= 2 and names[-2:] == ["requests", "empty"]
