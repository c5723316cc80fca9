# Fails on a raw QShortcut in the app: keys are bound through the kit's key
# file (addPageKey, pressOnEnter: widget/page_keys.h), pages add no shortcut
# of their own.
# Usage: cmake -DROOT=<source dir> -P check_shortcuts.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

text_rule("raw QShortcut(s)"
  FOLDERS veldrun_client/src
  CODE "(^|[^A-Za-z0-9_])QShortcut[ \t]*[({]"
  ALLOW "^veldrun_client/src/widget/page_keys\\.cpp$"
  WHY "a raw QShortcut: bind keys with addPageKey or pressOnEnter (widget/page_keys.h), see docs/CODING.md, \"Building a page\", rule 9")

finish_check(shortcuts "line(s) against the guide"
  "no raw QShortcut outside the kit's key file")
