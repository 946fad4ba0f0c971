# The word-comment batch: the word batch with the comments of a word file; portable, tested
# natively with fake views, the inline job runner and the real engine.
ovra_library(ovra_dicutil_commentbatch
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_comment_batch_op.cpp
  LIBS ovra_dicutil_batch
)
ovra_test(dicutil_commentbatch_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_comment_batch_test.cpp
  LIBS ovra_dicutil_commentbatch ovra_test_temp_dir
)
target_compile_definitions(dicutil_commentbatch_tests PRIVATE
  OVRA_DICUTIL_TEST_KEY="OvraDicUtilCommentBatchTest")
add_dependencies(dicutil_commentbatch_tests OVRA13DE ovra_sysdic)
