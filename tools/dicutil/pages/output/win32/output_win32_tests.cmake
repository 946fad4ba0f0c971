# The word-output page, its progress dialogs and the part-of-speech dialogs on the shared
# display, on the real engine and the built system dictionary, with their pictures.
ovra_dicutil_page_test(output
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/ut_output_dlgs_test.cpp
  PICTURES dicutil_page_word_output,dicutil_progress_151,dicutil_progress_151_stopped,dicutil_progress_195,dicutil_progress_unstarted,dicutil_progress_unstarted_message,dicutil_target_hinshi,dicutil_list_search
  DEPENDS OVRA13DE ovra_sysdic)
