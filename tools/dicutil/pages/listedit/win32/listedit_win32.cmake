# The list-edit page (131) with its word dialogs and word-comment editor, the search conditions
# and the target part-of-speech dialogs (used by the word output and the merge details too),
# built into the program's window library.
list(APPEND ovra_dicutil_page_win32_sources
  ${CMAKE_CURRENT_LIST_DIR}/ut_hinshi_dlgs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ut_list_edit_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ut_list_word_dlgs_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../comment/win32/ut_word_comment_dlg.cpp)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/listedit.rc
  ${CMAKE_CURRENT_LIST_DIR}/../../comment/win32/comment.rc)
