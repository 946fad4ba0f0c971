# Dictionary creation, portable and tested natively against the real engine through a fake view.
ovra_library(ovra_dicutil_dicfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_dic_create_op.cpp
  LIBS ovra_dicutil_regist ovra_dicutil_shell ovra_dicutil_conn ovra_common ovra_platform
)
ovra_test(dicutil_dicfile_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_dic_create_op_test.cpp
  LIBS ovra_dicutil_dicfile ovra_test_temp_dir
)
target_compile_definitions(dicutil_dicfile_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilCreateTest")
add_dependencies(dicutil_dicfile_tests OVRA13DE ovra_sysdic)
