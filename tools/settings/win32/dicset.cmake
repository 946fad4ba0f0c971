# The dictionary-set page of the settings dialog (template 139) and its learning-detail dialog
# (template 154); the settings DLL carries their resource script.
ovra_library(ovra_settings_dicset
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/dicset_page.cpp
  LIBS ovra_settings_shared ovra_settings_core ovra_wui ovra_util_block comctl32
)
set(OVRA_SETTINGS_DICSET_RC ${CMAKE_CURRENT_SOURCE_DIR}/win32/dicset_page.rc CACHE INTERNAL "")

# The page hosted in the real settings dialog and in a stand-in, with a recording live link and
# a settings file of its own; its pictures go into the build's screenshots.
ovra_settings_window_test(settings_dicset_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/dicset_page_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/page2_host.rc
    ${OVRA_SETTINGS_DICSET_RC}
    ${OVRA_SETTINGS_STRINGS_RC}
    ${OVRA_SETTINGS_PICTURES_RC}
  LIBS ovra_settings_dicset ovra_test_temp_dir comctl32
  PICTURES settings_dicset,settings_dicset_detail,settings_dicset_invalid,settings_dicset_basic_invalid,settings_dicset_user_empty
)

# The page on its tab of the real settings dialog, the other tabs placeholders.
ovra_settings_window_test(settings_dicset_main_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/settings_test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/dicset_main_test.cpp
    ${OVRA_SETTINGS_MAIN_RC}
    ${OVRA_SETTINGS_DICSET_RC}
    ${OVRA_SETTINGS_STRINGS_RC}
    ${OVRA_SETTINGS_PICTURES_RC}
  LIBS ovra_settings_dicset ovra_settings_main ovra_test_temp_dir comctl32
  PICTURES settings_dicset_main
)
add_dependencies(settings_dicset_main_tests ovra_settings_pictures)
