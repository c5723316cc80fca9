# Fails when the feature map of docs/CODING.md and the router's table
# disagree: a route the router lists without a row in the map, a row for a
# route the router does not list, or a route with two rows.
#
# The router's table is every `{<route>, page<…>` of
# veldrun_client/src/app/app_router.cpp (the shell's branches and
# routeList(); whole lines of comment left out). <route> is a text spelt
# there (QStringLiteral("/kline-train/:type")), a constant of AppLocations
# (its text read from core/app_locations.{h,cpp}) or one of AppRouter
# (app/app_router.h) standing for a text or for such a constant; a bare name
# is AppRouter's. The map is the table of the section "## Feature map": the
# first code span starting with "/" in a row's first cell is its route.
# Usage: cmake -DROOT=<source dir> -P check_feature_map.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

set(guide docs/CODING.md)
set(router veldrun_client/src/app/app_router.cpp)
foreach(file ${guide} ${router})
  if(NOT EXISTS ${ROOT}/${file})
    message(FATAL_ERROR "feature_map: no ${file} below ${ROOT}")
  endif()
endforeach()

set(name "[A-Za-z_][A-Za-z0-9_]*")
set(text_literal "QStringLiteral\\(\"([^\"]*)\"\\)")

# read_constants(<class> <file below ROOT>…): "route.<class>.<name>" holds
# the text of each `<name> = QStringLiteral("…")` of the files, and
# "route.<class>.<name>" of each `<name> = AppLocations::<other>` the text
# of that constant.
function(read_constants class)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS ${ROOT}/${file})
      continue()
    endif()
    file(READ ${ROOT}/${file} content)
    string(REGEX MATCHALL "(${name})[ \t]*=[ \t]*(${text_literal}|AppLocations::${name})" found "${content}")
    foreach(definition IN LISTS found)
      string(REGEX MATCH "^(${name})[ \t]*=[ \t]*(.*)$" ignored "${definition}")
      set(constant "${CMAKE_MATCH_1}")
      set(value "${CMAKE_MATCH_2}")
      if(value MATCHES "^${text_literal}$")
        set("route.${class}.${constant}" "${CMAKE_MATCH_1}" PARENT_SCOPE)
      elseif(value MATCHES "^AppLocations::(${name})$")
        set(other "route.AppLocations.${CMAKE_MATCH_1}")
        if(DEFINED ${other})
          set("route.${class}.${constant}" "${${other}}" PARENT_SCOPE)
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
read_constants(AppLocations veldrun_client/src/core/app_locations.h veldrun_client/src/core/app_locations.cpp)
read_constants(AppRouter veldrun_client/src/app/app_router.h)

# The router's routes, each with how the table spells it.
file(READ ${ROOT}/${router} code)
string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "\\1" code "${code}")
set(gap "[ \t\r\n]*")
string(REGEX MATCHALL "{${gap}(${text_literal}|${name}(::${name})?)${gap},${gap}page<" entries "${code}")
set(routes)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^{${gap}" "" spelt "${entry}")
  string(REGEX REPLACE "${gap},${gap}page<$" "" spelt "${spelt}")
  set(named "")
  if(spelt MATCHES "^${text_literal}$")
    set(route "${CMAKE_MATCH_1}")
  else()
    set(named " (${spelt})")
    set(qualified "${spelt}")
    if(NOT qualified MATCHES "::")
      set(qualified "AppRouter::${qualified}")
    endif()
    string(REPLACE "::" "." key "${qualified}")
    if(NOT DEFINED "route.${key}")
      message("${router}: `${spelt}` is no route text of core/app_locations.{h,cpp} or app/app_router.h: define it there as the others are")
      math(EXPR violations "${violations} + 1")
      continue()
    endif()
    set(route "${route.${key}}")
  endif()
  list(APPEND routes "${route}")
  set("named.${route}" "${named}")
endforeach()
if(NOT entries)
  message(FATAL_ERROR "feature_map: no `{<route>, page<…>` entry in ${router}")
endif()

# The map's rows.
lines_of(${guide} lines)
set(number 0)
set(in_map FALSE)
set(seen_map FALSE)
set(mapped)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^#+ ")
    set(in_map FALSE)
    if(line MATCHES "^## Feature map[ \t]*$")
      set(in_map TRUE)
      set(seen_map TRUE)
    endif()
    continue()
  endif()
  if(NOT in_map OR NOT line MATCHES "^\\|([^|]*)\\|")
    continue()
  endif()
  if(NOT CMAKE_MATCH_1 MATCHES "`(/[^`]*)`")
    continue()
  endif()
  set(route "${CMAKE_MATCH_1}")
  if(route IN_LIST mapped)
    message("${guide}:${number}: the feature map has a second row for `${route}`: one row per route")
    math(EXPR violations "${violations} + 1")
  elseif(NOT route IN_LIST routes)
    message("${guide}:${number}: the feature map's row for `${route}` names no route of ${router}: drop the row, or spell the route as the router does")
    math(EXPR violations "${violations} + 1")
  endif()
  list(APPEND mapped "${route}")
endforeach()
if(NOT seen_map)
  message(FATAL_ERROR "feature_map: ${guide} has no section \"## Feature map\"")
endif()

foreach(route IN LISTS routes)
  if(NOT route IN_LIST mapped)
    message("${router}: `${route}`${named.${route}} has no row in the feature map of ${guide}: add one")
    math(EXPR violations "${violations} + 1")
  endif()
endforeach()

finish_check(feature_map "route(s) where the feature map and the router disagree"
  "the feature map has one row for each route of the router")
