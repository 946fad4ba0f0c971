# The key customisation dialog (the style page's key editor) and its change, key-input, free-key
# and search dialogs.
ovra_library(ovra_settings_keyedit
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/key_dialogs.cpp
  LIBS ovra_settings_shared ovra_settings_core ovra_wui comctl32
)
set(OVRA_SETTINGS_KEYEDIT_RC ${CMAKE_CURRENT_SOURCE_DIR}/win32/key_dialogs.rc CACHE INTERNAL "")

# The editor run over a recording stand-in of the style page, with a style file and a settings
# file of its own; the sub-dialogs are driven inside their modal loops.
ovra_settings_window_test(settings_keyedit_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/key_dialogs_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/recording_style_host.cpp
    ${OVRA_SETTINGS_KEYEDIT_RC}
    ${OVRA_SETTINGS_STRINGS_RC}
  LIBS ovra_settings_keyedit ovra_test_temp_dir comctl32
  PICTURES settings_keyedit,settings_keyedit_keys,settings_keyedit_change,settings_keyedit_change_state,settings_keyedit_func_state,settings_keyedit_func_change,settings_keyedit_func_full,settings_keyedit_key_input,settings_keyedit_key_input_change,settings_keyedit_unused,settings_keyedit_search,settings_keyedit_delete
)
