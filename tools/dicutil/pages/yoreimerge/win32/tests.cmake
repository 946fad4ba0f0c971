# The example-merge page and its progress dialog on a test display, with their pictures.
ovra_dicutil_page_test(yoreimerge
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/ut_yorei_merge_dlg_test.cpp
  PICTURES dicutil_page_yorei_merge,dicutil_progress_152
  DEPENDS OVRA13DE ovra_sysdic)
