# The list edit's search conditions and the target part-of-speech dialogs (used by the word
# output and the merge details too), built into the program's window library.
list(APPEND ovra_dicutil_page_win32_sources ${CMAKE_CURRENT_LIST_DIR}/ut_hinshi_dlgs.cpp)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/listedit.rc)
