# The settings dialog (template 102) with its tab strip, about box and placeholder pages, and the
# settings library OVRA13PR.DLL that carries every dialog of the settings and their resources.
ovra_library(ovra_settings_main
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/prop_main.cpp
  LIBS ovra_settings_page1 ovra_settings_page2 ovra_settings_palette ovra_settings_dicset ovra_settings_style ovra_settings_keyedit
       ovra_settings_romcol ovra_settings_env ovra_settings_dialogs
       ovra_settings_shared ovra_settings_core ovra_wui imm32 comctl32 version gdi32
)
set(ovra_settings_all_rc
  ${OVRA_SETTINGS_MAIN_RC} ${OVRA_SETTINGS_PAGE1_RC} ${OVRA_SETTINGS_PAGE2_RC}
  ${OVRA_SETTINGS_ENV_RC} ${OVRA_SETTINGS_DIALOGS_RC} ${OVRA_SETTINGS_STRINGS_RC}
  ${OVRA_SETTINGS_PICTURES_RC} ${OVRA_SETTINGS_PALETTE_RC} ${OVRA_SETTINGS_DICSET_RC}
  ${OVRA_SETTINGS_STYLE_RC} ${OVRA_SETTINGS_KEYEDIT_RC} ${OVRA_SETTINGS_ROMCOL_RC})

ovra_def_file(ovra_def_ovra13pr ${CMAKE_CURRENT_SOURCE_DIR}/win32/OVRA13PR.def)
add_library(ovra_settings_dll SHARED
  ${CMAKE_CURRENT_SOURCE_DIR}/win32/prop_entry.cpp ${ovra_settings_all_rc} ${ovra_def_ovra13pr})
target_include_directories(ovra_settings_dll PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(ovra_settings_dll PRIVATE ${OVRA_WARNINGS})
target_link_libraries(ovra_settings_dll PRIVATE ovra_settings_main ovra_settings_live imm32 user32)
set_target_properties(ovra_settings_dll PROPERTIES PREFIX "" OUTPUT_NAME OVRA13PR SUFFIX ".DLL")
ovra_deliverable(ovra_settings_dll)

# The dialog with recording stand-ins of the running module and of the pages, on the registry
# keys of the run; ten openings of the built library.
ovra_settings_window_test(settings_main_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/settings_test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/prop_main_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/blank_page.rc
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/old_files.cpp
    ${ovra_settings_all_rc}
  LIBS ovra_settings_main ovra_test_temp_dir comctl32
  DEFINITIONS OVRA_SETTINGS_DLL=L"Z:$<TARGET_FILE:ovra_settings_dll>"
  PICTURES settings_main_tab0,settings_main_tab1,settings_main_tab2,settings_main_tab3,settings_main_tab4,settings_main_about,settings_main_version_warning,settings_main_apply_failed
)
add_dependencies(settings_main_tests ovra_settings_dll)
add_dependencies(ovra_settings_dll ovra_settings_palette_pictures ovra_settings_pictures)
