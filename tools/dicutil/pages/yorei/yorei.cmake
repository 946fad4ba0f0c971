# Example registration, portable and tested natively against the real engine through fake views.
ovra_library(ovra_dicutil_yorei
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_yorei_regist_op.cpp
  LIBS ovra_dicutil_regist ovra_dicutil_frame ovra_dicutil_conn ovra_dicutil_words ovra_common
       ovra_platform
)
ovra_test(dicutil_yorei_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_yorei_regist_op_test.cpp
  LIBS ovra_dicutil_yorei ovra_test_temp_dir
)
target_compile_definitions(dicutil_yorei_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilYoreiTest")
add_dependencies(dicutil_yorei_tests OVRA13DE ovra_sysdic)
