"""page_outcomes: pages read how a load or action ended from its outcome,
never from a notifier state's `errorMessage`.

Any member read of `errorMessage` in a page file counts (`state.errorMessage`,
`notifier->state().errorMessage`, `&XState::errorMessage`); a local of that
name does not.
"""

from . import tokens as tk
from .code import APP
from .tree import Finding

PAGES = f"{APP}/pages/"
RULE = "page_outcomes"
WHY = ("errorMessage read in a page: read the awaited load's or action's LoadOutcome "
       "(loadFailure(outcome)), or one the notifier publishes")


def check(tree):
    findings = []
    for path in tree.sources(PAGES.rstrip("/")):
        tokens = tree.code(path)
        for i, token in enumerate(tokens):
            if token.is_ident("errorMessage") and i > 0 and tokens[i - 1].is_punct(".", "->", "::"):
                findings.append(Finding(path, token.line, WHY, RULE))
    return findings
