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
target_compile_definitions(settings_env_dialogs_tests PRIVATE OVRA_SCREENSHOT_DIR=L"Z:${ovra_settings_shots}")
set_tests_properties(settings_env_dialogs_tests PROPERTIES RESOURCE_LOCK wine_display
                     FIXTURES_SETUP settings_env_dialogs_shots)
add_test(NAME settings_env_dialogs_pictures
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/screenshots
          -DNAMES=settings_env_add,settings_env_add_message,settings_env_save,settings_env_save_question,settings_env_list,settings_env_list_question,settings_env_list_message,settings_env_rename,settings_env_rename_message,settings_user_env,settings_user_env_message,settings_user_folder,settings_user_folder_message
          -P ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/pictures.cmake)
set_tests_properties(settings_env_dialogs_pictures PROPERTIES FIXTURES_REQUIRED settings_env_dialogs_shots)
