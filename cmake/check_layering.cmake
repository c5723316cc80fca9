# Fails when an include runs upwards or where the guide forbids it:
#   lumo_kline/ includes nothing from toolkit/ or veldrun_client/;
#   toolkit/ includes nothing from lumo_kline/ or veldrun_client/;
#   testing/service_double/ includes nothing of the app, toolkit/ or
#     lumo_kline/ (Qt and JSON only);
#   no src/ folder includes tests (a tests/ folder, testing/test_main/);
#   in lumo_kline/src/ and in veldrun_client/src/ the folders stand on
#     floors (the orders below, bottom first, as in docs/CODING.md): a
#     folder includes only itself and the floors under it, never a folder
#     on its own floor, and a folder with no floor fails;
#   core/ includes only toolkit, core/ and models;
#   a page area (pages/<area>/) includes only itself and the floors below
#     the pages, never another area (shared pieces go to widget/ or chart/);
#   pages reach the service layer (network/) only in the pages that call
#     it themselves (docs/CODING.md, "Building a page", rule 3);
#   pages/ and widget/kline/ reach the chart library only through its face
#     (session/) and its value floors (constant/, utils/, model/).
# A quoted include is read as the compiler reads it: "./x.h", "../x/y.h" or
# a file beside the includer is taken from the includer's folder, and is
# judged by the path it resolves to below ROOT.
# Usage: cmake -DROOT=<source dir> -P check_layering.cmake

cmake_policy(SET CMP0057 NEW) # if(IN_LIST)

if(NOT ROOT)
  message(FATAL_ERROR "check_layering: pass -DROOT=<source dir>")
endif()

set(violations 0)

# includes_of(<file below ROOT> <out>): the file's includes, each resolved
# below ROOT as the compiler finds a quoted include (the includer's folder
# first); one that resolves elsewhere than written reads "<path>|<as written>".
# Reads a file once.
function(includes_of file out)
  get_property(known GLOBAL PROPERTY "layering:${file}" SET)
  if(NOT known)
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    get_filename_component(dir ${file} DIRECTORY)
    set(includes)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" target "${line}")
      string(SUBSTRING "${target}" 0 1 quote)
      string(REGEX REPLACE "^[\"<]([^\">]*).*$" "\\1" target "${target}")
      if(quote STREQUAL "\"" AND NOT target MATCHES "^(lumo_kline|toolkit|veldrun_client|testing|bench)/"
          AND (target MATCHES "^\\.\\.?/" OR EXISTS ${ROOT}/${dir}/${target}))
        cmake_path(SET path NORMALIZE "${dir}/${target}")
        list(APPEND includes "${path}|${target}")
      else()
        list(APPEND includes "${target}")
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY "layering:${file}" "${includes}")
  endif()
  get_property(includes GLOBAL PROPERTY "layering:${file}")
  set(${out} "${includes}" PARENT_SCOPE)
endfunction()

# check_folder(<folder below ROOT> <regex of forbidden include paths> <why>
#              [EXCEPT <regex of files below ROOT that may>]
#              [ALLOW <regex of include paths that are fine after all>]):
# the paths are the resolved ones, below ROOT.
function(check_folder folder forbidden why)
  cmake_parse_arguments(arg "" "EXCEPT;ALLOW" "" ${ARGN})
  file(GLOB_RECURSE files RELATIVE ${ROOT}
    ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp)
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
foreach(src lumo_kline/src toolkit/src veldrun_client/src testing/service_double/src)
  check_folder(${src} "(([^/]+/)*tests/|testing/test_main/)"
    "src/ never includes tests")
endforeach()
check_folder(veldrun_client/src/core "veldrun_client/src/"
  "core/ includes only toolkit and models"
  ALLOW "^veldrun_client/src/(core|model)/")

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
# themselves: the search page and the stock picker (stockSearch), the PK
# result page (apiGetPkDetail).
check_folder(veldrun_client/src/pages "veldrun_client/src/network/"
  "pages call notifiers, not network/ (only the pages of docs/CODING.md, \"Building a page\", rule 3 may)"
  EXCEPT "^veldrun_client/src/pages/(search/(modern_search_page|stock_search_delegate)|pk/pk_result_page)\\.(h|cpp)$")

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

if(violations GREATER 0)
  message(FATAL_ERROR "layering: ${violations} include(s) against the layering")
endif()
message(STATUS "layering: every include runs downwards and where the guide allows")
