# The environment dialogs of the settings library (templates 686, 673, 687, 247 and 248) over
# the portable environment list and per-user switch of ovra_settings_core; the settings DLL
# carries their resource script.
ovra_library(ovra_settings_env
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/env_dialogs.cpp
  LIBS ovra_settings_core ovra_settings_shared ovra_settings_dialogs ovra_wui ovra_util_block
)
set(OVRA_SETTINGS_ENV_RC ${CMAKE_CURRENT_SOURCE_DIR}/win32/env_dialogs.rc CACHE INTERNAL "")
# The dialogs driven with a fake settings dialog over the registry keys of the run; their
# pictures go into the build's screenshots.
ovra_test(settings_env_dialogs_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/settings_test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/env_dialogs_test.cpp
    ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/dialog_driver.cpp
    ${PROJECT_SOURCE_DIR}/common/win32/tests/dialog_layout.cpp
    ${OVRA_SETTINGS_ENV_RC}
    ${OVRA_SETTINGS_STRINGS_RC}
  LIBS ovra_settings_env ovra_test_temp_dir gdi32
)
ovra_settings_pictures(settings_env_dialogs_tests
  settings_env_add settings_env_add_message settings_env_save settings_env_save_question
  settings_env_list settings_env_list_question settings_env_list_message settings_env_rename
  settings_env_rename_message settings_user_env settings_user_env_message settings_user_folder
  settings_user_folder_message)
