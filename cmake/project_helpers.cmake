# Shared build settings for our own targets.

# Environment every test binary runs under: headless Qt and a non-UTC zone,
# so local-time faults show.
set(VELDRUN_TEST_ENV "QT_QPA_PLATFORM=offscreen;TZ=Asia/Shanghai;LC_ALL=C.UTF-8")

# Test binaries run their tests shuffled, in an order fixed per build tree (a
# fresh tree, as in CI, draws another), so a test that leans on another's
# leftovers fails. Rerun that order with --gtest_shuffle --gtest_random_seed=<seed>
# (a share's order: with its GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX too).
if(NOT VELDRUN_TEST_SEED)
  string(RANDOM LENGTH 4 ALPHABET 123456789 seed)
  set(VELDRUN_TEST_SEED ${seed} CACHE STRING "Seed of the shuffled test order")
endif()

# Unity builds: many small files that include the same heavy headers (Qt,
# JSON, GoogleTest) compile several times faster in batches. Names at file
# scope (anonymous namespaces, statics) must therefore be unique per target.
option(VELDRUN_UNITY_BUILD "Compile each target in batches of sources" ON)
if(VELDRUN_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(VELDRUN_UNITY_BATCH_SIZE 12 CACHE STRING "Sources per unity batch (0: one per target)")
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VELDRUN_UNITY_BATCH_SIZE})
endif()

function(veldrun_warnings target)
  # GCC 12 flags designated initializers that leave members to their
  # default initializers; those are intended.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(VELDRUN_UNITY_BUILD)
    # In a batch every source but the batch file counts as a header, so GCC
    # would flag each use of an anonymous-namespace type.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(VELDRUN_WERROR)
    # GCC 12 at -O3 reports these from inlined library code where none is
    # real (std::string concatenation, copied std::optional, a vector freed
    # after inlining into a unity batch); keep them visible but not fatal.
    target_compile_options(${target} PRIVATE -Werror -Wno-error=restrict -Wno-error=array-bounds
      -Wno-error=stringop-overflow -Wno-error=stringop-overread -Wno-error=maybe-uninitialized
      -Wno-error=free-nonheap-object)
  endif()
endfunction()

# Collects sources below the given directories (new files need no CMake edit).
function(veldrun_collect_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.h ${dir}/*.hpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# One test binary per library: every .cpp below tests/, linked with the
# shared test main (QApplication + GoogleTest).
#   veldrun_add_test_binary(<name> <dir> <libraries>... [SHARES <n> [ALONE <filter>...]])
# With SHARES the tests run as CTest tests side by side, <name>_<i>of<total>:
# one per ALONE filter (GoogleTest patterns for the few tests that take about
# as long as a share), then the rest in n GoogleTest shards; each test runs in
# exactly one share. Rerun a share with its command from
# `ctest -N -V -R <name>_<i>of<total>`.
function(veldrun_add_test_binary name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SHARES" "ALONE")
  veldrun_collect_sources(test_sources ${dir})
  add_executable(${name} ${test_sources})
  target_link_libraries(${name} PRIVATE veldrun_test_main ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_precompile_headers(${name} PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <QtCore> <QtGui> <QtWidgets> <QtTest> <nlohmann/json.hpp>)
  # The test sources are most of the build and gain nothing from the
  # optimiser (at -O1 with the sanitizers they compile three times slower);
  # the libraries under test keep the tree's level.
  target_compile_options(${name} PRIVATE -O0)
  veldrun_warnings(${name})
  set(run $<TARGET_FILE:${name}> --gtest_brief=1 --gtest_shuffle --gtest_random_seed=${VELDRUN_TEST_SEED})
  if(NOT arg_SHARES OR arg_SHARES LESS 2)
    add_test(NAME ${name} COMMAND ${run})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VELDRUN_TEST_ENV}" TIMEOUT 900)
    return()
  endif()
  list(LENGTH arg_ALONE alone)
  math(EXPR total "${alone} + ${arg_SHARES}")
  set(share 0)
  foreach(filter IN LISTS arg_ALONE)
    math(EXPR share "${share} + 1")
    list(APPEND shares ${name}_${share}of${total})
    add_test(NAME ${name}_${share}of${total} COMMAND ${run} --gtest_filter=${filter})
  endforeach()
  set(rest "")
  if(alone)
    list(JOIN arg_ALONE ":" rest)
    set(rest --gtest_filter=-${rest})
  endif()
  foreach(index RANGE 1 ${arg_SHARES})
    math(EXPR share "${share} + 1")
    math(EXPR index "${index} - 1")
    list(APPEND shares ${name}_${share}of${total})
    # The shard is on the command line, so `ctest -V` shows how to rerun it.
    add_test(NAME ${name}_${share}of${total} COMMAND ${CMAKE_COMMAND} -E env GTEST_TOTAL_SHARDS=${arg_SHARES}
      GTEST_SHARD_INDEX=${index} ${run} ${rest})
  endforeach()
  # Started before the short tests, so the last minute is not one share on
  # one core while the others idle.
  set_tests_properties(${shares} PROPERTIES ENVIRONMENT "${VELDRUN_TEST_ENV}" TIMEOUT 900 COST 1000)
endfunction()

# Compiles each header below `dir` (not recursive) alone, with the usage
# requirements of `target`: a header that leans on its includer's includes
# fails the build.
option(VELDRUN_CHECK_HEADERS "Compile every public header of a library alone" ON)
function(veldrun_check_headers target dir)
  if(NOT VELDRUN_CHECK_HEADERS)
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(checks)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH include ${PROJECT_SOURCE_DIR} ${header})
    string(MAKE_C_IDENTIFIER ${include} stem)
    set(check ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${stem}.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${include}\"\n")
    list(APPEND checks ${check})
  endforeach()
  add_library(${target}_header_checks OBJECT ${checks})
  set_target_properties(${target}_header_checks PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
  target_link_libraries(${target}_header_checks PRIVATE ${target})
  veldrun_warnings(${target}_header_checks)
endfunction()
