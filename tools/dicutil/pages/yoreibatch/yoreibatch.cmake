# The example batch's operation over the data layer and the frame, tested natively with a fake
# page, the inline runner and the real engine.
ovra_library(ovra_dicutil_yoreibatch
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_yorei_batch_op.cpp
  LIBS ovra_dicutil_frame ovra_dicutil_conn ovra_dicutil_words ovra_dicutil_shell
)
ovra_test(dicutil_yoreibatch_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_yorei_batch_test.cpp
  LIBS ovra_dicutil_yoreibatch ovra_dicutil_yoreiout ovra_test_temp_dir
)
target_compile_definitions(dicutil_yoreibatch_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilYoreiBatchTest")
add_dependencies(dicutil_yoreibatch_tests OVRA13DE ovra_sysdic)
