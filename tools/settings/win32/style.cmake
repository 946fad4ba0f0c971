# The style page (template 132) with its style dialogs (148, 670, 131, 137, 147).
ovra_library(ovra_settings_style
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/style_page.cpp
  LIBS ovra_settings_shared ovra_settings_dialogs ovra_settings_core ovra_wui ovra_util_block
)
set(OVRA_SETTINGS_STYLE_RC ${CMAKE_CURRENT_SOURCE_DIR}/win32/style_page.rc CACHE INTERNAL "")

# The page hosted in a stand-in of the main dialog with fake table editors and a settings file
# of its own; its pictures and those of its dialogs go into the build's screenshots.
ovra_settings_window_test(settings_style_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/style_page_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/page1_host.rc
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/old_files.cpp
    ${OVRA_SETTINGS_STYLE_RC}
    ${OVRA_SETTINGS_DIALOGS_RC}
    ${OVRA_SETTINGS_STRINGS_RC}
    ${OVRA_SETTINGS_PICTURES_RC}
  LIBS ovra_settings_style ovra_test_temp_dir comctl32
  PICTURES settings_style_page,settings_style_add,settings_style_rename,settings_style_new,settings_style_load,settings_style_textout,settings_style_delete_question
)
add_dependencies(settings_style_tests ovra_settings_pictures)
