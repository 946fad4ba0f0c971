# The example-merge page and its progress dialog in the program's windows.
target_sources(ovra_dicutil_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ut_yorei_merge_dlg.cpp)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/yoreimerge.rc)
