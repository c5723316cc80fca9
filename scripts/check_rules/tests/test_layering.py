import os

from check_rules.tests.support import PlantedTree


class Layering(PlantedTree):
    def test_includes_against_the_table_and_the_floors(self):
        planted = {
            # (path, text): the lines found against the rules
            ("veldrun_client/src/util/reads_the_double.cpp",
             '#include "testing/service_double/src/service_double.h"\n'): [1],
            ("veldrun_client/main/main.cpp", '#include "bench/support/fixture.h"\n'): [1],
            ("testing/service_double/src/service_double.cpp",
             '#include "testing/service_double/src/detail/router.h"\n'): [],
            ("veldrun_client/src/core/page_context.h", '#include "lumo_kline/src/session/kline_chart.h"\n'): [1],
            ("lumo_kline/src/model/decimal.h", "#include <gmpxx.h>\n"): [1],
            ("lumo_kline/src/model/decimal.inl", "#include <gmpxx.h>\n"): [1],
            ("toolkit/src/numbers.cpp", "#include <gmp.h>\n"): [1],
            ("lumo_kline/src/model/decimal.cpp", "#include <gmpxx.h>\n"): [],
            ("veldrun_client/src/provider/kline_state_notifier.cpp",
             '#include "lumo_kline/src/chart_config/lumo_kline_config.h"\n'): [],
            ("veldrun_client/src/provider/other_notifier.cpp",
             '#include "lumo_kline/src/chart_config/lumo_kline_config.h"\n'): [1],
            ("veldrun_client/src/widget/reaches_up.h", '#include "veldrun_client/src/pages/a/a_page.h"\n'): [1],
            ("veldrun_client/src/network/beside.h", '#include "veldrun_client/src/theme/app_theme.h"\n'): [1],
            ("veldrun_client/src/pages/a/a_page.cpp",
             '#include "../b/b_page.h"\n#include "veldrun_client/src/network/pk_api.h"\n'
             '// #include "testing/commented.h"\n/* #include "bench/in_block.h" */\n'): [1, 2],
            ("veldrun_client/src/pages/b/b_page.h", "#pragma once\n"): [],
            ("veldrun_client/src/pages/search/stock_search.cpp", '#include "veldrun_client/src/network/market_api.h"\n'): [],
            ("lumo_kline/src/session/chart_session.h", '#include "lumo_kline/src/view/lumo_kline_widget.h"\n'): [],
        }
        for path, text in planted:
            self.plant(path, text)
        self.plant("veldrun_client/src/extra/x.h", "")
        expected = [f"{path}:{line}" for (path, _), lines in planted.items() for line in lines]
        self.assertEqual(sorted(self.places("layering")), sorted(expected + ["veldrun_client/src/extra/:0"]))
        messages = {f"{f.path}:{f.line}": str(f) for f in self.findings("layering")}
        self.assertIn("includes ../b/b_page.h (veldrun_client/src/pages/b/b_page.h): a page area includes only itself",
                      messages["veldrun_client/src/pages/a/a_page.cpp:1"])
        self.assertIn('(see docs/CODING.md, "Where code goes", rule 2)',
                      messages["veldrun_client/src/pages/a/a_page.cpp:2"])
        self.assertIn("GMP is included only in the chart library's .cpp files",
                      messages["lumo_kline/src/model/decimal.inl:1"])
        self.assertIn('veldrun_client/src/extra/: a folder with no floor', messages["veldrun_client/src/extra/:0"])

    def test_the_test_main_admits_google_test_qt_by_module_and_the_standard_library(self):
        self.plant("testing/test_main/test_main.cpp",
                   '#include "testing/test_main/helper.h"\n#include <gtest/gtest.h>\n#include <gmock/gmock.h>\n'
                   "#include <QApplication>\n#include <QtCore/qglobal.h>\n#include <QtCore>\n"
                   "#include <QtTest/QSignalSpy>\n#include <vector>\n#include <cstdio>\n")
        self.plant("testing/test_main/others.cpp",
                   "#include <nlohmann/json.hpp>\n#include <QCoroTask>\n#include <qcoro/qcorotask.h>\n"
                   "#include <QtCoro/QCoroTask>\n#include <zbar.h>\n#include <QNotQt>\n")
        self.assertEqual(self.places("layering"), [f"testing/test_main/others.cpp:{n}" for n in range(1, 7)])

    def test_without_qt_headers_a_qt_header_is_told_by_its_name(self):
        os.environ["VELDRUN_QT_HEADERS"] = os.path.join(self.root, "nowhere")
        self.plant("testing/test_main/test_main.cpp",
                   "#include <QString>\n#include <vector>\n#include <QtCore/qglobal.h>\n#include <qglobal.h>\n"
                   "#include <QCoroTask>\n#include <qcoro/qcorotask.h>\n#include <QtCoro/QCoroTask>\n"
                   "#include <zbar.h>\n#include <QtTest>\n")
        self.assertEqual(self.places("layering"), [f"testing/test_main/test_main.cpp:{n}" for n in (5, 6, 7, 8)])
