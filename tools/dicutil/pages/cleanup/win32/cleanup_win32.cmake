# The clean-up page (template 138) and its progress dialog's template (145).
list(APPEND ovra_dicutil_page_win32_sources ${CMAKE_CURRENT_LIST_DIR}/ut_dic_cleanup_dlg.cpp)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/cleanup.rc)
