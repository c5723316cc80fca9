# Fails on a raw QShortcut in the app: keys are bound through the kit's key
# file (addPageKey, widget/page_keys.h), pages add no shortcut of their own.
# Usage: cmake -DROOT=<source dir> -P check_shortcuts.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

text_rule("raw QShortcut(s)"
  FOLDERS veldrun_client/src
  CODE "(^|[^A-Za-z0-9_])QShortcut[ \t]*[({]"
  ALLOW "^veldrun_client/src/widget/page_keys\\.cpp$"
  # Files that still make their own shortcuts, with how many; each goes
  # when its keys move to addPageKey.
  STILL_TO_MOVE
    veldrun_client/src/pages/pk/pk_result_page.cpp 1
    veldrun_client/src/pages/trial/trial_play_page.cpp 1
    veldrun_client/src/pages/indicator/indicator_setting_views.cpp 1
    veldrun_client/src/chart/training_dialogs.cpp 2
    veldrun_client/src/chart/training_frame.cpp 1
  WHY "a raw QShortcut: bind keys with addPageKey (widget/page_keys.h), see docs/CODING.md, \"Building a page\", rule 8")

finish_check(shortcuts "line(s) against the guide"
  "no raw QShortcut outside the kit's key file")
