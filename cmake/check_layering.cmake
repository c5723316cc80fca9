# Fails when an include runs upwards:
#   lumo_kline/ includes nothing from toolkit/ or veldrun_client/;
#   toolkit/ includes nothing from veldrun_client/;
#   in veldrun_client/src/ only app/ includes app/.
# Usage: cmake -DROOT=<source dir> -P check_layering.cmake

if(NOT ROOT)
  message(FATAL_ERROR "check_layering: pass -DROOT=<source dir>")
endif()

set(violations 0)

# check_folder(<folder below ROOT> <regex of forbidden include paths> <why>
#              [EXCEPT <regex of files below ROOT that may>])
function(check_folder folder forbidden why)
  cmake_parse_arguments(arg "" "EXCEPT" "" ${ARGN})
  file(GLOB_RECURSE files RELATIVE ${ROOT}
    ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp)
  set(count ${violations})
  foreach(file IN LISTS files)
    if(arg_EXCEPT AND file MATCHES "${arg_EXCEPT}")
      continue()
    endif()
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${forbidden}")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" target "${line}")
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

if(violations GREATER 0)
  message(FATAL_ERROR "layering: ${violations} include(s) run upwards")
endif()
message(STATUS "layering: every include runs downwards")
