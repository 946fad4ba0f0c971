# The example registration page and its dialogs on a test display, with their pictures.
ovra_dicutil_page_test(yorei
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/ut_yorei_dlgs_test.cpp
  PICTURES dicutil_page_yorei_regist,dicutil_yorei_info,dicutil_yorei_detail,dicutil_yorei_hinshi_select,dicutil_yorei_append_word,dicutil_page_yorei_output,dicutil_progress_153,dicutil_page_yorei_batch,dicutil_progress_149
  DEPENDS OVRA13DE ovra_sysdic)
