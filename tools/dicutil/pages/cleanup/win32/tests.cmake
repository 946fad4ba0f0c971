# The clean-up page and its progress dialog driven on a test display, with their pictures.
ovra_dicutil_page_test(cleanup
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/ut_dic_cleanup_dlg_test.cpp
  PICTURES dicutil_cleanup_page,dicutil_cleanup_progress_done,dicutil_cleanup_progress_failed,dicutil_cleanup_warning)
