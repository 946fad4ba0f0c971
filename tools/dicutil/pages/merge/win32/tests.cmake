# The dictionary-merge page, its details dialog and its progress dialogs on a test display,
# with their pictures.
ovra_dicutil_page_test(merge
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/ut_dic_merge_dlg_test.cpp
  PICTURES dicutil_page_dic_merge,dicutil_dialog_142,dicutil_progress_150,dicutil_progress_196
  DEPENDS OVRA13DE ovra_sysdic)
