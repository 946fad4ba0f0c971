# The re-conversion dictionary feedback page and its progress dialog in the program's windows.
target_sources(ovra_dicutil_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ut_reconv_feedback_dlg.cpp)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/reconv.rc)
# The program's binding to the analyser's DLL (delay-loaded, see the file).
target_sources(ovra_dicutil_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ut_reconv_morph_load.cpp)
target_link_libraries(ovra_dicutil_win32 PUBLIC ovra_dicutil_reconv_mp)
