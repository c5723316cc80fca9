from check_rules.tests.support import PlantedTree

OLD_ROUTER = """
{AppLocations::home, page<StrategyLabPage>(context), {}},
{AppLocations::pk, page<PKLobbyPage>(context), {}},
{AppRouter::kLogin, page<LoginPage>(context)},
        {QStringLiteral("/kline-train/:type"),
         page<LearnKlinePage>(context, path("type"))},
        // {AppLocations::about, page<AboutPage>(context)},
{AppLocations::gone, page<GonePage>(context)},
"""

OLD_GUIDE = """
# Guide

`/about` outside the map is no row.

## Feature map

| route | page |
| --- | --- |
| `/home` (tab) | the lab |
| `/login` | sign-in |
| `/about` | a route left in a comment |
| `/pk-history` | a route that is gone |
| `/home` | again |

## Elsewhere

| `/pk-result` | a table of another section |
"""

# A tree whose map names each column's pieces.
PIECES = {
    "veldrun_client/src/app/app_router.cpp": """
        {AppLocations::pk, page<PKLobbyPage>(context), {}},
        {AppLocations::home, page<StrategyLabPage>(context), {}},
        {QStringLiteral("/pk-history"), page<PKHistoryPage>(context)},
        """,
    "veldrun_client/src/pages/pk/pk_history_page.h": """
        #include "veldrun_client/src/provider/pk_notifier.h"
        class PKHistoryPage : public QWidget {};
        """,
    "veldrun_client/src/provider/pk_notifier.cpp": """
        const auto reply = co_await whileMounted(apiGetPkConfig());
        """,
    "veldrun_client/src/pages/pk/pk_lobby_page.h": """
        #include "veldrun_client/src/provider/pk_notifier.h"
        class PKLobbyPage : public QWidget {};
        """,
    "veldrun_client/src/pages/strategy/strategy_lab_page.h": "class StrategyLabPage final : public QWidget {};\n",
    "veldrun_client/src/pages/strategy/strategy_lab_page.cpp": "auto& s = context_.scope().notifier(strategyProvider);\n",
    "veldrun_client/src/provider/pk_notifier.h": """
        class PKNotifier : public toolkit::Notifier<PKState> {};
        extern const toolkit::Holder<PKNotifier> pkProvider;
        class SessionHandle {};
        """,
    "veldrun_client/src/provider/strategy_notifier.h": """
        class StrategyNotifier : public toolkit::Notifier<StrategyState> {};
        extern const toolkit::Holder<StrategyNotifier> strategyProvider;
        """,
    "veldrun_client/src/provider/plain.h": "struct Plain {};\n",
    "veldrun_client/src/network/pk_api.h": """
        QCoro::Task<ApiResult<PKConfigModel>> apiGetPkConfig();
        QCoro::Task<ApiResult<PKHistoryModel>> apiGetPkHistory(const QString& id);
        QCoro::Task<ApiResult<PKRulesModel>> apiGetPkRules();
        """,
    "veldrun_client/src/network/pk_api.cpp": """
        QCoro::Task<ApiResult<PKConfigModel>> apiGetPkConfig()
        {
            return send<PKConfigModel>(HttpMethod::get, QStringLiteral("/api/v1/pk/config"), reader::object<PKConfigModel>);
        }
        QCoro::Task<ApiResult<PKHistoryModel>> apiGetPkHistory(const QString& id)
        {
            return send<PKHistoryModel>(HttpMethod::get, pathWith(u"/api/v1/pk/room", id, u"/history"), reader);
        }
        QCoro::Task<ApiResult<PKRulesModel>> apiGetPkRules()
        {
            return send<PKRulesModel>(HttpMethod::get, QStringLiteral("/api/v1/pk/config"), reader);
        }
        """,
    "veldrun_client/src/network/strategy_api.h": "QCoro::Task<ApiResult<Brief>> apiGetStrategyList();\n",
    "testing/service_double/src/detail/pk_api.cpp": """
        const QString kPk = QStringLiteral("/api/v1/pk");
        router.add("GET", kPk + QStringLiteral("/config"), config);
        router.add("GET", kPk + QStringLiteral("/room/{id}/detail"), detail);
        """,
    "veldrun_client/src/model/pk/pk_models.h": "class PKConfigModel {\n    VELDRUN_RECORD(PKConfigModel)\n};\n"
                                               "struct PKRankModel {};\n",
    "veldrun_client/src/model/strategy/strategy_models.h": "struct StrategyBriefModel {};\n",
    "docs/guide/features.md": """
        ## Feature map

        | route | page | notifiers | service calls | records | double |
        | --- | --- | --- | --- | --- | --- |
        | `/pk` (tab) | `pages/pk/pk_lobby_page.*` | `provider/pk_notifier.*` (`SessionHandle`) | `apiGetPkConfig` | `PKConfigModel` (`model/pk/`) | `detail/pk_api.cpp` |
        | `/home` (tab) | `pages/pk/pk_lobby_page.*`, `pages/gone_page.*` | `provider/pk_notifier.*`, `provider/plain.*`, `provider/strategy_notifier.*` (`nothing`) | `apiGetStrategyList`, `apiGetPkHistory`, `apiGone` | `StrategyBriefModel` (`model/pk/`), `PKConfigModel`, `GoneModel` | `detail/pk_api.cpp`, `detail/none_api.cpp` |
        | `/pk-history` | `pages/pk/pk_history_page.*` | `provider/pk_notifier.*` | `apiGetPkConfig`, `apiGetPkRules` | `PKConfigModel`, `PKRankModel` (`model/pk/`) | `detail/pk_api.cpp` |
        """,
}


