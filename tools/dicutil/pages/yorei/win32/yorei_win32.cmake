# The example registration page and its four dialogs in the program's windows.
target_sources(ovra_dicutil_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ut_yorei_regist_dlg.cpp)
target_link_libraries(ovra_dicutil_win32 PUBLIC ovra_dicutil_yorei)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/yorei.rc)
