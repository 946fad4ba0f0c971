# The frame of the utility's threaded operations: run fields, job loop, the runner seam (worker
# thread or inline), and what a progress dialog keeps; tested natively with fake views.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ovra_dicutil_msg_table ${CMAKE_CURRENT_BINARY_DIR}/gen/ut_message_table.cpp)
add_custom_command(
  OUTPUT ${ovra_dicutil_msg_table}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/data/dicutil/strings/gen_message_table.py
          ${PROJECT_SOURCE_DIR}/data/dicutil/strings/strings.tsv ${ovra_dicutil_msg_table}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/dicutil/strings/gen_message_table.py
          ${PROJECT_SOURCE_DIR}/data/dicutil/strings/gen_strings.py
          ${PROJECT_SOURCE_DIR}/data/dicutil/strings/strings.tsv
  COMMENT "Message texts of the dictionary utility for portable code"
  VERBATIM)
ovra_library(ovra_dicutil_frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_frame.cpp ${CMAKE_CURRENT_LIST_DIR}/ut_messages_text.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ut_output_file.cpp
          ${ovra_dicutil_msg_table}
  LIBS ovra_dicutil_base ovra_common ovra_platform
)
ovra_test(dicutil_frame_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ut_frame_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/ut_output_file_test.cpp
  LIBS ovra_dicutil_frame ovra_test_temp_dir
)
