# The list-edit page's operation, word cache and pager, worker and word dialogs over the request
# layer, tested natively against the real engine.
include(${CMAKE_CURRENT_LIST_DIR}/../comment/comment.cmake)
ovra_library(ovra_dicutil_listedit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ut_list_pager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ut_list_worker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ut_list_edit_op.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ut_list_word_dlgs.cpp
  LIBS ovra_dicutil_comment ovra_dicutil_frame ovra_dicutil_conn ovra_dicutil_words
)
ovra_test(dicutil_listedit_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_list_pager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_list_worker_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_list_edit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_word_comment_edit_test.cpp
  LIBS ovra_dicutil_listedit ovra_test_temp_dir
)
target_compile_definitions(dicutil_listedit_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilListEditTest")
add_dependencies(dicutil_listedit_tests OVRA13DE ovra_sysdic)
ovra_benchmark(dicutil_listedit_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench/list_pager_bench.cpp
  LIBS ovra_dicutil_listedit)
if(TARGET dicutil_listedit_bench)
  add_dependencies(dicutil_listedit_bench OVRA13DE ovra_sysdic)
endif()
