# Runs each check_*.cmake script on a tiny tree planted below WORK: a tree
# holding only the files every script reads passes them all; then each
# script meets a tree of its own with the files of its cases, and must fail
# with the message of every planted violation, its count, and nothing about
# the files it allows.
# Usage: cmake -DROOT=<source dir> -DWORK=<scratch dir> -P test_check_scripts.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT WORK)
  message(FATAL_ERROR "test_check_scripts: pass -DROOT=<source dir> -DWORK=<scratch dir>")
endif()

set(scripts layering shortcuts dialog_openers overlay_toasts route_texts guide_paths feature_map)
set(failures 0)

# What every tree holds: the locations the route texts are read from, a
# router table of three routes, and a guide naming one path with a feature
# map of those routes.
function(plant_base tree)
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/veldrun_client/src/core/app_locations.h
    "inline static const QString home = QStringLiteral(\"/home\")\n"
    "inline static const QString pk = QStringLiteral(\"/pk\")\n"
    "inline static const QString login = QStringLiteral(\"/login\")\n"
    "// \"/not-a-route\" in a comment\n")
  file(WRITE ${tree}/veldrun_client/src/core/app_locations.cpp
    "return QStringLiteral(\"/pk-waiting/\") + encoded(roomCode)\n")
  file(WRITE ${tree}/veldrun_client/src/app/app_router.h
    "inline static const QString kLogin = AppLocations::login\n")
  file(WRITE ${tree}/veldrun_client/src/app/app_router.cpp
    "{AppLocations::home, page<StrategyLabPage>(context), {}},\n"
    "{kLogin, page<LoginPage>(context)},\n"
    "{QStringLiteral(\"/pk-waiting/:roomCode\"), page<PKWaitingRoomPage>(context, path(\"roomCode\"))},\n")
  file(WRITE ${tree}/docs/CODING.md [=[
The locations: `veldrun_client/src/core/app_locations.h`.

## Feature map

| route | page |
| --- | --- |
| `/home` (tab) | the lab |
| `/login` | sign-in |
| `/pk-waiting/:roomCode` | waiting room |
]=])
endfunction()

foreach(script IN LISTS scripts)
  plant_base(${WORK}/${script})
  set(expected_${script})
  set(allowed_${script})
endforeach()

# plant(<script> <file below the tree> <content>… [EXPECT <regex>…]): a file
# of <script>'s tree, its contents one after the other; the script names it
# with each EXPECT, or not at all.
function(plant script file)
  cmake_parse_arguments(arg "" "" "EXPECT" ${ARGN})
  list(JOIN arg_UNPARSED_ARGUMENTS "" content)
  file(WRITE ${WORK}/${script}/${file} "${content}")
  if(arg_EXPECT)
    set(expected_${script} ${expected_${script}} ${arg_EXPECT} PARENT_SCOPE)
  else()
    set(allowed_${script} ${allowed_${script}} ${file} PARENT_SCOPE)
  endif()
endfunction()

# run(<script> <tree> <out> <code out>)
function(run script tree out code)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${ROOT}/cmake/check_${script}.cmake
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out} "${output}" PARENT_SCOPE)
  set(${code} ${result} PARENT_SCOPE)
endfunction()

