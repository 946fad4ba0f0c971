# Words of the dictionary utility: parts of speech, word keys and reading checks, example
# pairs, relations and word comments, and the word and example files.
ovra_library(ovra_dicutil_words
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/ut_hinshi.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ut_word_key.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ut_yorei.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ut_word_format.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ut_yorei_format.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ut_word_file.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ut_yorei_file.cpp
  LIBS ovra_dicutil_base ovra_imm ovra_util_block ovra_platform
)
ovra_test(dicutil_words_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ut_hinshi_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ut_word_key_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ut_yorei_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ut_word_format_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ut_yorei_format_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/fixture_files.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ut_word_file_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ut_yorei_file_test.cpp
  LIBS ovra_dicutil_words ovra_test_temp_dir
)
# The hand-written fixtures are read where they are (a Windows build reads them through the
# drive that maps the Linux root).
if(OVRA_WINDOWS)
  target_compile_definitions(dicutil_words_tests PRIVATE OVRA_DICUTIL_DATA_DIR="Z:${PROJECT_SOURCE_DIR}/data/dicutil")
else()
  target_compile_definitions(dicutil_words_tests PRIVATE OVRA_DICUTIL_DATA_DIR="${PROJECT_SOURCE_DIR}/data/dicutil")
endif()
