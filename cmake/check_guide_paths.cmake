# Fails when docs/CODING.md names a file or folder that is not in the tree,
# so a moved file cannot leave the guide wrong.
#
# A path is an inline code span (`…`, fenced code blocks left out) written
# only with letters, digits and "_-./*<>{},", that holds a "/", ends in a
# file's extension (".h", ".md" … as listed below) or is a dot file
# (".clang-format"; ".h", ".hpp" and ".cpp" alone are words). Not looked up: spans starting with "/" (route texts,
# absolute paths), "<" (system headers, `<gmpxx.h>`) or "build/" (the build
# tree). In a path, "*" stands for any text and "<name>" for any one name;
# "{h,cpp}" names each choice. A path must match at least one file, or be
# a folder holding one.
#
# A relative path is looked for below, in turn: the repository root,
# veldrun_client/, veldrun_client/src/, then the folders of the paths found
# earlier in the same section (the folder of each, and the folders above
# it). A bare file name ("auth_pages.h") may be anywhere in the tree. A file
# the build generates is named by its include path: it counts when its
# folder holds a generator (a .py file) that names it ("s.h").
# Usage: cmake -DROOT=<source dir> -P check_guide_paths.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

set(guide docs/CODING.md)
if(NOT EXISTS ${ROOT}/${guide})
  message(FATAL_ERROR "guide_paths: no ${guide} below ${ROOT}")
endif()

# Every file of the tree, below ROOT, but for .git, build trees and the
# folders .gitignore names ("/build*/", ".cache/").
set(ignored "^\\.git$")
if(EXISTS ${ROOT}/.gitignore)
  file(STRINGS ${ROOT}/.gitignore patterns REGEX "^/?[^/]+/$")
  foreach(pattern IN LISTS patterns)
    string(REGEX REPLACE "^/?([^/]+)/$" "\\1" pattern "${pattern}")
    string(REPLACE "." "\\." pattern "${pattern}")
    string(REPLACE "*" ".*" pattern "${pattern}")
    list(APPEND ignored "^${pattern}$")
  endforeach()
