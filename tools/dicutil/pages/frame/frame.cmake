# The frame of the utility's threaded operations: run fields, job loop, the runner seam (worker
# thread or inline), and what a progress dialog keeps; tested natively with fake views.
ovra_library(ovra_dicutil_frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_frame.cpp
  LIBS ovra_dicutil_base ovra_common ovra_platform
)
ovra_test(dicutil_frame_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ut_frame_test.cpp
  LIBS ovra_dicutil_frame
)
