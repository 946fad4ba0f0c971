# The word-output page, its progress dialogs' templates and the part-of-speech dialogs.
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/output.rc)
list(APPEND ovra_dicutil_page_win32_sources ${CMAKE_CURRENT_LIST_DIR}/ut_word_output_dlg.cpp)
