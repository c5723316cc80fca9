from check_rules.tests.support import PlantedTree

GUIDE = """
# Guide

Found: `veldrun_client/src/core/app_locations.h`, `core/app_locations.*`, `src/pages/<area>/`,
`pages/*/area_page.cpp`, `area_page.cpp`, `veldrun_client/generated/s.h`, `src/core/app_locations.{h,cpp}`.
Not paths: "/login", `{path, page<P>(context)}`, `<gmpxx.h>`, `build/CMakeCache.txt`, `.cpp`, `S::current()`, `settings.language`.
Gone: `widget/missing.h`, a glob of nothing `pages/*/none_*.cpp`,
`src/core/app_locations.{h,txt}`, a bare name `nowhere.h`.

```cpp
#include "fenced/away.h" // `not/looked/up.h`
```

## The chart

`lumo_kline/src/` holds `session/kline_chart.h`.

## Elsewhere

`session/kline_chart.h` again; with lines: `core/app_locations.h:3`, `area_page.cpp:10-12`, and a span
that runs on `veldrun_client/src/pages/area/area_page.cpp:7` into this line.
"""


class GuidePaths(PlantedTree):
    def test_paths_of_the_guide(self):
        self.plant("veldrun_client/src/pages/area/area_page.cpp", "")
        self.plant("lumo_kline/src/session/kline_chart.h", "")
        self.plant("veldrun_client/generated/generate.py", 'write(os.path.join(out, "s.h"))\n')
        self.plant("docs/CODING.md", GUIDE)
        findings = self.findings("guide_paths")
        self.assertEqual([(f.line, f.message.split(" names ")[0]) for f in findings], [
            (6, "`widget/missing.h`"),
            (6, "`pages/*/none_*.cpp`"),
            (7, "`src/core/app_locations.{h,txt}` (src/core/app_locations.txt)"),
            (7, "`nowhere.h`"),
            (19, "`session/kline_chart.h`"),
            (19, "`core/app_locations.h:3`"),
            (19, "`area_page.cpp:10-12`"),
            (20, "`veldrun_client/src/pages/area/area_page.cpp:7`"),
        ])
        self.assertIn("names a line, and lines move", findings[-1].message)
        self.assertEqual({(f.path, f.section, f.number) for f in findings}, {("docs/CODING.md", "Tests and the guide", 29)})

    def test_every_page_of_the_guide_is_read(self):
        self.plant("docs/guide/recipes.md", "# Recipes\n\nCopy `veldrun_client/src/core/app_locations.h`,\n`pages/gone_page.h`.\n")
        self.plant("docs/guide/notes.txt", "`not/a/page.h`\n")
        self.assertEqual(self.places("guide_paths"), ["docs/guide/recipes.md:4"])
