# The word-batch page (template 134) and its progress dialog's template (143).
list(APPEND ovra_dicutil_page_win32_sources ${CMAKE_CURRENT_LIST_DIR}/ut_word_batch_dlg.cpp)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/batch.rc)