macro(fail text)
  message("FAILED: ${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# --- layering -----------------------------------------------------------
plant(layering veldrun_client/src/util/reads_the_double.cpp
  "#include \"testing/service_double/src/service_double.h\"\n"
  EXPECT "veldrun_client/src/util/reads_the_double.cpp: includes testing/service_double/src/service_double.h: src/ never includes tests, testing/ or bench/")
plant(layering veldrun_client/main/main.cpp "#include \"bench/support/fixture.h\"\n"
  EXPECT "veldrun_client/main/main.cpp: includes bench/support/fixture.h: src/ never")
plant(layering testing/service_double/src/service_double.cpp
  "#include \"testing/service_double/src/detail/router.h\"\n")
plant(layering testing/test_main/reads_json.cpp "#include <nlohmann/json.hpp>\n"
  EXPECT "testing/test_main/reads_json.cpp: includes nlohmann/json.hpp: testing/test_main/ includes only GoogleTest, Qt and the standard library")
plant(layering testing/test_main/test_main.cpp
  "#include \"testing/test_main/helper.h\"\n#include <gtest/gtest.h>\n#include <QApplication>\n#include <QtCore/qglobal.h>\n#include <vector>\n")
plant(layering veldrun_client/src/core/page_context.h "#include \"lumo_kline/src/session/kline_chart.h\"\n"
  EXPECT "veldrun_client/src/core/page_context.h: includes lumo_kline/src/session/kline_chart.h: core/ includes only toolkit and models, never the chart library")
plant(layering lumo_kline/src/model/decimal.h "#include <gmpxx.h>\n"
  EXPECT "lumo_kline/src/model/decimal.h: includes gmpxx.h: GMP is included only in the chart library's .cpp files")
plant(layering toolkit/src/numbers.cpp "#include <gmp.h>\n"
  EXPECT "toolkit/src/numbers.cpp: includes gmp.h: GMP is included only")
plant(layering lumo_kline/src/model/decimal.cpp "#include <gmpxx.h>\n")
plant(layering veldrun_client/src/provider/kline_state_notifier.cpp
  "#include \"lumo_kline/src/chart_config/lumo_kline_config.h\"\n")
plant(layering veldrun_client/src/provider/other_notifier.cpp
  "#include \"lumo_kline/src/chart_config/lumo_kline_config.h\"\n"
  EXPECT "veldrun_client/src/provider/other_notifier.cpp: includes lumo_kline/src/chart_config/lumo_kline_config.h: the app reaches the chart through session/")
list(APPEND expected_layering "layering: 7 include")

# --- shortcuts ----------------------------------------------------------
plant(shortcuts veldrun_client/src/pages/area/area_page.cpp
  "auto* key = new QShortcut(QKeySequence(Qt::Key_Return), this)\n"
  "// a QShortcut(key) in a comment\n"
  "const QString text = QStringLiteral(\"new QShortcut(\")\n"
  "/* QShortcut( */ int x = 0\n"
  "/* a comment that runs\n"
  "   new QShortcut(key, this)\n"
  "   on */ auto* other = new QShortcut{key, this}\n"
  "const int big = 1'000 /* a digit separator is no quote */ auto* third = new QShortcut(key, this)\n"
  EXPECT "veldrun_client/src/pages/area/area_page.cpp:1: QShortcut\\(: a raw QShortcut: bind keys with addPageKey"
         "area_page.cpp:7: QShortcut{" "area_page.cpp:8: QShortcut\\(")
plant(shortcuts veldrun_client/src/widget/page_keys.cpp "auto* shortcut = new QShortcut(key, page)\n")
list(APPEND expected_shortcuts "shortcuts: 3 line")

# --- dialog_openers -----------------------------------------------------
plant(dialog_openers veldrun_client/src/pages/area/picker.cpp
  "co_await feedback->showUpdateDialog()\n"
  "const auto dialog = context.overlay().showDialog(picker, options)\n"
  EXPECT "veldrun_client/src/pages/area/picker.cpp:2: showDialog\\(: showDialog outside the kit's openers")
plant(dialog_openers veldrun_client/src/widget/dialog_card.cpp "return overlay.showDialog(content, options)\n")
plant(dialog_openers veldrun_client/src/core/busy_cover.cpp "overlay->showDialog(cover, options)\n")
list(APPEND expected_dialog_openers "dialog_openers: 1 line")

# --- overlay_toasts -----------------------------------------------------
plant(overlay_toasts veldrun_client/src/pages/area/area_page.cpp
  "showToast(context_, text)\n"
  "feedback->showToast(text)\n"
  "context_.overlay().showToast(text, kLongToast)\n"
  "overlay_->showToast(text)\n"
  EXPECT "veldrun_client/src/pages/area/area_page.cpp:3: overlay\\(\\)\\.showToast\\(: a toast straight on the overlay"
         "area_page.cpp:4: overlay_->showToast\\(")
plant(overlay_toasts veldrun_client/src/widget/overlay_ui_feedback.cpp "overlay->showToast(text)\n")
list(APPEND expected_overlay_toasts "overlay_toasts: 2 line")

# --- route_texts --------------------------------------------------------
plant(route_texts veldrun_client/src/provider/common_util.h
  "router->go(QStringLiteral(\"/home\"))\n"
  "// opens \"/home\"\n"
  "context.router().push(QStringLiteral(\"/pk-battle\"))\n"
  "const QString path = QStringLiteral(\"/pk-waiting/\") + code\n"
  "send(HttpMethod::get, QStringLiteral(\"/api/v1/pk/room\"))\n"
  "const QString root = QStringLiteral(\"/\") + QStringLiteral(\"/not-a-route\")\n"
  EXPECT "veldrun_client/src/provider/common_util.h:1: \"/home\": a route text outside AppLocations"
         "common_util.h:3: \"/pk-battle\"" "common_util.h:4: \"/pk-waiting/\"")
plant(route_texts veldrun_client/src/app/app_router.cpp "{QStringLiteral(\"/pk-waiting/:roomCode\"), page}\n")
list(APPEND expected_route_texts "route_texts: 3 line")

# --- guide_paths --------------------------------------------------------
plant(guide_paths veldrun_client/src/pages/area/area_page.cpp "")
plant(guide_paths lumo_kline/src/session/kline_chart.h "")
plant(guide_paths veldrun_client/generated/generate.py "write(os.path.join(out, \"s.h\"))\n")
plant(guide_paths docs/CODING.md [=[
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

`session/kline_chart.h` again.
]=]
  EXPECT "docs/CODING.md:6: `widget/missing.h` names nothing in the tree"
         "docs/CODING.md:6: `pages/\\*/none_\\*.cpp` names nothing"
         "docs/CODING.md:7: `src/core/app_locations.{h,txt}` \\(src/core/app_locations.txt\\) names nothing"
         "docs/CODING.md:7: `nowhere.h` names nothing"
         "docs/CODING.md:19: `session/kline_chart.h` names nothing")
list(APPEND expected_guide_paths "guide_paths: 5 path")

# --- feature_map --------------------------------------------------------
plant(feature_map veldrun_client/src/app/app_router.cpp
  "{AppLocations::home, page<StrategyLabPage>(context), {}},\n"
  "{AppLocations::pk, page<PKLobbyPage>(context), {}},\n"
  "{AppRouter::kLogin, page<LoginPage>(context)},\n"
  "        {QStringLiteral(\"/kline-train/:type\"),\n"
  "         page<LearnKlinePage>(context, path(\"type\"))},\n"
  "        // {AppLocations::about, page<AboutPage>(context)},\n"
  "{AppLocations::gone, page<GonePage>(context)},\n"
  EXPECT "veldrun_client/src/app/app_router.cpp: `/pk` \\(AppLocations::pk\\) has no row in the feature map of docs/CODING.md"
         "app_router.cpp: `/kline-train/:type` has no row"
         "app_router.cpp: `AppLocations::gone` is no route text of core/app_locations")
plant(feature_map veldrun_client/src/app/app_router.h "inline static const QString kLogin = AppLocations::login\n")
plant(feature_map docs/CODING.md [=[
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
]=]
  EXPECT "docs/CODING.md:11: the feature map's row for `/about` names no route of veldrun_client/src/app/app_router.cpp"
         "docs/CODING.md:12: the feature map's row for `/pk-history` names no route"
         "docs/CODING.md:13: the feature map has a second row for `/home`")
list(APPEND expected_feature_map "feature_map: 6 route")

# --- the runs -----------------------------------------------------------
plant_base(${WORK}/clean)
foreach(script IN LISTS scripts)
  run(${script} ${WORK}/clean output code)
  if(NOT code EQUAL 0)
    fail("check_${script} fails on a tree with nothing against it:\n${output}")
  endif()

  run(${script} ${WORK}/${script} output code)
  if(code EQUAL 0)
    fail("check_${script} passes its planted violations:\n${output}")
  endif()
  foreach(expected IN LISTS expected_${script})
    if(NOT output MATCHES "${expected}")
      fail("check_${script} does not say \"${expected}\":\n${output}")
    endif()
  endforeach()
  foreach(file IN LISTS allowed_${script})
    string(REGEX REPLACE "([][.*+?^$(){}|\\\\])" "\\\\\\1" file_regex "${file}")
    if(output MATCHES "(^|\n)${file_regex}:")
      fail("check_${script} names ${file}, which it allows:\n${output}")
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "check_scripts: ${failures} failure(s)")
endif()
message(STATUS "check_scripts: each check passes a clean tree and names every planted violation")
