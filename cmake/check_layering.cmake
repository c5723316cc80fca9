# Fails when an include runs upwards or where the guide forbids it:
#   lumo_kline/ includes nothing from toolkit/ or veldrun_client/;
#   toolkit/ includes nothing from lumo_kline/ or veldrun_client/;
#   testing/service_double/ includes nothing of the app, toolkit/ or
#     lumo_kline/ (Qt and JSON only);
#   testing/test_main/ includes only itself, GoogleTest, Qt and the
#     standard library;
#   no src/ folder (nor veldrun_client/generated/ or main/) includes tests
#     (a tests/ folder), testing/ or bench/;
#   GMP (<gmpxx.h>, <gmp.h>) is included only by the chart library's .cpp
#     files in lumo_kline/src/;
#   in lumo_kline/src/ and in veldrun_client/src/ the folders stand on
#     floors (the orders below, bottom first, as in docs/CODING.md): a
#     folder includes only itself and the floors under it, never a folder
#     on its own floor, and a folder with no floor fails;
#   core/ includes only toolkit, core/ and models, never the chart library;
#   a page area (pages/<area>/) includes only itself and the floors below
#     the pages, never another area (shared pieces go to widget/ or chart/);
#   pages reach the service layer (network/) only in the pages that call
#     it themselves (docs/CODING.md, "Building a page", rule 3);
#   the app reaches the chart library only through its face (session/) and
#     its value floors (constant/, utils/, model/), but for config/, theme/,
#     indicators/, chart/ and provider/kline_state_notifier.cpp
#     (docs/CODING.md, "Driving a chart from a page").
# A quoted include is read as the compiler reads it: "./x.h", "../x/y.h" or
# a file beside the includer is taken from the includer's folder, and is
# judged by the path it resolves to below ROOT.
# Usage: cmake -DROOT=<source dir> -P check_layering.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

# check_folder(<folder below ROOT> <regex of forbidden include paths> <why>
#              [EXCEPT <regex of files below ROOT that may>]
#              [ALLOW <regex of include paths that are fine after all>]):
# the paths are the resolved ones, below ROOT.
function(check_folder folder forbidden why)
  cmake_parse_arguments(arg "" "EXCEPT;ALLOW" "" ${ARGN})
  check_sources(files ${folder})
  set(count ${violations})
  foreach(file IN LISTS files)
    if(arg_EXCEPT AND file MATCHES "${arg_EXCEPT}")
      continue()
    endif()
    includes_of(${file} includes)
    list(FILTER includes INCLUDE REGEX "^${forbidden}")
    if(arg_ALLOW)
      list(FILTER includes EXCLUDE REGEX "${arg_ALLOW}")
    endif()
    foreach(include IN LISTS includes)
      if(include MATCHES "^([^|]*)[|](.*)$")
        set(include "${CMAKE_MATCH_2} (${CMAKE_MATCH_1})")
      endif()
      message("${file}: includes ${include}: ${why}")
      math(EXPR count "${count} + 1")
    endforeach()
  endforeach()
  set(violations ${count} PARENT_SCOPE)
endfunction()

check_folder(lumo_kline "(toolkit|veldrun_client)/"
  "the chart library includes neither toolkit/ nor the app")
check_folder(toolkit "(lumo_kline|veldrun_client)/"
  "toolkit/ includes neither the chart library nor the app")
check_folder(testing/service_double "(veldrun_client|toolkit|lumo_kline)/"
  "the service double includes only Qt and JSON, never the app")
check_folder(testing/test_main "."
  "testing/test_main/ includes only GoogleTest, Qt and the standard library (see docs/CODING.md, \"Folders and which way includes run\")"
  ALLOW "^(testing/test_main/|gtest/|gmock/|Qt[A-Za-z]*/|Q[A-Za-z]+$|[a-z_0-9]+$)")
foreach(src lumo_kline/src toolkit/src veldrun_client/src veldrun_client/generated veldrun_client/main
    testing/service_double/src)
  set(itself "")
  if(src MATCHES "^testing/")
    set(itself "^${src}/")
  endif()
  check_folder(${src} "(([^/]+/)*tests/|testing/|bench/)"
    "src/ never includes tests, testing/ or bench/ (see docs/CODING.md, \"Folders and which way includes run\")"
    ALLOW "${itself}")
