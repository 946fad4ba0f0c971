# The re-conversion dictionary feedback page and its progress dialog on a test display, with
# their pictures.
ovra_dicutil_page_test(reconv
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/ut_reconv_feedback_dlg_test.cpp
  PICTURES dicutil_page_reconv,dicutil_progress_199,dicutil_progress_199_analyser
  DEPENDS OVRA13DE ovra_sysdic Ovra13mp ovra_mp_lexicon)
