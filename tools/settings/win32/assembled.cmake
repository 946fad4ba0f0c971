# The settings dialog as the library assembles it: its own pages with every editor and dialog
# they open, driven through the style page's buttons on a test display.
ovra_settings_window_test(settings_assembled_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/settings_test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/assembled_dialog_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/old_files.cpp
    ${ovra_settings_all_rc}
  LIBS ovra_settings_main ovra_test_temp_dir comctl32
  PICTURES settings_assembled_style
)
add_dependencies(settings_assembled_tests ovra_settings_palette_pictures ovra_settings_pictures)
