# The palette page of the settings dialog (template 163) with its pictures: the faces of the 92
# functions composed from the tool bar's own art (data/bars), the bar's fixed elements and the
# page's drag cursors.
add_custom_command(OUTPUT ${ovra_settings_gen}/palette_pictures.rc
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/data/settings/gen_palette_pictures.py
          ${PROJECT_SOURCE_DIR}/data/ui/bitmaps.txt ${PROJECT_SOURCE_DIR}/data/keys/keyfuncs.tsv
          ${PROJECT_SOURCE_DIR}/data/settings/palette_functions.txt ${ovra_settings_gen}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/settings/gen_palette_pictures.py
          ${PROJECT_SOURCE_DIR}/data/settings/palette_functions.txt
          ${PROJECT_SOURCE_DIR}/data/ui/bitmaps.txt
          ${PROJECT_SOURCE_DIR}/data/ui/gen_ui_resources.py
          ${PROJECT_SOURCE_DIR}/data/keys/keyfuncs.tsv
          ${PROJECT_SOURCE_DIR}/data/bars/gen_bar_resources.py
          ${PROJECT_SOURCE_DIR}/data/bars/catalogue.py
          ${PROJECT_SOURCE_DIR}/data/bars/art.txt
          ${PROJECT_SOURCE_DIR}/data/bars/glyphs.txt
  COMMENT "Pictures of the palette page"
  VERBATIM)
add_custom_target(ovra_settings_palette_pictures DEPENDS ${ovra_settings_gen}/palette_pictures.rc)

ovra_library(ovra_settings_palette
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/palette_page.cpp
  LIBS ovra_settings_shared ovra_settings_core ovra_wui comctl32 gdi32
)
# The settings DLL carries both scripts.
set(OVRA_SETTINGS_PALETTE_RC ${CMAKE_CURRENT_SOURCE_DIR}/win32/palette_page.rc
    ${ovra_settings_gen}/palette_pictures.rc CACHE INTERNAL "")

# The page on its tab of the real settings dialog (the other tabs hold placeholders of the
# page's own template), with a recording module and live link and a settings file of its own.
ovra_settings_window_test(settings_palette_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/settings_test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/palette_page_test.cpp
    ${OVRA_SETTINGS_MAIN_RC}
    ${OVRA_SETTINGS_PALETTE_RC}
    ${OVRA_SETTINGS_STRINGS_RC}
    ${OVRA_SETTINGS_PICTURES_RC}
  LIBS ovra_settings_palette ovra_settings_main ovra_test_temp_dir comctl32
  PICTURES settings_palette,settings_palette_fine,settings_palette_list_end,settings_palette_scrolled,settings_palette_full,settings_palette_not_all,settings_palette_already,settings_palette_gradation
)
add_dependencies(settings_palette_tests ovra_settings_palette_pictures ovra_settings_pictures)
