"""scripts/check-rules ROOT [family…]: runs the rule families on a tree;
scripts/check-rules --list-families: names them, one a line (the build makes
a test of each)."""

import argparse
import sys

from . import (awaits, buttons, cut_texts, dialog_openers, feature_map, focus_marks, guide_paths, layering,
               overlay_toasts, page_context, page_outcomes, route_texts, shadows, shortcuts, test_waits, theme_colours)
from .tree import Tree

FAMILIES = {
    "layering": layering.check,
    "shortcuts": shortcuts.check,
    "dialog_openers": dialog_openers.check,
    "overlay_toasts": overlay_toasts.check,
    "page_outcomes": page_outcomes.check,
    "route_texts": route_texts.check,
    "guide_paths": guide_paths.check,
    "feature_map": feature_map.check,
    "awaits": awaits.check,
    "page_context": page_context.check,
    "focus_marks": focus_marks.check,
    "theme_colours": theme_colours.check,
    "shadows": shadows.check,
    "cut_texts": cut_texts.check,
    "buttons": buttons.check,
    "test_waits": test_waits.check,
}


def run(root, families, out=sys.stdout):
    """Prints each finding; answers how many there were (a family that cannot
    read what it needs counts as one)."""
    tree = Tree(root)
    count = 0
    for family in families:
        try:
            findings = FAMILIES[family](tree)
        except (FileNotFoundError, route_texts.NoRoutes, feature_map.MapMissing) as error:
            print(f"{family}: {error}", file=out)
            count += 1
            continue
        for finding in findings:
            print(finding, file=out)
        count += len(findings)
    return count


def main(argv=None):
    parser = argparse.ArgumentParser(prog="check-rules", description="Checks the tree against the rules of docs/CODING.md.")
    parser.add_argument("--list-families", action="store_true", help="name the families, one a line, and stop")
    parser.add_argument("root", nargs="?", help="the source tree")
    parser.add_argument("families", nargs="*", metavar="family", help=f"any of: {', '.join(FAMILIES)} (all when none)")
    args = parser.parse_args(argv)
    if args.list_families:
        print("\n".join(FAMILIES))
        return 0
    if args.root is None:
        parser.error("name the source tree")
    unknown = [name for name in args.families if name not in FAMILIES]
    if unknown:
        parser.error(f"unknown family {', '.join(unknown)}; the families are {', '.join(FAMILIES)}")
    count = run(args.root, args.families or list(FAMILIES))
    if count:
        print(f"check-rules: {count} finding(s) against the rules of docs/CODING.md", file=sys.stderr)
        return 1
    return 0
