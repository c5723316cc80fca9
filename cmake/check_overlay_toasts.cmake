# Fails on a toast shown straight on the overlay (OverlayService::showToast)
# outside the feedback (widget/overlay_ui_feedback.cpp): toasts go through
# the feedback (showToast(context, text), UiFeedback). A call counts as
# direct when its receiver is named after the overlay (overlay->showToast,
# context_.overlay().showToast).
# Usage: cmake -DROOT=<source dir> -P check_overlay_toasts.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

text_rule("direct overlay toast(s)"
  FOLDERS veldrun_client/src
  CODE "[Oo]verlay[A-Za-z0-9_]*[ \t]*(\\([ \t]*\\))?[ \t]*(\\.|->)[ \t]*showToast[ \t]*\\("
  ALLOW "^veldrun_client/src/widget/overlay_ui_feedback\\.cpp$"
  WHY "a toast straight on the overlay: toasts go through the feedback (showToast(context, text)), see docs/CODING.md, \"Errors\"")

finish_check(overlay_toasts "line(s) against the guide"
  "toasts go through the feedback")
