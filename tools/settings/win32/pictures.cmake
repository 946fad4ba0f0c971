# The library's own pictures (settings_pictures.rc) as the settings DLL carries them: each bitmap
# at its size, and the colour editor's palette sample drawn from them (its picture goes into
# the build's screenshots).
ovra_settings_window_test(settings_pictures_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/settings_pictures_test.cpp
    ${OVRA_SETTINGS_PICTURES_RC}
    ${OVRA_SETTINGS_ROMCOL_RC}
    ${OVRA_SETTINGS_STRINGS_RC}
  LIBS ovra_settings_romcol
  PICTURES settings_palette_sample
)
add_dependencies(settings_pictures_tests ovra_settings_pictures)
