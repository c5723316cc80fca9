# Fails on an overlay's showDialog called outside the kit's openers
# (DialogCard::open and openSheet, AlertDialog::open, DatePickerDialog::pick,
# DialogManager, BusyCover): pages and pieces open overlays through them.
# Usage: cmake -DROOT=<source dir> -P check_dialog_openers.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

text_rule("showDialog call(s)"
  FOLDERS veldrun_client/src
  CODE "(^|[^A-Za-z0-9_])showDialog[ \t]*\\("
  ALLOW "^veldrun_client/src/(widget/(dialog_card|alert_dialog|date_picker_dialog|dialog_manager)|core/busy_cover)\\.cpp$"
  WHY "showDialog outside the kit's openers: open overlays with AlertDialog::open, DialogCard::open or openSheet, DatePickerDialog::pick, see docs/CODING.md, \"Building a page\", rule 11")

finish_check(dialog_openers "line(s) against the guide"
  "the overlay's dialogs open only through the kit's openers")
