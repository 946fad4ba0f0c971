# Controls and helpers every dialog of the settings library shares.
ovra_library(ovra_settings_shared
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/prop_shared.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/prop_controls.cpp
  LIBS ovra_settings_core ovra_wui
)

# The shared controls in a dialog of their own on the shared display, with their pictures.
ovra_test(settings_shared_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/prop_controls_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/prop_controls_test.rc
    ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
  LIBS ovra_settings_shared gdi32
)
target_compile_definitions(settings_shared_tests PRIVATE OVRA_SCREENSHOT_DIR=L"Z:${ovra_settings_shots}")
set_tests_properties(settings_shared_tests PROPERTIES RESOURCE_LOCK wine_display
                     FIXTURES_SETUP settings_shared_shots)
add_test(NAME settings_shared_pictures
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/screenshots
          -DNAMES=settings_shared_controls
          -P ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/pictures.cmake)
set_tests_properties(settings_shared_pictures PROPERTIES FIXTURES_REQUIRED settings_shared_shots)
