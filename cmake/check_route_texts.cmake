# Fails on a route text written outside AppLocations (core/app_locations.*)
# and the shell (app/): a string literal that is, or starts with, a path the
# app routes to ("/login", "/pk", "/kline-train/" …; "/" alone is no route
# text). The paths are read from the string literals of
# core/app_locations.h and .cpp, up to a "?" or "#", less a closing "/", so
# a new location is covered as soon as it is there.
# Usage: cmake -DROOT=<source dir> -P check_route_texts.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

set(routes)
foreach(file veldrun_client/src/core/app_locations.h veldrun_client/src/core/app_locations.cpp)
  if(EXISTS ${ROOT}/${file})
    code_of(${file} code strings)
    foreach(entry IN LISTS strings)
      if(entry MATCHES "^[0-9]+:(/[^?#]*)")
        string(REGEX REPLACE "/$" "" route "${CMAKE_MATCH_1}")
        if(NOT route STREQUAL "")
          # Escape what a regex would read.
          string(REGEX REPLACE "([][.*+?^$(){}|\\\\])" "\\\\\\1" route "${route}")
          list(APPEND routes "${route}")
        endif()
      endif()
    endforeach()
  endif()
endforeach()
list(REMOVE_DUPLICATES routes)
if(NOT routes)
  message(FATAL_ERROR "route_texts: no route path in veldrun_client/src/core/app_locations.h or .cpp")
endif()
list(JOIN routes "|" route_regex)

text_rule("route text(s)"
  FOLDERS veldrun_client/src
  STRING "^(${route_regex})"
  ALLOW "^veldrun_client/src/(core/app_locations\\.(h|cpp)|app/.*)$"
  WHY "a route text outside AppLocations: use its constants and builders, see docs/CODING.md, \"Building a page\", rule 7")

finish_check(route_texts "line(s) against the guide"
  "route texts are spelt only in AppLocations and the shell")
