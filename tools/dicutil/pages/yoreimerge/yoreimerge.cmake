# The example merge's operation over the frame and its own engine object, tested natively with
# fake views, the inline runner, the real engine and a fake of the request layer.
ovra_library(ovra_dicutil_yoreimerge
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_yorei_merge_op.cpp
  LIBS ovra_dicutil_frame ovra_dicutil_conn ovra_dicutil_words ovra_dicutil_shell
)
ovra_test(dicutil_yoreimerge_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_yorei_merge_test.cpp
  LIBS ovra_dicutil_yoreimerge ovra_test_temp_dir
)
target_compile_definitions(dicutil_yoreimerge_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilYoreiMergeTest")
add_dependencies(dicutil_yoreimerge_tests OVRA13DE ovra_sysdic)
