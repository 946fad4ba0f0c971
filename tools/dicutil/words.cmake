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

# Word-file parsing speed, on files the generator writes from mecab-ipadic at build time.
if(NOT OVRA_WINDOWS AND OVRA_BENCHMARKS)
  find_package(Python3 COMPONENTS Interpreter)
  set(ovra_dicutil_ipadic /usr/share/mecab/dic/ipadic)
  if(Python3_Interpreter_FOUND AND EXISTS ${ovra_dicutil_ipadic}/Noun.csv)
    set(ovra_dicutil_gen ${PROJECT_SOURCE_DIR}/data/dicutil/gen_wordfiles.py)
    set(ovra_dicutil_bench_files)
    foreach(spec "dicut13;0;sjis;crlf" "msime;4;utf16le;crlf" "wxg;6;sjis;lf")
      list(GET spec 0 name)
      list(GET spec 1 fmt)
      list(GET spec 2 enc)
      list(GET spec 3 eol)
      set(out ${CMAKE_CURRENT_BINARY_DIR}/bench_${name}.txt)
      add_custom_command(OUTPUT ${out}
        COMMAND ${Python3_EXECUTABLE} ${ovra_dicutil_gen} --format ${fmt} --count 200000
                --encoding ${enc} --eol ${eol} --ipadic ${ovra_dicutil_ipadic} --out ${out}
        DEPENDS ${ovra_dicutil_gen}
        COMMENT "Word file for the parsing benchmark (${name})")
      list(APPEND ovra_dicutil_bench_files ${out})
    endforeach()
    add_custom_target(dicutil_bench_words DEPENDS ${ovra_dicutil_bench_files})
    ovra_benchmark(dicutil_word_file_bench
      SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/word_file_bench.cpp
      LIBS ovra_dicutil_words)
    target_compile_definitions(dicutil_word_file_bench PRIVATE
      OVRA_DICUTIL_BENCH_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    add_dependencies(dicutil_word_file_bench dicutil_bench_words)
  endif()
endif()
