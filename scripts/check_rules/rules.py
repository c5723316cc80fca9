"""Where the guide states each rule a finding names, in one table: a check
names the rule it keeps by its key here, and a finding prints the guide's
section and rule number from it."""

from .tree import GUIDE

# key: (section of the guide, rule number in it, 0 for none)
RULES = {
    "folders": ("Folders and which way includes run", 0),
    "app_floors": ("The app's floors", 0),
    "chart_floors": ("The chart library's floors", 0),
    "guide_paths": ("Folders and which way includes run", 0),
    "async": ("Async", 0),
    "toasts": ("Errors", 0),
    "page_context": ("Building a page", 1),
    "page_network": ("Building a page", 3),
    "page_outcomes": ("Building a page", 5),
    "page_timers": ("Building a page", 7),
    "route_texts": ("Building a page", 7),
    "escape_key": ("Building a page", 8),
    "keys": ("Building a page", 9),
    "dialogs": ("Building a page", 11),
    "chart_face": ("Driving a chart from a page", 0),
    "feature_map": ("Feature map", 0),
}


def where(rule):
    """How a finding of `rule` points at the guide."""
    section, number = RULES[rule]
    return f'see {GUIDE}, "{section}"' + (f", rule {number}" if number else "")
