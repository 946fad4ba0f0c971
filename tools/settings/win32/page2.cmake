# The second input and conversion page of the settings dialog (template 157) and its four
# detail dialogs; the settings DLL carries their resource script.
ovra_library(ovra_settings_page2
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/page2.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/page2_dialogs.cpp
  LIBS ovra_settings_shared ovra_settings_core ovra_wui ovra_util_block comctl32
)
set(OVRA_SETTINGS_PAGE2_RC ${CMAKE_CURRENT_SOURCE_DIR}/win32/page2.rc CACHE INTERNAL "")

# The page hosted by a stand-in of the settings dialog, with a recording live link and a
# settings file of its own; its pictures go into the build's screenshots.
ovra_test(settings_page2_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/page2_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/page2_host.rc
    ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/dialog_driver.cpp
    ${PROJECT_SOURCE_DIR}/common/win32/tests/dialog_layout.cpp
    ${OVRA_SETTINGS_PAGE2_RC}
    ${OVRA_SETTINGS_STRINGS_RC}
  LIBS ovra_settings_page2 ovra_test_temp_dir gdi32 comctl32
)
ovra_settings_pictures(settings_page2_tests
  settings_page2 settings_page2_cand_window settings_page2_comment_form
  settings_page2_comment_message settings_page2_warning settings_page2_special
  settings_page2_cannot_start)
