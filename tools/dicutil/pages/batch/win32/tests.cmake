# The word-batch page and its progress dialog driven on a test display, with their pictures.
ovra_dicutil_page_test(batch
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/ut_word_batch_dlg_test.cpp
  PICTURES dicutil_batch_page,dicutil_batch_progress_done,dicutil_batch_progress_running,dicutil_batch_progress_stopped)
