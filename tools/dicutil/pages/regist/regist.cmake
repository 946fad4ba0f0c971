# Word registration, portable and tested natively against the real engine through a fake view.
ovra_library(ovra_dicutil_regist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_word_regist_op.cpp
  LIBS ovra_dicutil_frame ovra_dicutil_conn ovra_dicutil_words ovra_common ovra_platform
)
ovra_test(dicutil_regist_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_word_regist_op_test.cpp
  LIBS ovra_dicutil_regist ovra_test_temp_dir
)
target_compile_definitions(dicutil_regist_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilRegistTest")
add_dependencies(dicutil_regist_tests OVRA13DE ovra_sysdic)
