# The first input and conversion page (template 140) and its five detail dialogs.
ovra_library(ovra_settings_page1
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/page1.cpp
  LIBS ovra_settings_shared ovra_settings_core ovra_wui
)
set(OVRA_SETTINGS_PAGE1_RC ${CMAKE_CURRENT_SOURCE_DIR}/win32/page1.rc CACHE INTERNAL "")

# The page hosted in a stand-in of the main dialog, with a recording live link and a settings
# file of its own; its pictures go into the build's screenshots.
ovra_test(settings_page1_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/page1_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/page1_host.rc
    ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/dialog_driver.cpp
    ${PROJECT_SOURCE_DIR}/common/win32/tests/dialog_layout.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/old_files.cpp
    ${OVRA_SETTINGS_PAGE1_RC}
    ${OVRA_SETTINGS_STRINGS_RC}
  LIBS ovra_settings_page1 ovra_test_temp_dir comctl32 gdi32
)
# The string table without the templates, for a detail dialog that cannot start.
add_library(settings_page1_strings SHARED
  ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/strings_only_dll.cpp
  ${OVRA_SETTINGS_STRINGS_RC})
add_dependencies(settings_page1_tests settings_page1_strings)
target_compile_definitions(settings_page1_tests PRIVATE OVRA_STRINGS_ONLY_DLL=L"Z:$<TARGET_FILE:settings_page1_strings>")
ovra_settings_pictures(settings_page1_tests
  settings_page1 settings_page1_assist settings_page1_proofread settings_page1_width
  settings_page1_punct settings_page1_predict)