endforeach()
check_folder(veldrun_client/src/core "(veldrun_client/src/|lumo_kline/)"
  "core/ includes only toolkit and models, never the chart library (see docs/CODING.md, \"The app's floors\")"
  ALLOW "^veldrun_client/src/(core|model)/")
foreach(folder lumo_kline toolkit veldrun_client testing bench)
  check_folder(${folder} "gmp(xx)?\\.h$"
    "GMP is included only in the chart library's .cpp files (see docs/CODING.md, \"Folders and which way includes run\")"
    EXCEPT "^lumo_kline/src/.*\\.cpp$")
endforeach()

file(GLOB areas LIST_DIRECTORIES true RELATIVE ${ROOT}/veldrun_client/src/pages
  ${ROOT}/veldrun_client/src/pages/*)
foreach(area IN LISTS areas)
  if(IS_DIRECTORY ${ROOT}/veldrun_client/src/pages/${area})
    check_folder(veldrun_client/src/pages/${area} "veldrun_client/src/pages/"
      "a page area includes only itself and the floors below the pages (move shared pieces to widget/ or chart/)"
      ALLOW "^veldrun_client/src/pages/${area}/")
  endif()
endforeach()

# check_floors(<folder below ROOT> <floors, bottom first>): every folder of
# <folder> stands on a floor and includes only itself and the floors under
# it; the folders of one floor ("data render") include nothing of each
# other; a folder with no floor fails.
function(check_floors root)
  set(floors ${ARGN})
  string(REPLACE " " ";" in_order "${floors}")
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT}/${root} ${ROOT}/${root}/*)
  set(count ${violations})
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${ROOT}/${root}/${folder} AND NOT folder IN_LIST in_order)
      message("${root}/${folder}: a folder with no floor (give it one here and in docs/CODING.md)")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(violations ${count})
  set(above ${in_order})
  foreach(floor IN LISTS floors)
    string(REPLACE " " ";" here "${floor}")
    list(REMOVE_ITEM above ${here})
    foreach(folder IN LISTS here)
      set(forbidden ${above} ${here})
      list(REMOVE_ITEM forbidden ${folder})
      if(forbidden)
        list(JOIN forbidden "|" forbidden_regex)
        check_folder(${root}/${folder} "${root}/(${forbidden_regex})/"
          "${root}/${folder}/ includes only itself and the floors under it (see docs/CODING.md)")
      endif()
    endforeach()
  endforeach()
  set(violations ${violations} PARENT_SCOPE)
endfunction()

# The chart library's floors and the app's, bottom first.
check_floors(lumo_kline/src constant utils model "data render" chart_part_config framework "indicators draw_objects"
  chart_config kline_controller view session)
check_floors(veldrun_client/src util model core "network theme indicators" provider config widget chart pages app)

# Pages reach the service layer only where the guide says they call it
# themselves: the search page and the stock picker through their kit's
# search (stockSearch), the PK result page (apiGetPkDetail).
check_folder(veldrun_client/src/pages "veldrun_client/src/network/"
  "pages call notifiers, not network/ (only the pages of docs/CODING.md, \"Building a page\", rule 3 may)"
  EXCEPT "^veldrun_client/src/pages/(search/search_kit|pk/pk_result_page)\\.(h|cpp)$")

# The app drives a chart through its face; only what builds or extends the
# chart reaches further: the host in config/, the chart themes, the app's
# indicator, the chart kit and the display-settings notifier (which edits
# the chart's configuration records).
foreach(folder util model core network provider widget pages app)
  check_folder(veldrun_client/src/${folder} "lumo_kline/src/"
    "the app reaches the chart through session/ (and the value floors constant/, utils/, model/); see docs/CODING.md, \"Driving a chart from a page\""
    ALLOW "^lumo_kline/src/(session|constant|utils|model)/"
    EXCEPT "^veldrun_client/src/provider/kline_state_notifier\\.cpp$")
endforeach()

finish_check(layering "include(s) against the layering"
  "every include runs downwards and where the guide allows")
