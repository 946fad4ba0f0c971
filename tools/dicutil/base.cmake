# The utility routines of the dictionary utility's data layer: 16-bit string routines, the
# width-correspondence flags, number and date texts, message numbers of the checks, and the
# line-oriented text file under the word and example files; the utility's own settings and
# the input-method state of its edit fields; the operations with their worker thread.
ovra_library(ovra_dicutil_base
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ut_strings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ut_messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ut_text_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ut_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ut_ime_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ut_operations.cpp
  LIBS ovra_common ovra_platform
)
ovra_test(dicutil_base_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_strings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_messages_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_text_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_ime_state_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_operations_test.cpp
  LIBS ovra_dicutil_base ovra_test_temp_dir
)
target_compile_definitions(dicutil_base_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilTest")
ovra_benchmark(dicutil_text_file_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench/text_file_bench.cpp
  LIBS ovra_dicutil_base)
# The Windows program's binding of the input-method interface to the outside library (tested
# with the installed module in OVRALIB's end-to-end checks, outside/ovralib).
if(OVRA_WINDOWS)
  ovra_library(ovra_dicutil_ime_win32
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/win32/ut_ime_lib_win32.cpp
    LIBS ovra_dicutil_base ovra_ovralib_client
  )
endif()
