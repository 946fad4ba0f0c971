# The word-comment batch page (template 192) and its progress dialog's template (194).
target_sources(ovra_dicutil_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ut_comment_batch_dlg.cpp)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/commentbatch.rc)
