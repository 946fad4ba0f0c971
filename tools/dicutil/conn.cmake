# The dictionary connection of the utility (generations, set tables, targets) and the request
# layer through which every dictionary request reaches an engine.
ovra_library(ovra_dicutil_conn
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/ut_engine.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ut_request.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ut_dic_session.cpp
  LIBS ovra_dicutil_base ovra_util_block ovra_common ovra_platform
)
ovra_test(dicutil_conn_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/conn_test_util.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ut_dic_session_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ut_request_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ut_import_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/fixture_files.cpp
  LIBS ovra_dicutil_conn ovra_dicutil_words ovra_test_temp_dir
)
target_compile_definitions(dicutil_conn_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilConnTest")
# The word-file fixtures, read where they are (a Windows build through the drive that maps the
# Linux root).
if(OVRA_WINDOWS)
  target_compile_definitions(dicutil_conn_tests PRIVATE
    OVRA_DICUTIL_DATA_DIR="Z:${PROJECT_SOURCE_DIR}/data/dicutil")
else()
  target_compile_definitions(dicutil_conn_tests PRIVATE
    OVRA_DICUTIL_DATA_DIR="${PROJECT_SOURCE_DIR}/data/dicutil")
endif()
# The tests drive the real engine beside them and its system dictionary.
add_dependencies(dicutil_conn_tests OVRA13DE ovra_sysdic)

ovra_benchmark(dicutil_conn_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/conn_bench.cpp
               LIBS ovra_dicutil_conn)
if(TARGET dicutil_conn_bench)
  add_dependencies(dicutil_conn_bench OVRA13DE)
endif()
