# The palette's program layer that needs no window: the command line and its hand-over, the
# data file and its lists, the settings with their identity check, the window arithmetic, the
# help topics and the character hand-over behind a link to the input method.
ovra_library(ovra_charpalette_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cp_cmdline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_data_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_help_topics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_handover.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_jcode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_tables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_radicals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_kanji_sort.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_kanji_lib.cpp
  LIBS ovra_common ovra_platform
)
ovra_test(charpalette_core_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_cmdline_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_data_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_handover_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_jcode_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_tables_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_radicals_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_kanji_sort_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/cp_kanji_lib_test.cpp
  LIBS ovra_charpalette_core ovra_test_temp_dir
)