endif()
list(JOIN ignored "|" ignored)
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/* ${ROOT}/.*)
set(tree)
foreach(top IN LISTS tops)
  if(top MATCHES "${ignored}" OR EXISTS ${ROOT}/${top}/CMakeCache.txt)
    continue()
  endif()
  if(IS_DIRECTORY ${ROOT}/${top})
    file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${top}/*)
    list(APPEND tree ${found})
  else()
    list(APPEND tree ${top})
  endif()
endforeach()

# regex_of(<text> <out>): <text> as a regex matching itself.
function(regex_of text out)
  string(REGEX REPLACE "([][.*+?^$(){}|\\\\])" "\\\\\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# names_something(<pattern as a regex> <base folder> <out>): whether
# <base><pattern> is a file of the tree or a folder holding one.
function(names_something pattern base out)
  regex_of("${base}" base)
  set(files ${tree})
  list(FILTER files INCLUDE REGEX "^${base}${pattern}(/.*)?$")
  if(files)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# generated(<path> <base> <out>): whether the folder of <base><path> holds a
# generator that names the file.
function(generated path base out)
  set(${out} FALSE PARENT_SCOPE)
  get_filename_component(folder "${base}${path}" DIRECTORY)
  get_filename_component(name "${path}" NAME)
  regex_of("${name}" name)
  file(GLOB generators ${ROOT}/${folder}/*.py)
  foreach(generator IN LISTS generators)
    file(STRINGS ${generator} mentions REGEX "[\"']${name}[\"']" LIMIT_COUNT 1)
    if(mentions)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

set(fixed_bases "" veldrun_client/ veldrun_client/src/)
# What ends a file's name (a "settings.language" key ends in none of them).
set(extensions "h|hpp|cpp|md|sh|py|json|txt|cmake|png|svg|qrc|yml|yaml|in|ini")
set(context)

# look_up(<span> <line>): checks one span that is a path.
function(look_up span number)
  set(choices "${span}")
  if(span MATCHES "^(.*){([^}]*)}(.*)$")
    set(head "${CMAKE_MATCH_1}")
    set(tail "${CMAKE_MATCH_3}")
    string(REPLACE "," ";" alternatives "${CMAKE_MATCH_2}")
    set(choices)
    foreach(alternative IN LISTS alternatives)
      list(APPEND choices "${head}${alternative}${tail}")
    endforeach()
  endif()
  set(found_in)
  foreach(path IN LISTS choices)
    regex_of("${path}" pattern)
    string(REPLACE "\\*" "[^/]*" pattern "${pattern}")
    string(REGEX REPLACE "<[^>/]*>" "[^/]+" pattern "${pattern}")
    string(REGEX REPLACE "/$" "" pattern "${pattern}")
    set(found FALSE)
    if(NOT path MATCHES "/")
      set(files ${tree})
      list(FILTER files INCLUDE REGEX "(^|/)${pattern}$")
      if(files)
        set(found TRUE)
      endif()
    else()
      foreach(base IN LISTS fixed_bases context)
        if(path MATCHES "[*<]")
          names_something("${pattern}" "${base}" found)
        elseif(EXISTS "${ROOT}/${base}${path}")
          set(found TRUE)
        else()
          generated("${path}" "${base}" found)
        endif()
        if(found)
          list(APPEND found_in "${base}${path}")
          break()
        endif()
      endforeach()
    endif()
    if(NOT found)
      set(named "`${span}`")
      if(NOT path STREQUAL span)
        string(APPEND named " (${path})")
      endif()
      message("${guide}:${number}: ${named} names nothing in the tree: name the file where it is now (paths are looked up as cmake/check_guide_paths.cmake says)")
      math(EXPR violations "${violations} + 1")
      set(violations ${violations} PARENT_SCOPE)
    endif()
  endforeach()
  # The folders of what was found lead the next look-ups of the section.
  set(bases ${context})
  foreach(path IN LISTS found_in)
    if(NOT path MATCHES "/$")
      get_filename_component(path "${path}" DIRECTORY)
    endif()
    string(REGEX REPLACE "/$" "" path "${path}")
    while(path MATCHES "/" AND NOT path MATCHES "[*<]")
      list(PREPEND bases "${path}/")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
    if(NOT path STREQUAL "" AND NOT path MATCHES "[*<]")
      list(PREPEND bases "${path}/")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES bases)
  set(context ${bases} PARENT_SCOPE)
endfunction()

lines_of(${guide} lines)
set(number 0)
set(fenced FALSE)
set(carried "")
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^[ \t]*```")
    if(fenced)
      set(fenced FALSE)
    else()
      set(fenced TRUE)
    endif()
    continue()
  endif()
  if(fenced)
    continue()
  endif()
  if(line MATCHES "^#+ ")
    set(context)
    set(carried "")
  endif()
  # A span may run on into the next line; it counts from the line it starts on.
  if(carried STREQUAL "")
    set(start ${number})
    set(text "${line}")
  else()
    set(text "${carried} ${line}")
  endif()
  set(carried "")
  while(text MATCHES "^[^`]*`([^`]*)`(.*)$")
    set(span "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    if(span MATCHES "^[A-Za-z0-9_./*<>{},-]+$"
        AND (span MATCHES "/" OR span MATCHES "\\.(${extensions})$" OR span MATCHES "^\\.[a-z][a-z-]*$")
        AND NOT span MATCHES "^\\.(h|hpp|cpp)$"
        AND NOT span MATCHES "^(/|<|build/)")
      look_up("${span}" ${start})
    endif()
    set(start ${number})
  endwhile()
  if(text MATCHES "^[^`]*(`.*)$")
    set(carried "${CMAKE_MATCH_1}")
  else()
    set(start ${number})
  endif()
endforeach()

finish_check(guide_paths "path(s) in docs/CODING.md naming nothing"
  "every path docs/CODING.md names is in the tree")