class FeatureMap(PlantedTree):
    def test_routes_of_the_router_and_rows_of_the_map(self):
        self.plant("veldrun_client/src/app/app_router.cpp", OLD_ROUTER)
        self.plant("docs/guide/features.md", OLD_GUIDE)
        findings = [(f.path, f.line, f.message) for f in self.findings("feature_map")]
        router = "veldrun_client/src/app/app_router.cpp"
        self.assertEqual([(path, line, message.split(":")[0]) for path, line, message in findings], [
            (router, 7, "`AppLocations"),
            ("docs/guide/features.md", 11, "the row for `/about` names no route of veldrun_client/src/app/app_router.cpp"),
            ("docs/guide/features.md", 12, "the row for `/pk-history` names no route of veldrun_client/src/app/app_router.cpp"),
            ("docs/guide/features.md", 13, "a second row for `/home`"),
            (router, 2, "`/pk` (AppLocations"),
            (router, 4, "`/kline-train/"),
        ])
        self.assertIn("`AppLocations::gone` is no route text", findings[0][2])
        self.assertIn("`/kline-train/:type` has no row in the feature map of docs/guide/features.md", findings[5][2])

    def test_every_column_names_what_the_code_has(self):
        for path, text in PIECES.items():
            self.plant(path, text)
        findings = self.findings("feature_map")
        self.assertTrue(all((f.section, f.number) == ("Tests and the guide", 29) for f in findings), findings)
        unused = "is named in none of the row's files (its page, notifiers and the files named beside its calls): " \
            "drop it, or name the file that uses it"
        self.assertEqual([f.message for f in findings if f.line == 7], [
            f"`/pk-history`: the call `apiGetPkRules` {unused}",
            f"`/pk-history`: the record `PKRankModel` {unused}",
        ])
        self.assertEqual([f.message for f in findings if f.line == 6], [
            "`/home`: `pages/pk/pk_lobby_page.*` does not define StrategyLabPage, the page the router builds",
            "`/home`: `pages/gone_page.*` names no file",
            "`/home`: `detail/none_api.cpp` names no file",
            "`/home`: `provider/plain.*` defines no notifier",
            "`/home`: the page does not reach the notifier of `provider/strategy_notifier.*`",
            "`/home`: `nothing` is not in the notifier's files",
            "`/home`: `apiGetStrategyList` is declared in no network table of the row's groups (pk_api)",
            "`/home`: `apiGetPkHistory` calls /api/v1/pk/room/{}/history, which "
            "testing/service_double/src/detail/pk_api.cpp does not register",
            "`/home`: `apiGone` is declared in no network table of the row's groups (pk_api)",
            "`/home`: `StrategyBriefModel` is not defined under `model/pk/`",
            "`/home`: `GoneModel` is not defined under `model/`",
            f"`/home`: the call `apiGetPkHistory` {unused}",
            f"`/home`: the record `PKConfigModel` {unused}",
        ])
        self.assertEqual(len(findings), 15)

    def test_a_tree_without_the_map_cannot_be_checked(self):
        self.plant("docs/guide/features.md", "# Features\n")
        with self.assertRaisesRegex(Exception, 'has no section "## Feature map"'):
            self.findings("feature_map")

    def test_an_entry_of_the_router_it_cannot_read_is_a_finding(self):
        self.plant("veldrun_client/src/app/app_router.cpp", """
            std::vector<toolkit::Router::Branch> AppRouter::shellBranches(const PageContext& context)
            {
                return {
                    {AppLocations::home, page<StrategyLabPage>(context), {}},
                };
            }

            std::vector<toolkit::Router::Route> AppRouter::routeList(const PageContext& context)
            {
                const auto built = [](const toolkit::RouteMatch&) { return new LoginPage; };
                return {
                    {kLogin, page<LoginPage>(context)},
                    {AppLocations::pkRoom(code), page<PKWaitingRoomPage>(context)},
                    {QStringLiteral("/pk-") + kind, page<PKPage>(context)},
                    {AppLocations::pk, [](const toolkit::RouteMatch&) -> QWidget* { return new PKLobbyPage; }},
                    {QStringLiteral("/pk-waiting/:roomCode"),
                     page<PKWaitingRoomPage>(context, path("roomCode"))},
                };
            }
            """)
        findings = [f for f in self.findings("feature_map") if f.path.endswith("app_router.cpp")]
        self.assertEqual([f.line for f in findings], [13, 14, 15])
        self.assertIn("an entry of the router's table the check cannot read", findings[0].message)
