"""layering: every include runs downwards and where the guide allows.

Include paths are judged as resolved (see Tree.includes): a relative include
counts as the file it names below the root. It reads only the tree; Qt's
headers, where they are installed, tell a Qt header from another exactly
(testing/test_main/ includes only GoogleTest, Qt and the standard library),
else a header is Qt's by its name (see QtHeaders).
"""

import os
import re
import shutil
import subprocess
from glob import glob

from .tree import Finding

FOLDERS = "folders"
APP_FLOORS = "app_floors"
CHART_FLOORS = "chart_floors"

# Bottom first; folders of one floor share a string.
CHART_LIBRARY_FLOORS = ("constant", "utils", "model", "data render", "chart_part_config", "framework",
                        "indicators draw_objects", "chart_config", "kline_controller", "view", "session")
APP_FLOORS_ORDER = ("util", "model", "core", "network theme indicators", "provider", "config", "widget", "chart",
                    "pages", "app")

STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution expected filesystem flat_map flat_set format
forward_list fstream functional future generator initializer_list iomanip ios iosfwd iostream istream
iterator latch limits list locale map mdspan memory memory_resource mutex new numbers numeric optional
ostream print queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
source_location span spanstream sstream stack stacktrace stdexcept stdfloat stop_token streambuf
string string_view strstream syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
""".split())


def check(tree):
    findings = []

    def folder_rule(folder, forbidden, why, rule, allow=None, skip=None):
        for path in tree.sources(folder):
            if skip and re.match(skip, path):
                continue
            for include in tree.includes(path):
                if re.match(forbidden, include.path) and not (allow and re.match(allow, include.path)):
                    findings.append(Finding(path, include.line, f"includes {include}: {why}", rule))

    folder_rule("lumo_kline", r"(toolkit|veldrun_client)/", "the chart library includes neither toolkit/ nor the app",
                FOLDERS)
    folder_rule("toolkit", r"(lumo_kline|veldrun_client)/",
                "toolkit/ includes neither the chart library nor the app", FOLDERS)
    folder_rule("testing/service_double", r"(veldrun_client|toolkit|lumo_kline)/",
                "the service double includes only Qt and JSON, never the app", FOLDERS)
    findings += _test_main(tree)
    for src in ("lumo_kline/src", "toolkit/src", "veldrun_client/src", "veldrun_client/generated",
                "veldrun_client/main", "testing/service_double/src"):
        folder_rule(src, r"(([^/]+/)*tests/|testing/|bench/)", "src/ never includes tests, testing/ or bench/",
                    FOLDERS, allow=re.escape(src) + "/" if src.startswith("testing/") else None)
    folder_rule("veldrun_client/src/core", r"(veldrun_client/src/|lumo_kline/)",
                "core/ includes only toolkit and models, never the chart library", APP_FLOORS,
                allow=r"veldrun_client/src/(core|model)/")
    for folder in ("lumo_kline", "toolkit", "veldrun_client", "testing", "bench"):
        folder_rule(folder, r"gmp(xx)?\.h$", "GMP is included only in the chart library's .cpp files", FOLDERS,
                    skip=r"lumo_kline/src/.*\.cpp$")

    for area in tree.folders("veldrun_client/src/pages"):
        folder_rule(f"veldrun_client/src/pages/{area}", r"veldrun_client/src/pages/",
                    "a page area includes only itself and the floors below the pages "
                    "(move shared pieces to widget/ or chart/)", APP_FLOORS,
                    allow=re.escape(f"veldrun_client/src/pages/{area}/"))

    for root, floors, section in (("lumo_kline/src", CHART_LIBRARY_FLOORS, CHART_FLOORS),
                                  ("veldrun_client/src", APP_FLOORS_ORDER, APP_FLOORS)):
        known = [name for floor in floors for name in floor.split()]
        for folder in tree.folders(root):
            if folder not in known:
                findings.append(Finding(f"{root}/{folder}/", 0,
                                        "a folder with no floor (give it one here and in the guide)", section))
        above = list(known)
        for floor in floors:
            here = floor.split()
            for name in here:
                above.remove(name)
            for name in here:
                forbidden = above + [other for other in here if other != name]
                if forbidden:
                    folder_rule(f"{root}/{name}", f"{re.escape(root)}/({'|'.join(forbidden)})/",
                                f"{root}/{name}/ includes only itself and the floors under it", section)

    folder_rule("veldrun_client/src/pages", r"veldrun_client/src/network/",
                "pages call notifiers, not network/ (only the pages the guide names may)", "page_network",
                skip=r"veldrun_client/src/pages/(search/search_kit|pk/pk_result_page)\.(h|cpp)$")
    for folder in ("util", "model", "core", "network", "provider", "widget", "pages", "app"):
        folder_rule(f"veldrun_client/src/{folder}", r"lumo_kline/src/",
                    "the app reaches the chart through session/ (and the value floors constant/, utils/, model/)",
                    "chart_face", allow=r"lumo_kline/src/(session|constant|utils|model)/",
                    skip=r"veldrun_client/src/provider/kline_state_notifier\.cpp$")
    return findings


def _test_main(tree):
    """testing/test_main/ includes only itself, GoogleTest, Qt and the standard library."""
    findings = []
    qt = QtHeaders()
    for path in tree.sources("testing/test_main"):
        for include in tree.includes(path):
            header = include.path
            if header.startswith(("testing/test_main/", "gtest/", "gmock/")) or header in STANDARD_HEADERS:
                continue
            if qt.admits(header):
                continue
            why = "testing/test_main/ includes only GoogleTest, Qt and the standard library"
            findings.append(Finding(path, include.line, f"includes {include}: {why}", FOLDERS))
    return findings


# Qt's modules, and the libraries named like Qt that are not Qt, for telling
# a Qt header by its name where Qt's headers are not installed.
QT_MODULES = {"QtCore", "QtGui", "QtWidgets", "QtTest", "QtNetwork", "QtSvg", "QtSvgWidgets", "QtConcurrent",
              "QtOpenGL", "QtOpenGLWidgets", "QtPrintSupport", "QtSql", "QtXml", "QtDBus", "QtQml", "QtQuick",
              "QtCore5Compat", "QtMultimedia", "QtWebSockets"}
NOT_QT = ("QCoro", "Qwt")


class QtHeaders:
    """Qt's headers by module: `QtCore/…` or a header of a module's folder
    (`QString`, `qglobal.h`). The folder is VELDRUN_QT_HEADERS, else what
    qtpaths6 or qmake6 says, else a usual place; with none, a header is
    Qt's when it is `<Qt module>/…`, a `Q`-class header (`QString`, but not
    QCoro's) or a `q….h` one."""

    def __init__(self):
        self.folder = _qt_header_folder()
        self._modules = None

    def modules(self):
        if self._modules is None:
            self._modules = {}
            if self.folder:
                for name in sorted(os.listdir(self.folder)):
                    module = os.path.join(self.folder, name)
                    if name.startswith("Qt") and os.path.isdir(module):
                        self._modules[name] = set(os.listdir(module))
        return self._modules

    def admits(self, header):
        """Whether the header is Qt's."""
        if not self.folder:
            return _named_like_qt(header)
        module, _, rest = header.partition("/")
        if module in self.modules():
            return not rest or rest in self.modules()[module] or rest.startswith("private/")
        if "/" in header:
            return False
        return any(header in headers for headers in self.modules().values())


def _named_like_qt(header):
    module, _, rest = header.partition("/")
    if rest:
        return module in QT_MODULES
    if header.startswith(NOT_QT):
        return False
    return header in QT_MODULES or re.fullmatch(r"Q[A-Z]\w*", header) is not None or re.fullmatch(r"q[a-z0-9_]+\.h", header) is not None


def _qt_header_folder():
    given = os.environ.get("VELDRUN_QT_HEADERS")
    if given:
        return given if os.path.isdir(given) else None
    for tool, args in (("qtpaths6", ["--query", "QT_INSTALL_HEADERS"]), ("qmake6", ["-query", "QT_INSTALL_HEADERS"])):
        if shutil.which(tool):
            try:
                folder = subprocess.run([tool, *args], capture_output=True, text=True, timeout=30).stdout.strip()
            except (OSError, subprocess.SubprocessError):
                folder = ""
            if os.path.isdir(os.path.join(folder, "QtCore")):
                return folder
    for folder in sorted(glob("/usr/include/*/qt6")) + ["/usr/include/qt6", "/usr/local/include/qt6"]:
        if os.path.isdir(os.path.join(folder, "QtCore")):
            return folder
    return None
