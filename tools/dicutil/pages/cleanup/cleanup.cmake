# The content clean-up's operation over the frame, tested natively with fake views, the inline
# runner, the real engine and a dictionary that fails on request.
ovra_library(ovra_dicutil_cleanup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_dic_cleanup_op.cpp
  LIBS ovra_dicutil_frame ovra_dicutil_conn ovra_dicutil_shell
)
ovra_test(dicutil_cleanup_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_dic_cleanup_test.cpp
  LIBS ovra_dicutil_cleanup ovra_test_temp_dir
)
target_compile_definitions(dicutil_cleanup_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilCleanupTest")
add_dependencies(dicutil_cleanup_tests OVRA13DE ovra_sysdic)
