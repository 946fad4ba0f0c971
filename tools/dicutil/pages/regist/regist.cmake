# Word registration (and the message texts the page operations and the console share), portable
# and tested natively against the real engine through a fake view.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ovra_dicutil_msg_inc ${CMAKE_CURRENT_BINARY_DIR}/gen_pages/tools/dicutil/pages/regist/ut_message_table.inc)
add_custom_command(
  OUTPUT ${ovra_dicutil_msg_inc}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/data/dicutil/strings/gen_message_table.py
          ${PROJECT_SOURCE_DIR}/data/dicutil/strings/strings.tsv ${ovra_dicutil_msg_inc}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/dicutil/strings/gen_message_table.py
          ${PROJECT_SOURCE_DIR}/data/dicutil/strings/strings.tsv ${PROJECT_SOURCE_DIR}/data/rc_text.py
  COMMENT "Message texts of the dictionary utility's operations"
  VERBATIM)
ovra_library(ovra_dicutil_regist
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ut_message_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ut_word_regist_op.cpp
    ${ovra_dicutil_msg_inc}
  LIBS ovra_dicutil_conn ovra_dicutil_words ovra_common ovra_platform
)
target_include_directories(ovra_dicutil_regist PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/gen_pages/tools/dicutil/pages/regist)
ovra_test(dicutil_regist_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_word_regist_op_test.cpp
  LIBS ovra_dicutil_regist ovra_test_temp_dir
)
target_compile_definitions(dicutil_regist_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilRegistTest")
add_dependencies(dicutil_regist_tests OVRA13DE ovra_sysdic)
