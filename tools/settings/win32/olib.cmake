# The running module's live settings for the pages: the option and dictionary-set interfaces
# bound to the outside library OVRALIB (the client in common/win32).
ovra_library(ovra_settings_live
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/prop_live.cpp
  LIBS ovra_settings_core ovra_ovralib_client
)
