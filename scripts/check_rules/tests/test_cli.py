import os
import subprocess
import sys
import unittest

from check_rules import main
from check_rules.rules import RULES
from check_rules.tests.support import PlantedTree

SCRIPTS = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ENTRY = os.path.join(SCRIPTS, "check-rules")
REPOSITORY_GUIDE = os.path.join(os.path.dirname(SCRIPTS), "docs", "CODING.md")


class CommandLine(PlantedTree):
    def run_tool(self, *args):
        return subprocess.run([sys.executable, ENTRY, self.root, *args], capture_output=True, text=True)

    def test_a_clean_tree_passes_every_family(self):
        done = self.run_tool()
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "", ""))

    def test_findings_name_file_line_and_the_guide_and_fail(self):
        self.plant("veldrun_client/src/pages/area/area_page.cpp", "// keys\nauto* key = new QShortcut\n    (k, this);\n")
        self.plant("veldrun_client/src/pages/area/other_page.cpp", 'go(QStringLiteral("/home"));\n')
        done = self.run_tool("shortcuts", "overlay_toasts")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout.splitlines(), [
            "veldrun_client/src/pages/area/area_page.cpp:2: a raw QShortcut: bind keys with addPageKey or "
            'pressOnEnter (widget/page_keys.h) (see docs/CODING.md, "Keys and overlays", rule 15)'])
        self.assertIn("1 finding(s)", done.stderr)
        self.assertEqual(self.run_tool("route_texts").returncode, 1)

    def test_a_family_that_cannot_read_its_files_fails(self):
        os.remove(os.path.join(self.root, "docs", "CODING.md"))
        os.remove(os.path.join(self.root, "docs", "guide", "features.md"))
        done = self.run_tool("guide_paths", "feature_map")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(len(done.stdout.splitlines()), 2)
        self.assertTrue(done.stdout.startswith("guide_paths: no docs/CODING.md below"), done.stdout)

    def test_the_families_are_listed_for_the_build(self):
        done = subprocess.run([sys.executable, ENTRY, "--list-families"], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout.splitlines()), (0, list(main.FAMILIES)))

    def test_an_unknown_family_is_refused(self):
        done = self.run_tool("layering", "keys")
        self.assertEqual(done.returncode, 2)
        self.assertIn("unknown family keys", done.stderr)


class GuideSections(unittest.TestCase):
    def test_every_section_a_finding_names_is_a_heading_of_the_guide(self):
        with open(REPOSITORY_GUIDE, encoding="utf-8") as f:
            headings = {line.lstrip("#").strip() for line in f if line.startswith("#")}
        for rule, (section, _) in RULES.items():
            with self.subTest(rule=rule):
                self.assertIn(section, headings)
