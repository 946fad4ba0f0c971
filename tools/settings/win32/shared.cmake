# Controls and helpers every dialog of the settings library shares.
ovra_library(ovra_settings_shared
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/prop_shared.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/prop_controls.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/field_ime.cpp
  LIBS ovra_settings_core ovra_wui
)

# The shared controls in a dialog of their own on a test display, with their pictures.
ovra_settings_window_test(settings_shared_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/prop_controls_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/prop_controls_test.rc
  LIBS ovra_settings_shared
  PICTURES settings_shared_controls
)
