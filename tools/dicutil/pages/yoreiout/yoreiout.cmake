# The example-output page's operation over the data layer and the frame, tested natively with a
# fake page, the inline runner and the real engine.
ovra_library(ovra_dicutil_yoreiout
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_yorei_output_op.cpp
  LIBS ovra_dicutil_frame ovra_dicutil_conn ovra_dicutil_words ovra_dicutil_shell
)
ovra_test(dicutil_yoreiout_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_yorei_output_test.cpp
  LIBS ovra_dicutil_yoreiout ovra_test_temp_dir
)
target_compile_definitions(dicutil_yoreiout_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilYoreiOutTest")
add_dependencies(dicutil_yoreiout_tests OVRA13DE ovra_sysdic)
