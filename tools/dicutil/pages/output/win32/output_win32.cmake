# The word-output page, its progress dialogs' templates and the part-of-speech dialogs.
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/output.rc)
