"""Small trees planted in a temporary folder for the checks to read."""

import os
import shutil
import tempfile
import textwrap
import unittest

from check_rules import main
from check_rules.tree import Tree

BASE = {
    "veldrun_client/src/core/app_locations.h": """
        inline static const QString home = QStringLiteral("/home");
        inline static const QString pk = QStringLiteral("/pk");
        inline static const QString login = QStringLiteral("/login");
        // "/not-a-route" in a comment
        """,
    "veldrun_client/src/core/app_locations.cpp": """
        return QStringLiteral("/pk-waiting/") + encoded(roomCode);
        """,
    "veldrun_client/src/app/app_router.h": """
        inline static const QString kLogin = AppLocations::login;
        """,
    "veldrun_client/src/app/app_router.cpp": """
        {AppLocations::home, page<StrategyLabPage>(context), {}},
        {kLogin, page<LoginPage>(context)},
        {QStringLiteral("/pk-waiting/:roomCode"), page<PKWaitingRoomPage>(context, path("roomCode"))},
        """,
    "veldrun_client/src/theme/lk_theme.h": """
        [[nodiscard]] QColor grey() const { return QColor(0xFF9E9E9Eu); }
        [[nodiscard]] QColor lightGrey() const { return QColor(0xFFE0E0E0u); }
        """,
    "docs/CODING.md": """
        The locations: `veldrun_client/src/core/app_locations.h`.
        """,
    "docs/guide/features.md": """
        ## Feature map

        | route | page |
        | --- | --- |
        | `/home` (tab) | the lab |
        | `/login` | sign-in |
        | `/pk-waiting/:roomCode` | waiting room |
        """,
}


class PlantedTree(unittest.TestCase):
    """A test on a tree that holds what every check reads (BASE) and what
    the test plants beside it."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check-rules-")
        self.addCleanup(shutil.rmtree, self.root)
        # Qt's headers as far as the tests need them, so no test leans on
        # the machine's Qt.
        qt = os.path.join(self.root, "qt-headers")
        for header in ("QtCore/QString", "QtCore/qglobal.h", "QtCore/QtCore", "QtWidgets/QApplication",
                       "QtTest/QSignalSpy"):
            self.plant(f"qt-headers/{header}", "")
        old = os.environ.get("VELDRUN_QT_HEADERS")
        os.environ["VELDRUN_QT_HEADERS"] = qt
        self.addCleanup(lambda: os.environ.pop("VELDRUN_QT_HEADERS") if old is None
                        else os.environ.__setitem__("VELDRUN_QT_HEADERS", old))
        for path, text in BASE.items():
            self.plant(path, text)

    def plant(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text).lstrip("\n"))

    def findings(self, family):
        return main.FAMILIES[family](Tree(self.root))

    def places(self, family):
        """Where the family finds something: "path:line", sorted."""
        return [f"{f.path}:{f.line}" for f in sorted(self.findings(family), key=lambda f: (f.path, f.line))]


def marked(path, text):
    """"path:line" of each line of `text` that ends in "// found"."""
    lines = textwrap.dedent(text).lstrip("\n").split("\n")
    return [f"{path}:{number}" for number, line in enumerate(lines, 1) if line.rstrip().endswith("// found")]
