# The romaji editor and the colour editor of the style page with their dialogs; the settings DLL
# carries their resource scripts.
ovra_library(ovra_settings_romcol
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/romaji_dialogs.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/color_dialogs.cpp
  LIBS ovra_settings_main ovra_settings_shared ovra_settings_core ovra_wui comctl32 comdlg32 gdi32
)
set(OVRA_SETTINGS_ROMCOL_RC
  ${CMAKE_CURRENT_SOURCE_DIR}/win32/romaji_dialogs.rc
  ${CMAKE_CURRENT_SOURCE_DIR}/win32/color_dialogs.rc
  CACHE INTERNAL "")

# The editors over a recording stand-in of the style page, on tables and style files of their
# own; their pictures go into the build's screenshots.
ovra_settings_window_test(settings_romcol_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/romaji_dialogs_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/color_dialogs_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/recording_style_host.cpp
    ${OVRA_SETTINGS_ROMCOL_RC}
    ${OVRA_SETTINGS_STRINGS_RC}
    ${OVRA_SETTINGS_PICTURES_RC}
  LIBS ovra_settings_romcol ovra_test_temp_dir comctl32
  PICTURES settings_romaji_editor,settings_romaji_add,settings_romaji_change,settings_romaji_special,settings_romaji_delete,settings_romaji_kana_too_long,settings_color_editor,settings_color_editor_palette,settings_color_dialog,settings_color_mono,settings_color_must_differ
)
