# The pages' operations and the program's factory that makes them. Each page family keeps its
# targets in a cmake file of its own, included here with one line, and adds its library to the
# factory's list.
include(${CMAKE_CURRENT_LIST_DIR}/frame/frame.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/batch/batch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/commentbatch/commentbatch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/output/output.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/regist/regist.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/dicfile/dicfile.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/listedit/listedit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cleanup/cleanup.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/merge/merge.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/yorei/yorei.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/yoreiout/yoreiout.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/yoreibatch/yoreibatch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/yoreimerge/yoreimerge.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/reconv/reconv.cmake)
set(ovra_dicutil_page_libs ovra_dicutil_frame ovra_dicutil_batch ovra_dicutil_output
  ovra_dicutil_listedit ovra_dicutil_cleanup ovra_dicutil_merge ovra_dicutil_yoreiout
  ovra_dicutil_yoreibatch ovra_dicutil_yoreimerge ovra_dicutil_reconv)
list(APPEND ovra_dicutil_page_libs ovra_dicutil_commentbatch ovra_dicutil_dicfile ovra_dicutil_regist
  ovra_dicutil_yorei)
ovra_library(ovra_dicutil_pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_op_factory.cpp
  LIBS ${ovra_dicutil_page_libs} ovra_dicutil_base
)
ovra_test(dicutil_pages_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_op_factory_test.cpp
  LIBS ovra_dicutil_pages ovra_test_temp_dir
)
target_compile_definitions(dicutil_pages_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilPagesTest")
