# The registration page in the program's windows (template 129).
target_sources(ovra_dicutil_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ut_word_regist_dlg.cpp)
target_link_libraries(ovra_dicutil_win32 PUBLIC ovra_dicutil_regist)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/regist.rc)
