"""Where the rules page states each rule a finding names, in one table: a
check names the rule it keeps by its key here, and a finding prints the rules
page's section and rule number from it."""

from .tree import GUIDE

# key: (section of the rules page, rule number in it)
RULES = {
    "folders": ("Where code goes", 1),
    "app_floors": ("Where code goes", 1),
    "chart_floors": ("Where code goes", 1),
    "page_network": ("Where code goes", 2),
    "chart_face": ("Where code goes", 3),
    "page_context": ("Pages", 6),
    "page_timers": ("Pages", 7),
    "page_outcomes": ("Pages", 9),
    "route_texts": ("Pages", 12),
    "theme_colours": ("Pages", 13),
    "shadows": ("Pages", 13),
    "buttons": ("Pages", 13),
    "cut_texts": ("Pages", 14),
    "keys": ("Keys and overlays", 15),
    "escape_key": ("Keys and overlays", 16),
    "focus_marks": ("Keys and overlays", 17),
    "dialogs": ("Keys and overlays", 18),
    "toasts": ("Keys and overlays", 19),
    "async": ("Notifiers and async", 20),
    "state_changes": ("Notifiers and async", 22),
    "fixed_waits": ("Tests and the guide", 27),
    "one_wait": ("Tests and the guide", 27),
    "wait_loop": ("Tests and the guide", 27),
    "settle_loop": ("Tests and the guide", 27),
    "qt_timer_absence": ("Tests and the guide", 27),
    "guide_paths": ("Tests and the guide", 29),
    "feature_map": ("Tests and the guide", 29),
}


def where(rule):
    """How a finding of `rule` points at the guide."""
    section, number = RULES[rule]
    return f'see {GUIDE}, "{section}"' + (f", rule {number}" if number else "")
