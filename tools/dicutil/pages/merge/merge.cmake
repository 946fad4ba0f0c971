# The dictionary merge's operation over the frame and its own engine object, tested natively
# with fake views, the inline runner and the real engine.
ovra_library(ovra_dicutil_merge
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_dic_merge_op.cpp
  LIBS ovra_dicutil_frame ovra_dicutil_conn ovra_dicutil_words ovra_dicutil_shell
)
ovra_test(dicutil_merge_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_dic_merge_test.cpp
  LIBS ovra_dicutil_merge ovra_test_temp_dir
)
target_compile_definitions(dicutil_merge_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilMergeTest")
add_dependencies(dicutil_merge_tests OVRA13DE ovra_sysdic)

ovra_benchmark(dicutil_merge_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench/dic_merge_bench.cpp
               LIBS ovra_dicutil_merge)
if(TARGET dicutil_merge_bench)
  add_dependencies(dicutil_merge_bench OVRA13DE)
endif()
