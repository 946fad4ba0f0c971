# The list-edit page, its word dialogs and the word-comment editor on a test display, with
# their pictures.
ovra_dicutil_page_test(listedit
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/ut_list_edit_dlg_test.cpp
  PICTURES dicutil_page_list_edit,dicutil_list_search_done,dicutil_list_regist,dicutil_list_modify,dicutil_list_delete,dicutil_word_comment,dicutil_page_list_edit_comment
  DEPENDS OVRA13DE ovra_sysdic)
