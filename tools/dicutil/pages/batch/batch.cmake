# The word batch: registration and deletion of a word file's words, with its report file;
# portable, tested natively with fake views, the inline job runner and the real engine (older
# dictionaries against a fake dictionary).
ovra_library(ovra_dicutil_batch
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_word_batch_op.cpp
  LIBS ovra_dicutil_frame ovra_dicutil_shell ovra_dicutil_conn
       ovra_dicutil_words ovra_dicutil_base ovra_common ovra_platform
)
ovra_test(dicutil_batch_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/fixture_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_word_batch_op_test.cpp
  LIBS ovra_dicutil_batch ovra_test_temp_dir
)
target_compile_definitions(dicutil_batch_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilBatchTest")
if(OVRA_WINDOWS)
  target_compile_definitions(dicutil_batch_tests PRIVATE
    OVRA_DICUTIL_DATA_DIR="Z:${PROJECT_SOURCE_DIR}/data/dicutil")
else()
  target_compile_definitions(dicutil_batch_tests PRIVATE
    OVRA_DICUTIL_DATA_DIR="${PROJECT_SOURCE_DIR}/data/dicutil")
endif()
add_dependencies(dicutil_batch_tests OVRA13DE ovra_sysdic)

ovra_benchmark(dicutil_batch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench/word_batch_bench.cpp
               LIBS ovra_dicutil_batch)
if(TARGET dicutil_batch_bench)
  add_dependencies(dicutil_batch_bench OVRA13DE)
endif()
