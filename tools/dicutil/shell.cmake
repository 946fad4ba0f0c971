# The parts of the utility's shell that do not need a window: the path holder with the start
# target of the command line, and the decisions of the dictionary settings dialog.
ovra_library(ovra_dicutil_shell
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ut_file_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ut_dic_setting_model.cpp
  LIBS ovra_dicutil_conn ovra_util_block ovra_common ovra_platform
)
ovra_test(dicutil_shell_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ut_file_path_test.cpp
  LIBS ovra_dicutil_shell
)
