# Controls and helpers every dialog of the settings library shares.
ovra_library(ovra_settings_shared
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/prop_shared.cpp
  LIBS ovra_settings_core ovra_wui
)
