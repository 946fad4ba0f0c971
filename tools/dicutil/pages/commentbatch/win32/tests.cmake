# The word-comment batch page and its progress dialog on a test display, with their
# pictures.
ovra_dicutil_page_test(commentbatch
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/ut_comment_batch_dlg_test.cpp
  PICTURES dicutil_page_comment_batch,dicutil_progress_194
  DEPENDS OVRA13DE ovra_sysdic)
