# Fails when an include runs upwards:
#   lumo_kline/ includes nothing from toolkit/ or veldrun_client/;
#   toolkit/ includes nothing from veldrun_client/;
#   in veldrun_client/src/:
#     only app/ includes app/, only pages/ and app/ include pages/;
#     a page area (pages/<area>/) includes only itself and the floors below
#       the pages, never another area (shared pieces go to widget/ or chart/);
#     widget/ sits under chart/;
#     core/ includes only toolkit, core/ and models;
#     util/ is the bottom floor of the app: it includes only util/;
#     pages/ and widget/kline/ reach the chart library only through its
#       face (session/) and its value floors (constant/, utils/, model/);
#   in lumo_kline/src/ the folders stand on floors (the order below, bottom
#     first, as in docs/CODING.md): a folder includes only itself and the
#     floors under it, never a folder on its own floor, and a folder with
#     no floor fails.
# Usage: cmake -DROOT=<source dir> -P check_layering.cmake

cmake_policy(SET CMP0057 NEW) # if(IN_LIST)

if(NOT ROOT)
  message(FATAL_ERROR "check_layering: pass -DROOT=<source dir>")
endif()

set(violations 0)

# check_folder(<folder below ROOT> <regex of forbidden include paths> <why>
#              [EXCEPT <regex of files below ROOT that may>]
#              [ALLOW <regex of include paths that are fine after all>])
function(check_folder folder forbidden why)
  cmake_parse_arguments(arg "" "EXCEPT;ALLOW" "" ${ARGN})
  file(GLOB_RECURSE files RELATIVE ${ROOT}
    ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp)
  set(count ${violations})
  foreach(file IN LISTS files)
    if(arg_EXCEPT AND file MATCHES "${arg_EXCEPT}")
      continue()
    endif()
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${forbidden}")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]" "" target "${line}")
      string(REGEX REPLACE "[\">].*$" "" target "${target}")
      if(arg_ALLOW AND target MATCHES "${arg_ALLOW}")
        continue()
      endif()
      message("${file}: includes ${target}: ${why}")
      math(EXPR count "${count} + 1")
    endforeach()
  endforeach()
  set(violations ${count} PARENT_SCOPE)
endfunction()

check_folder(lumo_kline "(toolkit|veldrun_client)/"
  "the chart library includes neither toolkit/ nor the app")
check_folder(toolkit "veldrun_client/"
  "toolkit/ never includes the app")
check_folder(veldrun_client/src "veldrun_client/src/app/"
  "only veldrun_client/src/app/ includes app/ (move what lower folders need down, e.g. to core/)"
  EXCEPT "^veldrun_client/src/app/")
check_folder(veldrun_client/src "veldrun_client/src/pages/"
  "only pages/ and app/ include pages/ (move what lower folders need down)"
  EXCEPT "^veldrun_client/src/(pages|app)/")
check_folder(veldrun_client/src/widget "veldrun_client/src/chart/"
  "widget/ sits under chart/")
check_folder(veldrun_client/src/core "veldrun_client/src/"
  "core/ includes only toolkit and models"
  ALLOW "^veldrun_client/src/(core|model)/")
check_folder(veldrun_client/src/util "veldrun_client/src/"
  "util/ includes nothing else of the app"
  ALLOW "^veldrun_client/src/util/")

file(GLOB areas LIST_DIRECTORIES true RELATIVE ${ROOT}/veldrun_client/src/pages
  ${ROOT}/veldrun_client/src/pages/*)
foreach(area IN LISTS areas)
  if(IS_DIRECTORY ${ROOT}/veldrun_client/src/pages/${area})
    check_folder(veldrun_client/src/pages/${area} "veldrun_client/src/pages/"
      "a page area includes only itself and the floors below the pages (move shared pieces to widget/ or chart/)"
      ALLOW "^veldrun_client/src/pages/${area}/")
  endif()
endforeach()

# The chart library's floors, bottom first; the folders of one floor
# ("data render") include nothing of each other.
set(kline_floors constant utils model "data render" config framework "indicators draw_objects"
  configuration kline_controller view session)
string(REPLACE " " ";" kline_folders_in_order "${kline_floors}")
file(GLOB kline_folders LIST_DIRECTORIES true RELATIVE ${ROOT}/lumo_kline/src ${ROOT}/lumo_kline/src/*)
foreach(folder IN LISTS kline_folders)
  if(IS_DIRECTORY ${ROOT}/lumo_kline/src/${folder} AND NOT folder IN_LIST kline_folders_in_order)
    message("lumo_kline/src/${folder}: a folder with no floor (add it to kline_floors and to docs/CODING.md)")
    math(EXPR violations "${violations} + 1")
  endif()
endforeach()
set(above ${kline_folders_in_order})
foreach(floor IN LISTS kline_floors)
  string(REPLACE " " ";" here "${floor}")
  list(REMOVE_ITEM above ${here})
  foreach(folder IN LISTS here)
    set(forbidden ${above} ${here})
    list(REMOVE_ITEM forbidden ${folder})
    if(forbidden)
      list(JOIN forbidden "|" forbidden_regex)
      check_folder(lumo_kline/src/${folder} "lumo_kline/src/(${forbidden_regex})/"
        "lumo_kline/src/${folder}/ includes only itself and the floors under it (see docs/CODING.md)")
    endif()
  endforeach()
endforeach()

# Pages and the chart widgets drive a chart through its face.
foreach(folder veldrun_client/src/pages veldrun_client/src/widget/kline)
  check_folder(${folder} "lumo_kline/src/"
    "pages and chart widgets reach the chart through session/ (and the value floors constant/, utils/, model/)"
    ALLOW "^lumo_kline/src/(session|constant|utils|model)/")
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "layering: ${violations} include(s) run upwards")
endif()
message(STATUS "layering: every include runs downwards")
